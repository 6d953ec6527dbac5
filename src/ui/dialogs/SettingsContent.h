#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/Select.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

namespace zet
{
class Themes;
}

/** The content of the "Project Settings" dialog (390 x 250): controller type,
    zoom, theme, latency compensation, relative sample paths and automatic
    tempo conversion, plus clearing the converted-sample cache and the media
    database with their size read-outs.

    The controls change only the fields below; "Save" writes them into the
    settings tree (and "config.ini"), "Close" drops them. The host calls
    loadSettings before every opening, so dropped edits never come back.

    Clearing the cache waits for the sample loader: a 100 ms poll starts the
    clear-cache job once the loader is idle and hides the spinner only after
    that job has ended. Clearing the media database waits likewise until the
    start-up load of the database has finished, which would otherwise refill
    it. Both waits go on when the dialog is closed and end with the content.

    Message thread only.
*/
class SettingsContent : public juce::Component,
                        public juce::Timer
{
public:
    /** Builds the controls with their items; the fields hold their initial
        values until loadSettings. Message thread.
    */
    explicit SettingsContent (TsAudioProcessor& processorToUse);
    ~SettingsContent() override;

    /** Reads the six settings into the fields, the selects (without
        notification) and the toggles, sets strictMode to false and
        recomputes both size texts. Message thread.
    */
    void loadSettings();

    /** Recomputes cacheSizeText from the files directly inside the cache
        folder (every regular file, hidden ones too; no sub-folders) and
        repaints. A missing, empty or non-folder cache path reads "0 bytes".
        Message thread (blocking file-system reads).
    */
    void updateCacheSize();

    /** Recomputes mediaDbSizeText from "mediadb.bin" in the application-data
        folder ("0 bytes" when it is not a file) and repaints. Message thread.
    */
    void updateMediaDbSize();

    /** The size of a byte count as the read-outs show it: "1 byte", "n bytes"
        below 1024, then one decimal place and " KB", " MB" or " GB".
    */
    static juce::String describeSize (juce::int64 bytes);

    /** The sum of the sizes of the regular files directly inside folder
        (symbolic links followed, sub-folders not entered); 0 when folder does
        not exist or cannot be read. Any thread; blocking I/O.
    */
    static juce::int64 sizeOfFilesIn (const juce::File& folder);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The clear-cache and media-database waits. */
    void timerCallback() override;

    /** The poll interval of the waits, in ms. */
    static constexpr int pollIntervalMs = 100;

    //==============================================================================
    TsAudioProcessor& processor;
    juce::ValueTree& settings;

    /** Closes the dialog; the host sets it at every opening. */
    std::function<void()> onClose;

    int launchpadType = 1;
    zet::Themes& themes;
    juce::String theme { "Light" };

    zet::Select launchpadTypeCombo;
    zet::Select rescaleCombo;
    zet::Select themeCombo;
    zet::Button latencyCheckbox;
    zet::Button relativePathsCheckbox;
    zet::Button autoConvertTempoCheckbox;
    zet::Button clearCacheBtn;
    zet::Button clearMediaDbBtn;
    zet::Button closeBtn;
    zet::Button saveBtn;

    int windowScale = 10000;
    bool latencyCom = true;
    bool strictMode = true;
    bool relativePaths = false;
    bool autoConvertTempo = true;
    juce::String cacheSizeText;
    juce::String mediaDbSizeText;

    /** A confirmed cache clearing waits for its job to end. */
    bool isClearingCache() const noexcept { return cacheWait != CacheWait::none; }

    /** A confirmed media-database clearing waits for the start-up load. */
    bool isMediaDbClearPending() const noexcept { return mediaDbClearPending; }

private:
    enum class CacheWait
    {
        none,
        forIdleLoader, // the loader was busy with another job: ours is not started yet
        forJob // our clear-cache job runs
    };

    void initLaunchpadTypeCombo();
    void initRescaleCombo();
    void initThemeCombo();
    void initLatencyCheckbox();
    void initRelativePathsCheckbox();
    void initAutoConvertTempoCheckbox();
    void initClearCacheBtn();
    void initClearMediaDbBtn();
    void initActionButtons();
    void initToggle (zet::Button& toggle, const juce::String& text, bool& field);

    /** Selects the item with this id without notification; an id no item has
        leaves no item selected and an empty text.
    */
    static void selectId (zet::Select& select, int id);

    void saveSettings();
    void clearSampleCache();
    void clearMediaDatabase();
    void deleteMediaDatabase();

    /** Starts the loader's clear-cache job when it is idle; true when it runs. */
    bool startCacheJob();

    juce::File mediaDbFile() const;

    CacheWait cacheWait = CacheWait::none;
    bool mediaDbClearPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsContent)
};
