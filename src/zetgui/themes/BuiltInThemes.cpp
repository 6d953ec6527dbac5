#include "zetgui/themes/BuiltInThemes.h"

#include <new>

namespace zet
{
namespace
{
/** Runs the default constructor again on the record where it stands: themes
    are never copied or moved, and pointers handed out later must point here.
*/
void constructDefault (Theme& theme)
{
    theme.~Theme();
    new (&theme) Theme();
}
} // namespace

void createDarkTheme (Theme& theme)
{
    constructDefault (theme);
    theme.name = "Dark";
    theme.id = 2;
    theme.rebuildBoxColors (juce::Colour (0xff666666));
    theme.rebuildBackgroundColors();
}

void createLightTheme (Theme& theme)
{
    constructDefault (theme);
    theme.name = "Light";
    theme.id = 1;
    theme.rebuildBoxColors (juce::Colour (0xffbbbbbb));
    theme.rebuildBackgroundColors();
}

} // namespace zet
