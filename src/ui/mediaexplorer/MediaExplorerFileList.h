#pragma once

#include "model/MediaExplorerFileData.h"
#include "ui/mediaexplorer/MediaExplorerFileItem.h"
#include "zetgui/components/Scrollbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class TsAudioProcessor;
struct MediaExplorerFilterState;

/** The files of the folder chosen in the media explorer, one 30-pixel row per
    file with what the analysis learnt about it, filtered by the filter bar.

    The panel gives it the files and their records; the list only shows them,
    keeps the selection, reports presses on a row's play button and info zone,
    the hover preview of one-shots, and drags the selected files out as a
    `juce::var` array of full paths. Only the rows in view have components, a
    pool of `MediaExplorerFileItem`s reused while scrolling, so scrolling costs
    the same for 500 files or 50,000. No I/O, no threads.

    Rows (`selectedRows`, `anchorRow`, `hoverRow`, `playingRow`,
    `preparingRow`, `hoverPreviewRow`, `mouseDownRow`) are positions in
    `filteredRows`, not indices into `files`. Message thread only.
*/
class MediaExplorerFileList : public juce::Component
{
public:
    static constexpr int rowHeight = MediaExplorerFileItem::rowHeight;

    explicit MediaExplorerFileList (TsAudioProcessor& processor);
    ~MediaExplorerFileList() override;

    //==============================================================================
    /** New folder contents: default records, no selection, scrolled to the
        top, every file shown. The playing and preparing rows stay.
    */
    void setFiles (std::vector<juce::File> newFiles);

    /** No files, no selection, nothing playing. */
    void clear();

    /** Takes the records when there is one per file; a list of another length
        is ignored, so records never land on the wrong files.
    */
    void applyCachedData (std::vector<MediaExplorerFileData> records);

    /** Shows the files the state lets through, in list order; clears the
        selection, the hover, the playing and preparing rows and the scroll.
    */
    void applyFilter (const MediaExplorerFilterState& state);

    /** A copy of a shown row's record; the default record for a row or record
        that does not exist.
    */
    MediaExplorerFileData getFileData (int row) const;

    /** The first shown row whose file is file (as juce::File compares
        paths), or -1.
    */
    int findRowForFile (const juce::File& file) const;

    /** The selected rows' files in ascending row order. */
    std::vector<juce::File> getSelectedFiles() const;

    /** The row whose play button shows Stop, -1 for none. */
    void setPlayingRow (int row);

    /** The row whose play button pulses while its preview is prepared, -1 for none. */
    void setPreparingRow (int row);

    /** The pulse phase of the preparing row's play button. */
    void setPreparingPulse (bool on);

    /** The caption of a drag of count files: "1 file", "3 files". */
    static juce::String dragCaption (int count);

    /** The image under the pointer while files are dragged out: caption after
        the record's icon (and colour swatch once parsed), one row high, as
        wide as the caption plus 46 pixels. The panel's folder drag uses it too.
    */
    static juce::Image createDragImage (const juce::String& caption, const MediaExplorerFileData& record);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    //==============================================================================
    /** After every selection change by the user: the lowest selected row's
        file, a default file when none.
    */
    std::function<void (juce::File)> onSelectionChanged;

    /** A press on a row's play button: row, file, start (the row is not
        playing), the record's isLoop. The result is not used.
    */
    std::function<bool (int, juce::File, bool, bool)> onPreviewToggle;

    /** A press on a row's info zone: its file and record. */
    std::function<void (juce::File, MediaExplorerFileData)> onShowInfo;

    /** Hover preview of parsed one-shots, while hoverPreviewEnabled: (row,
        file, true) when it starts, (row, {}, false) when it ends.
    */
    std::function<void (int, juce::File, bool)> onHover;

    TsAudioProcessor& processor;
    std::vector<juce::File> files;
    std::vector<MediaExplorerFileData> fileData;
    std::vector<int> filteredRows;
    int playingRow = -1;
    int preparingRow = -1;
    std::set<int> selectedRows;
    int anchorRow = -1;
    int hoverRow = -1;
    int hoverPreviewRow = -1;
    bool hoverPreviewEnabled = false;
    int scrollOffset = 0;
    bool dragInProgress = false;
    bool collapsePending = false;
    int mouseDownRow = -1;
    bool scrollbarShown = false;
    zet::Scrollbar scrollbar { 0 };
    std::vector<std::unique_ptr<MediaExplorerFileItem>> rowItems;
    int firstVisibleRow = 0;
    int lastVisibleRow = -1;

    // Hit zones, in row coordinates.
    static constexpr int playZoneLeft = 6;
    static constexpr int playZoneRight = 26; ///< exclusive
    static constexpr int hoverZoneRight = 130; ///< inclusive
    static constexpr int dragThreshold = 5; ///< a drag starts beyond this many pixels

private:
    int scrollbarThickness() const;
    int rowWidth() const;
    int rowAt (float y) const;
    int shownRows() const noexcept { return (int) filteredRows.size(); }
    juce::File fileOfRow (int row) const;
    const MediaExplorerFileData* recordOfRow (int row) const;

    void updateScrollbar();
    void rebuildRows();
    void removeAllItems();
    void refreshItemFlags();
    void resetSelection();
    void reportSelection();
    void startFilesDrag();

    void makeSearchNames();

    /** The lower-case search name of every file, made by setFiles, so that a
        keystroke in the search only compares.
    */
    std::vector<juce::String> searchNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorerFileList)
};
