#pragma once

#include "ui/mediaexplorer/MediaExplorerFilterState.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/Select.h"
#include "zetgui/components/TextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The bar above the media file list: a button that shows or hides the
    detail row, the search field and "Clear Filters" on top; the tempo range,
    the key and the Loop and One-shot toggles in the detail row.

    Every edit updates `state` and hands it to onFilterChanged; the owner
    applies it to the file list. The bar paints no background of its own, only
    the badge with the number of active criteria, the detail row's captions
    and its separator line.

    Message thread only.
*/
class MediaExplorerFilter : public juce::Component
{
public:
    /** The height of the top row, and of the bar with its detail row. */
    static constexpr int topRowHeight = 24;
    static constexpr int heightWithDetails = 54;

    /** Builds the controls; only the details button and the search field are visible. */
    MediaExplorerFilter();
    ~MediaExplorerFilter() override;

    /** While busy (a folder scan or a parse runs) the details button, the
        search field, "Clear Filters" and the badge are hidden.
    */
    void setBusy (bool isBusy);

    /** Shows or hides the controls of the detail row; the owner changes the height. */
    void setDetailsVisible (bool shouldBeVisible);

    /** Shows "Clear Filters" exactly when a criterion is active (busy or not),
        repaints and hands `state` to onFilterChanged.
    */
    void notifyFilterChanged();

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Called after every change of state. */
    std::function<void (MediaExplorerFilterState)> onFilterChanged;

    /** Called after the detail row was shown or hidden: the owner gives the
        bar topRowHeight, or heightWithDetails with the detail row.
    */
    std::function<void()> onDetailsToggled;

    MediaExplorerFilterState state;

    /** The detail row is shown; the owner's layout reads it. */
    bool detailsVisible = false;

    zet::Button detailsButton { zet::Theme::key (zet::Theme::ButtonVariant::icon) };
    zet::TextField searchField { zet::Theme::key (zet::Theme::TextFieldVariant::defaultField) };
    zet::Button clearButton { zet::Theme::key (zet::Theme::ButtonVariant::text) };

    /** Where resized put the search field; paint places the badge after it. */
    int searchX = 0;
    int searchWidth = 150;

    bool busy = false;

    zet::TextField bpmFromField { zet::Theme::key (zet::Theme::TextFieldVariant::defaultField) };
    zet::TextField bpmToField { zet::Theme::key (zet::Theme::TextFieldVariant::defaultField) };
    zet::Button loopButton { zet::Theme::key (zet::Theme::ButtonVariant::smallCheckbox) };
    zet::Button oneShotButton { zet::Theme::key (zet::Theme::ButtonVariant::smallCheckbox) };
    zet::Select keySelect;

private:
    void toggleDetails();
    void toggleKind (zet::Button& clicked, zet::Button& other);
    void clearFilters();

    /** The prompts take the theme's colour; called again after a theme switch. */
    void updatePrompts();

    int cachedThemeId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorerFilter)
};
