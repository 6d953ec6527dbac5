/*
 * Keeps a scrolling list of files in which the positions on show are rows in filteredRows, each
 * holding an index into files and fileData. Setting files or applying a filter rewrites that
 * mapping, then clamps the scroll in updateScrollbar and lays a small pool of row components over
 * the view in rebuildRows, in that order. Mouse and key handlers turn a position into a row,
 * change the selection or hover state, copy it into the pooled rows with refreshItemFlags and tell
 * the owner through callbacks. A press, its drag and its release share mouseDownRow,
 * collapsePending and dragInProgress.
 */
#include "ui/mediaexplorer/MediaExplorerFileList.h"

#include "model/NamedColour.h"
#include "processor/TsAudioProcessor.h"
#include "ui/mediaexplorer/MediaExplorerFilterState.h"
#include "zetgui/themes/Themes.h"

namespace mediaExplorerFileList
{
namespace
{
// Lives at namespace scope so that a const reference can be bound to it, without a copy, wherever
// a file has no record.
const MediaExplorerFileData defaultRecord {};

constexpr int sampleIcon = 17;
} // namespace
} // namespace mediaExplorerFileList

MediaExplorerFileList::MediaExplorerFileList (TsAudioProcessor& processorToUse) : processor (processorToUse)
{
    // JUCE paints nothing behind an opaque component, so paint has to fill the whole area before
    // anything else.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    addAndMakeVisible (scrollbar);

    // The position is in pixels, because updateScrollbar gives the bar its content and view sizes
    // in pixels. The fraction is dropped.
    scrollbar.onScroll = [this] (float position) {
        scrollOffset = (int) position;
        rebuildRows();
        repaint();
    };
}

MediaExplorerFileList::~MediaExplorerFileList()
{
    removeAllItems();
}

//==============================================================================
int MediaExplorerFileList::scrollbarThickness() const
{
    return (int) zet::Themes::getInstance().theme->getScrollbarStyle (0, 0).thickness;
}

// Depends on scrollbarShown, so it is only right once updateScrollbar has run for the current rows
// and height.
int MediaExplorerFileList::rowWidth() const
{
    return getWidth() - (scrollbarShown ? scrollbarThickness() : 0);
}

int MediaExplorerFileList::rowAt (float y) const
{
    // Rounded down, not towards zero: at offset 0 a y of -5 gives row -1, where a plain cast would
    // give row 0. At offset 45 a y of 20 gives 65 / 30, so row 2.
    const auto row = (int) std::floor (((float) scrollOffset + y) / (float) rowHeight);
    return juce::isPositiveAndBelow (row, shownRows()) ? row : -1;
}

// Goes from row to file index to file and checks both steps, so callers may pass -1 or a row that
// has gone and get a default file.
juce::File MediaExplorerFileList::fileOfRow (int row) const
{
    if (! juce::isPositiveAndBelow (row, shownRows()))
        return {};

    const auto index = filteredRows[(size_t) row];
    return juce::isPositiveAndBelow (index, (int) files.size()) ? files[(size_t) index] : juce::File();
}

// Points into fileData, so the result must not be kept across setFiles, clear or applyCachedData,
// which replace the records.
const MediaExplorerFileData* MediaExplorerFileList::recordOfRow (int row) const
{
    if (! juce::isPositiveAndBelow (row, shownRows()))
        return nullptr;

    const auto index = filteredRows[(size_t) row];
    return juce::isPositiveAndBelow (index, (int) fileData.size()) ? &fileData[(size_t) index] : nullptr;
}

//==============================================================================
void MediaExplorerFileList::setFiles (std::vector<juce::File> newFiles)
{
    JUCE_ASSERT_MESSAGE_THREAD
    files = std::move (newFiles);

    // Made here, with the folder, so that no keystroke in the search pays for them.
    makeSearchNames();
    // One default record per file keeps both vectors the same length, which applyCachedData relies
    // on when it compares sizes.
    fileData.assign (files.size(), MediaExplorerFileData {});
    selectedRows.clear();
    anchorRow = -1;
    hoverRow = -1;
    scrollOffset = 0;
    removeAllItems();

    // Row i shows file i again. The last filter is not remembered here, so it takes another
    // applyFilter to narrow the new files.
    filteredRows.resize (files.size());

    for (size_t i = 0; i < filteredRows.size(); ++i)
        filteredRows[i] = (int) i;

    // Has to come before rebuildRows, which reads the scroll offset and, through rowWidth, whether
    // the bar is shown.
    updateScrollbar();
    rebuildRows();
    repaint();
}

