#pragma once

#include "zetgui/components/DropDown.h"
#include "zetgui/components/IconGridFilter.h"

#include <functional>

namespace zet
{
/** The drop-down for choosing one icon of the icon table: the field shows
    the chosen icon in a small frame, its name and the arrow; a click opens a
    searchable icon grid in the editor's widget overlay, placed by
    `placement` and kept inside the editor. A pick closes the popup, shows
    the icon and reports it.

    Owners offer icons with addIcon (until the first, the whole table is
    offered), choose one silently with setSelectedIcon and empty the search
    with resetFilter. The search text, the grid's selection and its scroll
    position persist between openings.

    Message thread only.
*/
class IconPicker : public DropDown<Theme::IconPickerStyle>
{
public:
    /** variant: a Theme::IconPickerVariant number (the built-in themes
        define 0).
    */
    explicit IconPicker (int variantToUse = Theme::key (Theme::IconPickerVariant::defaultPicker));

    /** Closes a popup still open before the grid goes. */
    ~IconPicker() override;

    /** Shows an icon without notification. -1 shows nothing but the box and
        the arrow; an icon the grid does not show now (not offered, hidden by
        the search, outside the table) shows the empty frame and no name.
        The grid selects and scrolls to it.
    */
    void setSelectedIcon (int iconIndex);

    /** Offers one more icon in the popup, after those offered before;
        numbers outside the icon table are skipped.
    */
    void addIcon (int iconIndex);

    /** Empties the popup's search text; when it held one, the grid shows
        every offered icon again, scrolled to the top.
    */
    void resetFilter();

    /** The popup's width for the grid: margins, grid, gap and scrollbar. */
    float getPreferredWidth() override;

    void paint (juce::Graphics&) override;

    //==============================================================================
    /** The chosen icon number, -1 for none. */
    int getSelectedIcon() const noexcept { return selectedIconIndex; }

    /** Whether a chosen icon's frame is shown. */
    bool showsIcon() const noexcept { return hasIcon; }

    /** The chosen icon's outline as fitted to its grid cell (empty for none). */
    const juce::Path& getChosenIconPath() const noexcept { return chosenIconPath; }

    /** The popup content. */
    IconGridFilter& getFilter() noexcept { return filter; }

    //==============================================================================
    /** The user picked an icon in the popup: its number, its outline as
        fitted to its grid cell, and its name.
    */
    std::function<void (int iconIndex, juce::Path path, juce::String name)> onSelect;

    /** Where the popup opens, against the field: 0 centred below, 1 centred
        above, 2 left-aligned above, 3 right-aligned above, 4 left-aligned
        below, 5 right-aligned below; any other value left-aligned, above
        when it does not fit below and there is more room above.
    */
    int placement = 4;

private:
    void openPopupAtPlacement();
    void pick (int iconIndex, juce::Path path, juce::String name);

    bool hasIcon = false;
    juce::Path chosenIconPath;
    IconGridFilter filter;
    int selectedIconIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconPicker)
};

} // namespace zet
