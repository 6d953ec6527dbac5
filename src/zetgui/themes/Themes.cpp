#include "zetgui/themes/Themes.h"

#include "zetgui/themes/BuiltInThemes.h"

namespace zet
{
Themes::Themes()
{
    createDarkTheme (darkTheme);
    createLightTheme (lightTheme);
    selectTheme (0);
}

Themes& Themes::getInstance()
{
    // A function-local static: built once even when two threads arrive
    // together, destroyed at exit.
    static Themes instance;
    return instance;
}

void Themes::selectTheme (int index) noexcept
{
    if (index == 0)
        theme = &darkTheme;
    else if (index == 1)
        theme = &lightTheme;
}

void Themes::selectThemeByName (const juce::String& name) noexcept
{
    if (name == darkTheme.name)
        theme = &darkTheme;
    else if (name == lightTheme.name)
        theme = &lightTheme;
}

} // namespace zet