void MediaExplorerFileList::clear()
{
    JUCE_ASSERT_MESSAGE_THREAD
    files.clear();
    searchNames.clear();
    fileData.clear();
    filteredRows.clear();
    playingRow = -1;
    selectedRows.clear();
    anchorRow = -1;
    hoverRow = -1;
    scrollOffset = 0;
    removeAllItems();
    updateScrollbar();
    repaint();
}

void MediaExplorerFileList::applyCachedData (std::vector<MediaExplorerFileData> records)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (records.size() != fileData.size())
        return;

    // Only the records change. filteredRows stays as it was, so a row remains in view even if its
    // new record would not pass the filter, until applyFilter runs again.
    fileData = std::move (records);

    // An empty list has first row 0 and last row -1, so the loop does not run. The pool can be
    // larger than the range in view, and its surplus items are left alone.
    for (int u = 0; u <= lastVisibleRow - firstVisibleRow && u < (int) rowItems.size(); ++u)
    {
        if (const auto* record = recordOfRow (firstVisibleRow + u))
        {
            auto& item = *rowItems[(size_t) u];

            if (item.data != *record)
            {
                item.data = *record;
                item.repaint();
            }
        }
    }

    repaint();
}

void MediaExplorerFileList::applyFilter (const MediaExplorerFilterState& state)
{
    JUCE_ASSERT_MESSAGE_THREAD
    filteredRows.clear();
    const MediaExplorerFilterState::Matcher matcher (state);

    // With nothing to filter by, the rows become a plain count from 0 and no file is tested.
    if (matcher.showsEverything())
    {
        filteredRows.resize (files.size());

        for (size_t i = 0; i < filteredRows.size(); ++i)
            filteredRows[i] = (int) i;
    }
    else
    {
        // Gives the name reference below something to bind to when the matcher needs no names, so
        // no string is built per file.
        static const juce::String noName;
        filteredRows.reserve (files.size());

        // setFiles normally has the names ready; they are made again only when their number
        // differs from that of the files.
        if (matcher.needsNames() && searchNames.size() != files.size())
            makeSearchNames();

        for (size_t i = 0; i < files.size(); ++i)
        {
            const auto& record = i < fileData.size() ? fileData[i] : mediaExplorerFileList::defaultRecord;
            const auto& name = matcher.needsNames() && i < searchNames.size() ? searchNames[i] : noName;

            if (matcher.matches (name, record))
                filteredRows.push_back ((int) i);
        }
    }

    // Rows mean something else once the mapping changes. If only files 1 and 4 pass, row 1 now
    // shows file 4 where it showed file 1 before, so row numbers kept from earlier would mark the
    // wrong file.
    selectedRows.clear();
    anchorRow = -1;
    hoverRow = -1;
    playingRow = -1;
    preparingRow = -1;
    scrollOffset = 0;
    updateScrollbar();
    rebuildRows();
    repaint();
}

void MediaExplorerFileList::makeSearchNames()
{
    // Lowered once per folder, so that a keystroke in the search only compares.
    // This is what searchNameOf gives for the full path, without parsing the path again.
    searchNames.clear();
    searchNames.reserve (files.size());

    for (const auto& file : files)
        searchNames.push_back (file.getFileNameWithoutExtension().toLowerCase());
}

MediaExplorerFileData MediaExplorerFileList::getFileData (int row) const
{
    const auto* record = recordOfRow (row);
    return record != nullptr ? *record : MediaExplorerFileData {};
}

// Searches the shown rows one by one, so a file that the filter hides gives -1 although it is
// still in files.
int MediaExplorerFileList::findRowForFile (const juce::File& file) const
{
    for (int row = 0; row < shownRows(); ++row)
        if (fileOfRow (row) == file)
            return row;

    return -1;
}

std::vector<juce::File> MediaExplorerFileList::getSelectedFiles() const
{
    std::vector<juce::File> result;

    for (const auto row : selectedRows)
        if (juce::isPositiveAndBelow (row, shownRows()))
            result.push_back (fileOfRow (row));

    return result;
}

