/*
 * Builds and lays out the filter bar's controls and turns each edit into a new filter state for
 * the owner. The search, tempo and key callbacks write one field of state and then call
 * notifyFilterChanged; the toggles and the clear button change several things first and report
 * once. Layout and painting share detailsVisible, searchX and searchWidth, so paint relies on the
 * positions that the latest resized call stored. The prompts' colour belongs to one theme id, and
 * paint renews it when the current theme has another id.
 */
#include "ui/mediaexplorer/MediaExplorerFilter.h"

#include "model/KeyCodes.h"

namespace mediaExplorerFilter
{
namespace
{
constexpr int filtersIcon = 322;
constexpr int checkboxOnIcon = 22;
constexpr int checkboxOffIcon = 23;

constexpr int searchFieldWidth = 150;
constexpr int tempoDigits = 3;
constexpr float keyPopupHeight = 200.0f;

// The row covers y 27 up to 53, where the one-pixel separator starts; 53 + 1 gives
// heightWithDetails, 54. These values, that height and the separator's y in paint have to change
// together.
constexpr int detailRowY = 27;
constexpr int detailRowHeight = 26;

constexpr float badgeSize = 16.0f;
constexpr float badgeFontHeight = 9.0f;
constexpr float captionFontHeight = 12.0f;
// 0x1f is 31 of 255, so the separator is the text colour at about 12 percent opacity.
constexpr juce::uint8 separatorAlpha = 0x1f;

zet::Theme& currentTheme() { return *zet::Themes::getInstance().theme; }

int preferredWidth (zet::Button& button) { return juce::roundToInt (button.getPreferredWidth()); }

int preferredHeight (const zet::Button& button)
{
    const auto& style = currentTheme().getButtonStyle (button.variant, button.getState());
    // The margin counts once above and once below: a style height of 18 with a marginY of 2 gives
    // 22.
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

int fieldHeight (const zet::TextField& field)
{
    return juce::roundToInt (currentTheme().getTextFieldStyle (field.variant, field.state).height);
}

/** Looked up without inserting, as the select itself does: 0 when the theme has no record. */
int selectHeight (const zet::Select& select)
{
    const auto& styles = currentTheme().selectStyles;
    const auto byVariant = styles.find (select.dropDownVariant);

    if (byVariant == styles.end())
        return 0;

    const auto byState = byVariant->second.find (select.getDropDownState());
    return byState != byVariant->second.end() ? juce::roundToInt (byState->second.height) : 0;
}

/** Top of a control of height h centred in the row (rowY, rowHeight). */
int centredIn (int rowY, int rowHeight, int h) { return rowY + (rowHeight - h) / 2; }

void setUpTempoField (zet::TextField& field, const juce::String& tooltip)
{
    // At most three digits and no other character, so typed values stay within 0 to 999 and
    // tempoOf needs no check for signs or range.
    field.editor.setInputRestrictions (tempoDigits, "0123456789");
    field.editor.setTooltip (tooltip);
}

void setUpKindToggle (zet::Button& button, const juce::String& text)
{
    button.setText (text);
    button.showIcon = true;
    button.selectedIcon = checkboxOnIcon;
    button.unselectedIcon = checkboxOffIcon;
    button.updateIcon();
}

// 0 means that the bound is not set, so emptying a field and typing "0" both lift it; "090" reads
// as 90.
int tempoOf (const juce::String& text) { return text.isEmpty() ? 0 : text.getIntValue(); }
} // namespace
} // namespace mediaExplorerFilter

MediaExplorerFilter::MediaExplorerFilter()
{
    detailsButton.showIcon = true;
    detailsButton.icon = mediaExplorerFilter::filtersIcon;
    detailsButton.updateIcon();
    detailsButton.setTooltip ("Show / hide detailed filters");
    detailsButton.onClick = [this] { toggleDetails(); };

    searchField.editor.setTooltip ("Filter by filename or instrument type");
    searchField.onChange = [this] (juce::String text) {
        state.searchText = text;
        notifyFilterChanged();
    };

    clearButton.setText ("Clear Filters");
    clearButton.setTooltip ("Clear all filters");
    clearButton.onClick = [this] { clearFilters(); };

    mediaExplorerFilter::setUpTempoField (bpmFromField, "BPM from");
    bpmFromField.onChange = [this] (juce::String text) {
        state.bpmFrom = mediaExplorerFilter::tempoOf (text);
        notifyFilterChanged();
    };

    mediaExplorerFilter::setUpTempoField (bpmToField, "BPM to");
    bpmToField.onChange = [this] (juce::String text) {
        state.bpmTo = mediaExplorerFilter::tempoOf (text);
        notifyFilterChanged();
    };

    mediaExplorerFilter::setUpKindToggle (loopButton, "Loop");
    loopButton.onClick = [this] { toggleKind (loopButton, oneShotButton); };

    mediaExplorerFilter::setUpKindToggle (oneShotButton, "One-shot");
    oneShotButton.onClick = [this] { toggleKind (oneShotButton, loopButton); };

    keySelect.setTooltip ("Filter by key");
    keySelect.maxPopupHeight = mediaExplorerFilter::keyPopupHeight;
    // The blank first row is the way back to no key. It carries the id noKey, and the loop below
    // skips that code so that it is not listed twice.
    keySelect.list.addItem (" ", KeyCodes::noKey, false);

    for (const auto code : KeyCodes::getSelectorOrder())
        if (code != KeyCodes::noKey)
            keySelect.list.addItem (KeyCodes::getName (code), code, false);

    keySelect.list.layOut();
    // Selected before onChange is assigned, so building the bar reports no filter change.
    keySelect.setSelectedId (KeyCodes::noKey, false);
    keySelect.onChange = [this] (int id, juce::String text) {
        // The blank row's text is a space. Stored as it is, it would make countActive count a key
        // that was not chosen, so the id decides and the key becomes empty.
        state.key = id == KeyCodes::noKey ? juce::String() : text;
        notifyFilterChanged();
    };

    addAndMakeVisible (detailsButton);
    addAndMakeVisible (searchField);
    // These start hidden: the clear button waits for an active criterion, the others for the
    // detail row to open.
    addChildComponent (clearButton);
    addChildComponent (bpmFromField);
    addChildComponent (bpmToField);
    addChildComponent (loopButton);
    addChildComponent (oneShotButton);
    addChildComponent (keySelect);

    updatePrompts();
}

MediaExplorerFilter::~MediaExplorerFilter() = default;

//==============================================================================
void MediaExplorerFilter::setBusy (bool isBusy)
{
    busy = isBusy;
    detailsButton.setVisible (! busy);
    searchField.setVisible (! busy);
    // Leaving the busy state must not bring the button back without an active criterion, so the
    // count is tested again here.
    clearButton.setVisible (! busy && state.countActive() > 0);
    repaint();
}

// Changes only the controls' visibility, not detailsVisible, which resized and paint read. A
// caller has to keep the two in step, as toggleDetails does.
void MediaExplorerFilter::setDetailsVisible (bool shouldBeVisible)
{
    for (auto* control : std::initializer_list<juce::Component*> { &bpmFromField, &bpmToField, &loopButton,
                                                                   &oneShotButton, &keySelect })
        control->setVisible (shouldBeVisible);
}

void MediaExplorerFilter::notifyFilterChanged()
{
    // Not gated by busy: an edit during a scan still offers the way back.
    clearButton.setVisible (state.countActive() > 0);
    repaint();

    // The state goes out by value, so later edits do not alter what the owner received. Without a
    // callback the edit simply stays in state.
    if (onFilterChanged)
        onFilterChanged (state);
}

//==============================================================================
void MediaExplorerFilter::toggleDetails()
{
    // The button's selected state decides detailsVisible. The flag must be set before resized,
    // which otherwise returns early and leaves the newly shown controls without their bounds. The
    // owner is called last, so that its layout reads the new value.
    detailsButton.toggleSelected();
    detailsVisible = detailsButton.isSelected();
    setDetailsVisible (detailsVisible);
    resized();
    repaint();

    if (onDetailsToggled)
        onDetailsToggled();
}

void MediaExplorerFilter::toggleKind (zet::Button& clicked, zet::Button& other)
{
    // Loops only and one-shots only exclude each other; both off shows every kind.
    clicked.toggleSelected();

    // With Loop on, a click on One-shot leaves both selected for a moment; Loop is then switched
    // off, and state ends with loop false and oneShot true. A click on the toggle that is already
    // on leaves both off.
    if (clicked.isSelected() && other.isSelected())
    {
        other.setSelected (false);
        other.repaint();
    }

    // Read from the two buttons themselves, since either one can be the clicked one. Both fields
    // are written before the single notification, so the owner does not see a half-made change.
    state.loop = loopButton.isSelected();
    state.oneShot = oneShotButton.isSelected();
    notifyFilterChanged();
}

void MediaExplorerFilter::clearFilters()
{
    // Resets instrumentType and group as well, so criteria set by the owner are lifted together
    // with those shown on the bar.
    state = {};

    // Without notification: the fields' callbacks would report each step.
    searchField.editor.setText ({}, false);
    bpmFromField.editor.setText ({}, false);
    bpmToField.editor.setText ({}, false);

    loopButton.setSelected (false);
    oneShotButton.setSelected (false);
    loopButton.repaint();
    oneShotButton.repaint();

    keySelect.setSelectedId (KeyCodes::noKey, false);
    // One report for the whole reset. It also hides the clear button, because countActive is now
    // 0.
    notifyFilterChanged();
}

void MediaExplorerFilter::updatePrompts()
{
    auto& theme = mediaExplorerFilter::currentTheme();
    // Storing the id here keeps paint from renewing the prompts again until the theme changes.
    cachedThemeId = theme.id;

    const auto promptOf = [&theme] (zet::TextField& field, const juce::String& prompt) { field.editor.setTextToShowWhenEmpty (prompt, theme.getTextFieldStyle (field.variant, field.state).spareColor); };

    promptOf (searchField, "Search...");
    promptOf (bpmFromField, "min");
    promptOf (bpmToField, "max");
}

//==============================================================================
void MediaExplorerFilter::resized()
{
    const auto width = getWidth();
    const auto detailsWidth = mediaExplorerFilter::preferredWidth (detailsButton);

    searchWidth = mediaExplorerFilter::searchFieldWidth;
    searchX = (width - searchWidth) / 2;

    // The field is centred unless the details button would not fit beside it. With a button 24
    // wide, a bar of 400 gives searchX 125 and detailsX 97; a bar of 200 would give 25, so searchX
    // becomes 34 and detailsX 6.
    if (searchX <= detailsWidth + 10)
        searchX = detailsWidth + 10;

    auto detailsX = searchX - detailsWidth - 4;

    if (detailsX < 7)
        detailsX = 6;

    const auto detailsHeight = mediaExplorerFilter::preferredHeight (detailsButton);
    detailsButton.setBounds (detailsX, mediaExplorerFilter::centredIn (0, topRowHeight, detailsHeight), detailsWidth, detailsHeight);

    const auto searchHeight = mediaExplorerFilter::fieldHeight (searchField);
    searchField.setBounds (searchX, mediaExplorerFilter::centredIn (0, topRowHeight, searchHeight), searchWidth, searchHeight);

    const auto clearHeight = mediaExplorerFilter::preferredHeight (clearButton);
    // 174 is the field's 150, a gap of 4, the badge's 16 and another gap of 4. A change to the
    // field width or the badge size has to be carried over here.
    clearButton.setBounds (searchX + 174, mediaExplorerFilter::centredIn (0, topRowHeight, clearHeight),
                           mediaExplorerFilter::preferredWidth (clearButton), clearHeight);

    // Hidden controls keep their former bounds; toggleDetails calls resized again once the row is
    // open.
    if (! detailsVisible)
        return;

    const auto inDetailRow = [] (int h) { return mediaExplorerFilter::centredIn (mediaExplorerFilter::detailRowY, mediaExplorerFilter::detailRowHeight, h); };

    const auto tempoHeight = mediaExplorerFilter::fieldHeight (bpmFromField);
    // The tempo fields take x 52 to 97 and 105 to 150, to the right of the caption that paint
    // draws from 15 to 51. The fixed positions here and in paint have to move together.
    bpmFromField.setBounds (52, inDetailRow (tempoHeight), 45, tempoHeight);
    bpmToField.setBounds (105, inDetailRow (tempoHeight), 45, tempoHeight);

    const auto keyHeight = mediaExplorerFilter::selectHeight (keySelect);
    keySelect.setBounds (210, inDetailRow (keyHeight), 70, keyHeight);

    const auto loopHeight = mediaExplorerFilter::preferredHeight (loopButton);
    loopButton.setBounds (310, inDetailRow (loopHeight), mediaExplorerFilter::preferredWidth (loopButton), loopHeight);

    const auto oneShotHeight = mediaExplorerFilter::preferredHeight (oneShotButton);
    oneShotButton.setBounds (360, inDetailRow (oneShotHeight), mediaExplorerFilter::preferredWidth (oneShotButton), oneShotHeight);
}

void MediaExplorerFilter::paint (juce::Graphics& g)
{
    auto& theme = mediaExplorerFilter::currentTheme();

    // A theme switch is noticed at the next repaint, by comparing ids, so the prompts follow
    // without a listener.
    if (theme.id != cachedThemeId)
        updatePrompts();

    const auto active = state.countActive();

    if (! busy && active > 0)
    {
        // Starts 4 to the right of the search field. The top of 4 centres it in the top row: (24 -
        // 16) / 2.
        const juce::Rectangle<float> badge ((float) (searchX + searchWidth + 4), 4.0f, mediaExplorerFilter::badgeSize, mediaExplorerFilter::badgeSize);
        g.setColour (theme.accentColor);
        g.fillEllipse (badge);
        g.setColour (theme.badgeTextColor);
        g.setFont (theme.fontBold.withHeight (mediaExplorerFilter::badgeFontHeight));
        g.drawText (juce::String (active), badge, juce::Justification::centred, false);
    }

    if (! detailsVisible)
        return;

    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (mediaExplorerFilter::captionFontHeight));
    g.drawText ("BPM:", 15, mediaExplorerFilter::detailRowY, 36, mediaExplorerFilter::detailRowHeight, juce::Justification::centredLeft, false);
    g.drawText ("Key:", 180, mediaExplorerFilter::detailRowY, 25, mediaExplorerFilter::detailRowHeight, juce::Justification::centredLeft, false);

    const auto width = getWidth();

    // Holds from a width of 13 upwards, which keeps the line's length, width - 12, at 1 or more.
    if (width - 6 > 6)
    {
        g.setColour (theme.textColor.withAlpha (mediaExplorerFilter::separatorAlpha));
        // y 53 is the last pixel row of a bar that is heightWithDetails high.
        g.fillRect (6, 53, width - 12, 1);
    }
}
