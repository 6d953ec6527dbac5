#pragma once

#include "zetgui/themes/Theme.h"
#include "resources/Icons.h"
#include "zetgui/themes/ZetGraphics.h"

namespace zet
{
/** The registry of the two built-in themes and the pointer to the current one.

    One instance per process, built on first use; both themes then live until
    the end of the process, so a pointer to a theme, one of its fonts or
    colours, or a style record inside it stays valid for the whole run.
    Switching themes only moves `theme`: components notice by comparing the
    current theme's id with the id they styled themselves from.

    Message thread only, except that the first getInstance may come from any
    thread.
*/
class Themes
{
public:
    /** The registry, built on first use (Dark, then Light, then Dark made
        current). Thread-safe one-time initialisation; never fails.
    */
    static Themes& getInstance();

    /** 0 makes Dark current, 1 Light; any other index changes nothing.
        Message thread.
    */
    void selectTheme (int index) noexcept;

    /** Makes current the theme whose name equals name exactly (case-sensitive),
        testing Dark first; any other name changes nothing. Message thread.
    */
    void selectThemeByName (const juce::String& name) noexcept;

    /** The current theme: never null, one of the two records below. */
    Theme* theme = nullptr;

    /** "Dark", id 2. */
    Theme darkTheme;

    /** "Light", id 1. Declared after darkTheme, so it is destroyed first. */
    Theme lightTheme;

private:
    Themes();
    ~Themes() = default;

    JUCE_DECLARE_NON_COPYABLE (Themes)
};

} // namespace zet