// The row is not range checked: one outside the list matches no item, so no play button changes to
// Stop.
void MediaExplorerFileList::setPlayingRow (int row)
{
    playingRow = row;
    refreshItemFlags();
    repaint();
}

void MediaExplorerFileList::setPreparingRow (int row)
{
    preparingRow = row;
    refreshItemFlags();
    repaint();
}

void MediaExplorerFileList::setPreparingPulse (bool on)
{
    for (auto& item : rowItems)
    {
        if (! item->isVisible())
            continue;

        // Stored in every visible item, not just the preparing one, so that a row that starts
        // preparing already has the current phase. Only the preparing row is repainted.
        item->pulseOn = on;

        if (item->preparing)
            item->repaint();
    }
}

juce::String MediaExplorerFileList::dragCaption (int count)
{
    return juce::String (count) + (count == 1 ? " file" : " files");
}

//==============================================================================
void MediaExplorerFileList::updateScrollbar()
{
    const auto content = shownRows() * rowHeight;
    const auto view = getHeight();

    scrollbarShown = view < content;
    scrollbar.setVisible (scrollbarShown);
    // Keeps the view from running past the end. With 100 rows the content is 3000 pixels, so in a
    // 400-pixel view an offset of 2800 becomes 2600; when all rows fit, it becomes 0.
    scrollOffset = scrollbarShown ? juce::jmin (scrollOffset, juce::jmax (0, content - view)) : 0;

    scrollbar.contentSize = (float) content;
    scrollbar.viewSize = (float) view;
    scrollbar.scrollOffset = (float) scrollOffset;
    // Comes last, after the three values it works from have been set.
    scrollbar.updateThumb();
}

void MediaExplorerFileList::removeAllItems()
{
    for (auto& item : rowItems)
        removeChildComponent (item.get());

    rowItems.clear();
}

// Lays out pool item u as row first + u, and the loops over visible rows elsewhere count on that
// pairing. Call it after any change to the mapping, the offset or the size.
void MediaExplorerFileList::rebuildRows()
{
    if (filteredRows.empty())
    {
        removeAllItems();
        firstVisibleRow = 0;
        lastVisibleRow = -1;
        return;
    }

    const auto first = scrollOffset / rowHeight;
    // The extra row fills the gap left by a partly scrolled first row. At height 400 and offset
    // 59, first is 1 and last is 15; row 15 then sits at y 391 and still shows 9 pixels.
    const auto last = juce::jmin (getHeight() / rowHeight + first + 1, shownRows() - 1);
    const auto count = juce::jmax (0, last - first + 1);

    // The pool only grows here, up to the largest number of rows that has been in view; the items
    // not needed now are hidden below rather than destroyed.
    while ((int) rowItems.size() < count)
    {
        rowItems.push_back (std::make_unique<MediaExplorerFileItem> (processor));
        addAndMakeVisible (*rowItems.back());
    }

    for (size_t u = (size_t) count; u < rowItems.size(); ++u)
        rowItems[u]->setVisible (false);

    const auto width = rowWidth();
    const auto shift = scrollOffset % rowHeight;

    for (int u = 0; u < count; ++u)
    {
        auto& item = *rowItems[(size_t) u];
        const auto row = first + u;
        const auto index = filteredRows[(size_t) row];
        bool changed = false;

        const auto& file = files[(size_t) index];

        // A reused item may still hold another row's file. Comparing first means the display name
        // is derived again only when the file differs.
        if (item.file != file)
        {
            item.file = file;
            item.displayName = file.getFileNameWithoutExtension();
            changed = true;
        }

        if (juce::isPositiveAndBelow (index, (int) fileData.size()) && item.data != fileData[(size_t) index])
        {
            item.data = fileData[(size_t) index];
            changed = true;
        }

        const bool isPlaying = row == playingRow;
        const bool isPreparing = row == preparingRow;
        const bool isSelected = selectedRows.count (row) != 0;
        const bool isHovered = row == hoverRow;

        // Has to run before the four assignments below, which overwrite the old flags it compares
        // with.
        changed = changed || item.playing != isPlaying || item.preparing != isPreparing || item.selected != isSelected
               || item.hovered != isHovered;
        item.playing = isPlaying;
        item.preparing = isPreparing;
        item.selected = isSelected;
        item.hovered = isHovered;

        // The first row starts above the top edge by the part scrolled away: at offset 45 it lies
        // at y -15.
        item.setBounds (0, u * rowHeight - shift, width, rowHeight);
        item.setVisible (true);

        if (changed)
            item.repaint();
    }

    firstVisibleRow = first;
    lastVisibleRow = last;
}

// The cheap path for when only playing, preparing, selection or hover changed: no item is moved or
// given another file. Rows outside the view get their flags from rebuildRows when they scroll in.
void MediaExplorerFileList::refreshItemFlags()
{
    for (int u = 0; u <= lastVisibleRow - firstVisibleRow && u < (int) rowItems.size(); ++u)
    {
        auto& item = *rowItems[(size_t) u];
        const auto row = firstVisibleRow + u;
        const bool isPlaying = row == playingRow;
        const bool isPreparing = row == preparingRow;
        const bool isSelected = selectedRows.count (row) != 0;
        const bool isHovered = row == hoverRow;

        if (item.playing == isPlaying && item.preparing == isPreparing && item.selected == isSelected
            && item.hovered == isHovered)
            continue;

        item.playing = isPlaying;
        item.preparing = isPreparing;
        item.selected = isSelected;
        item.hovered = isHovered;
        item.repaint();
    }
}

void MediaExplorerFileList::resized()
{
    const auto t = scrollbarThickness();
    scrollbar.setBounds (getWidth() - t, 0, t, getHeight());
    // A new height can show or hide the bar and lower the largest offset, so this is settled
    // before the rows are placed.
    updateScrollbar();
    rebuildRows();
}

//==============================================================================
void MediaExplorerFileList::resetSelection()
{
    // Tells nobody about the change; a caller that acts for the user follows it with
    // reportSelection.
    selectedRows.clear();
    anchorRow = -1;
    refreshItemFlags();
    repaint();
}

void MediaExplorerFileList::reportSelection()
{
    if (! onSelectionChanged)
        return;

    // The lowest selected row; a row the filter removed reports no file.
    onSelectionChanged (selectedRows.empty() ? juce::File() : fileOfRow (*selectedRows.begin()));
}

// Tests the play zone, then the info zone, and only then treats the press as a selection. The
// first two return early, so previewing a file or asking for its details leaves the selection
// alone.
void MediaExplorerFileList::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position.y);
    mouseDownRow = row;
    collapsePending = false;

    // For Ctrl+A; a list not on screen cannot hold the focus.
    if (isShowing())
        grabKeyboardFocus();

    const auto mods = e.mods;

    if (row < 0)
    {
        // A Shift or Ctrl press below the last row keeps the selection, so a near miss does not
        // throw away a selection being built up.
        if (mods.isShiftDown() || mods.isCommandDown())
            return;

        resetSelection();
        reportSelection();
        return;
    }

    const auto x = e.position.x;

    if (x >= (float) playZoneLeft && x < (float) playZoneRight)
    {
        // With a handler, playingRow is left for the owner to set through setPlayingRow; without
        // one, the list toggles the button itself.
        if (onPreviewToggle)
        {
            const auto* record = recordOfRow (row);
            onPreviewToggle (row, fileOfRow (row), row != playingRow, record != nullptr && record->isLoop);
        }
        else
        {
            setPlayingRow (row == playingRow ? -1 : row);
        }

        return;
    }

    const auto w = (float) rowWidth();

    // Measured from the right edge of the row, not of the list, so the zone moves left with the
    // row when the scrollbar shows. For a 300-pixel row it covers x from 276 up to, but not
    // including, 296.
    if (x >= w - 24.0f && x < w - 4.0f)
    {
        if (onShowInfo)
            onShowInfo (fileOfRow (row), getFileData (row));

        return;
    }

    if (mods.isCommandDown())
    {
        if (selectedRows.count (row) != 0)
            selectedRows.erase (row);
        else
            selectedRows.insert (row);

        // The anchor moves even when the press deselected the row, so a following Shift press
        // counts from here.
        anchorRow = row;
    }
    else if (mods.isShiftDown() && anchorRow >= 0)
    {
        // Replaces the selection but keeps the anchor, so the range can be redrawn from the same
        // end: with anchor 5, a press on row 2 selects 2 to 5 and a next one on row 8 selects 5 to
        // 8. Without an anchor, Shift acts as a plain press.
        selectedRows.clear();

        for (int r = juce::jmin (anchorRow, row); r <= juce::jmax (anchorRow, row); ++r)
            selectedRows.insert (r);
    }
    else if (selectedRows.count (row) != 0)
    {
        // Kept for now, so that a drag takes every selected row; the release collapses it.
        collapsePending = true;
    }
    else
    {
        selectedRows = { row };
        anchorRow = row;
    }

    refreshItemFlags();
    repaint();
    reportSelection();
}

void MediaExplorerFileList::mouseUp (const juce::MouseEvent&)
{
    // The row is checked again because a filter may have shortened the list between press and
    // release. After a drag the whole selection stays.
    if (collapsePending && ! dragInProgress && juce::isPositiveAndBelow (mouseDownRow, shownRows()))
    {
        selectedRows = { mouseDownRow };
        anchorRow = mouseDownRow;
        refreshItemFlags();
        repaint();
        reportSelection();
    }

    collapsePending = false;
    dragInProgress = false;
}

void MediaExplorerFileList::mouseDrag (const juce::MouseEvent& e)
{
    // Drag events keep arriving while the button is held; the flag lets only one of them start the
    // drag.
    if (dragInProgress || selectedRows.empty())
        return;

    const auto pressX = juce::roundToInt (e.mouseDownPosition.x);

    if (mouseDownRow >= 0 && pressX >= playZoneLeft && pressX < playZoneRight)
        return;

    // Distance in any direction, rounded first: 5.4 pixels counts as 5 and does nothing, 5.6
    // counts as 6 and starts the drag.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= dragThreshold)
        return;

    startFilesDrag();
}

// Needs at least one selected row, which mouseDrag has checked, since the first one is
// dereferenced for the icon.
void MediaExplorerFileList::startFilesDrag()
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    // Set only once a container is found. Without one the press stays an ordinary click, and its
    // release can still collapse the selection.
    dragInProgress = true;

    juce::Array<juce::var> paths;

    for (const auto& file : getSelectedFiles())
        paths.add (file.getFullPathName());

    const auto caption = dragCaption (paths.size());
    const auto* record = recordOfRow (*selectedRows.begin());
    const auto image = createDragImage (caption, record != nullptr ? *record : mediaExplorerFileList::defaultRecord);

    // The false keeps the drag image inside the container instead of giving it a desktop window of
    // its own.
    container->startDragging (juce::var (paths), this, juce::ScaledImage (image, 1.0), false, nullptr, nullptr);
}

juce::Image MediaExplorerFileList::createDragImage (const juce::String& caption, const MediaExplorerFileData& record)
{
    const auto font = zet::Themes::getInstance().theme->fontRegular.withHeight (12.0f);
    const auto tw = (int) font.getStringWidthFloat (caption);
    // The text starts at 34 in a box 8 pixels wider than the truncated text width, which leaves 4
    // pixels at the right. A caption of 40.7 pixels gives 40, an image 86 wide and a text box from
    // 34 to 82.
    const auto width = tw + 46;

    juce::Image image (juce::Image::ARGB, width, rowHeight, true);
    juce::Graphics g (image);

    g.setColour (juce::Colour (0xdd222222));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) rowHeight, 4.0f);
    g.setColour (juce::Colour (0x44ffffff));
    // The half-pixel inset centres the one-pixel line on whole pixels, so it stays sharp and
    // inside the image.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) (tw + 45), 29.0f, 4.0f, 1.0f);

    const auto& icons = zet::Icons::getInstance();

    if (! record.parsed)
    {
        g.setColour (juce::Colour (0xffbbbbbb));
        icons.drawIcon (g, mediaExplorerFileList::sampleIcon, 8.0f, 8.0f, 14.0f, 14.0f);
    }
    else
    {
        // Guards the table lookup below: a colour that names no palette row must not be used as an
        // index.
        if (MediaExplorerFileItem::hasSwatch (record))
        {
            g.setColour (juce::Colour (namedColourTable[(size_t) record.color].getArgb()));
            g.fillRect (2, 2, 26, 26);
        }

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        icons.drawIcon (g, MediaExplorerFileItem::iconOf (record), 8.0f, 8.0f, 14.0f, 14.0f);
    }

    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (font);
    g.drawText (caption, 34, 0, tw + 8, rowHeight, juce::Justification::centredLeft, true);
    return image;
}

//==============================================================================
void MediaExplorerFileList::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position.y);

    if (row != hoverRow)
    {
        hoverRow = row;
        refreshItemFlags();
    }

    // The row highlight above works regardless; only the preview needs the switch and a handler.
    if (! hoverPreviewEnabled || ! onHover)
        return;

    const auto x = e.position.x;
    const auto* record = recordOfRow (row);
    // The row and record tests come before the record is read, as the pointer is null when the
    // mouse is below the last row.
    const bool inZone = row >= 0 && x >= (float) playZoneLeft && x <= (float) hoverZoneRight && record != nullptr
                     && record->parsed && ! record->isLoop;

    if (inZone)
    {
        // Moving about within the zone of one row must not start its preview again.
        if (row == hoverPreviewRow)
            return;

        const auto previous = hoverPreviewRow;
        // Updated before the callbacks, so a handler that reads it sees the new row. The old
        // preview is ended before the new one starts.
        hoverPreviewRow = row;

        if (previous >= 0)
            onHover (previous, {}, false);

        onHover (row, fileOfRow (row), true);
    }
    else if (hoverPreviewRow >= 0)
    {
        const auto previous = hoverPreviewRow;
        hoverPreviewRow = -1;
        onHover (previous, {}, false);
    }
}

void MediaExplorerFileList::mouseExit (const juce::MouseEvent&)
{
    hoverRow = -1;
    refreshItemFlags();

    // Leaving the list brings no further move event, so a running preview has to be ended here.
    if (hoverPreviewEnabled && onHover && hoverPreviewRow >= 0)
    {
        const auto previous = hoverPreviewRow;
        hoverPreviewRow = -1;
        onHover (previous, {}, false);
    }
}

void MediaExplorerFileList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto content = shownRows() * rowHeight;

    // Besides having nothing to scroll, a list that fits would give the limit below a negative
    // upper end.
    if (content <= getHeight())
        return;

    // A positive delta moves towards the top, by three rows per unit: 0.5 takes 45 pixels off the
    // offset.
    scrollOffset -= (int) (wheel.deltaY * (float) rowHeight * 3.0f);
    scrollOffset = juce::jlimit (0, content - getHeight(), scrollOffset);
    scrollbar.setScrollPosition ((float) scrollOffset, false);
    rebuildRows();
    repaint();
}

bool MediaExplorerFileList::keyPressed (const juce::KeyPress& key)
{
    // The modifiers must match exactly, so Ctrl+Shift+A is not taken and returns false, leaving
    // the key to others. Held mouse buttons are ignored.
    const bool ctrlAlone = key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier);

    if (! ctrlAlone || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) != 'a')
        return false;

    selectedRows.clear();

    for (int row = 0; row < shownRows(); ++row)
        selectedRows.insert (row);

    // The last row becomes the anchor, so with 10 rows a Shift press on row 6 then selects 6 to 9.
    // An empty list gives -1, which already means no anchor.
    anchorRow = shownRows() - 1;
    refreshItemFlags();
    repaint();

    if (onSelectionChanged)
        onSelectionChanged (shownRows() > 0 ? fileOfRow (0) : juce::File());

    return true;
}

//==============================================================================
void MediaExplorerFileList::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.getBackgroundColor (3));

    // Visible rows are child components that draw themselves over this background, so text is
    // needed only when there are none.
    if (! files.empty() && ! filteredRows.empty())
        return;

    // As faint as still reads at 3:1 on the light list.
    g.setColour (theme.textColor.withAlpha ((juce::uint8) 0xa0));
    g.setFont (theme.fontRegular.withHeight (11.0f));
    // Tells a folder without files from a filter that hides them all, since the user has to act
    // differently on each.
    g.drawText (files.empty() ? "No files found. Select a folder above." : "No files match the current filter.", 10,
                10, getWidth() - 20, 20, juce::Justification::centredLeft, true);
}
