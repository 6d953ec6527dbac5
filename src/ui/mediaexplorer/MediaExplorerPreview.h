#pragma once

#include "model/MediaExplorerFileData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class Context;
class MediaExplorerFileList;
class MediaExplorerPlayer;
class StretchLoader;
class TsAudioProcessor;

/** The preview of the media explorer: which file-list row sounds in the
    preview slot, the load that prepares it, the wait for the next bar, the
    pulse of the row being prepared, the hover preview, and the player strip
    following the slot (play/stop, seek, playhead).

    Every load runs on the preview loader (StretchLoader, thread
    "PreviewStretchLoader"), converted to the project tempo when the
    transport runs and the row is a loop of another tempo. The loader's
    answers arrive on the message thread; an answer to a request that was
    cancelled or replaced carries an old id and changes nothing.

    The panel's timer drives the preview through timerPass while isPreviewing.
    Message thread only.
*/
class MediaExplorerPreview
{
public:
    /** The processor, the list and the strip outlive the preview. tempo
        gives the project tempo; onTimerRule runs when what the panel's timer
        waits for may have changed, onRepaint when the panel should repaint.
    */
    MediaExplorerPreview (TsAudioProcessor& processor, MediaExplorerFileList& fileList, MediaExplorerPlayer& player,
                          std::function<int()> tempo, std::function<void()> onTimerRule,
                          std::function<void()> onRepaint);

    /** Releases the loader (joining it), then removes a slot it made late. */
    ~MediaExplorerPreview();

    /** Starts, restarts or stops the preview of a file-list row (a second
        click on the row preparing or playing ends it). The row pulses until
        the loader answers. False for a row whose analysis failed.
    */
    bool toggle (int row, const juce::File& file, bool loop);

    /** Ends the preview: pending or playing, its slot stopped and removed. */
    void stop();

    /** Abandons a preparation or a bar wait without waiting for the loader. */
    void cancelPending();

    /** Plays the prepared or waiting preview. */
    void startPending();

    /** Whether the preview slot exists and sounds. Takes the slot lock. */
    [[nodiscard]] bool isPlaying() const;

    /** The loader's answer to request requestId. */
    void handleLoaded (bool loaded, int requestId);

    /** The hover preview of the file list: (row, file, true) starts, (row, {}, false) ends. */
    void handleHover (int row, const juce::File& file, bool start);

    /** The player's play/stop button. */
    void handlePlayStop();

    /** A click on the player's waveform at fraction 0 to 1. */
    void handleSeek (float fraction);

    /** The transport runs (the loop player's own, or the host's). */
    [[nodiscard]] bool isTransportRunning() const;

    /** The bar index of the transport: floor (beats / beats per bar). */
    [[nodiscard]] double currentBar() const;

    /** A row plays, is prepared or waits for its bar: the panel's timer runs fast. */
    [[nodiscard]] bool isPreviewing() const;

    /** The timer's pass: the bar wait, the pulse, the end of a preview that
        stopped sounding, the strip's playhead. True when something changed
        that the panel shows.
    */
    bool timerPass();

    /** Joins the loader (an answer not delivered yet is dropped), then
        removes the slot a load that ended after a cancel may have made.
    */
    void releaseLoader();

    // The state of the preview, read by the panel's tests.
    int previewRow = -1;
    bool waitingForBar = false;
    bool loadingPreview = false;
    int previewRequestId = 0;
    int pendingRow = -1;
    juce::File pendingFile;
    bool pendingLoop = false;
    double pendingBar = -1.0;
    juce::var pendingLoadOptions; ///< what the latest load asked the loader for
    bool blinkOn = false;
    int blinkTicks = 0;

    /** The row the list reported hovered; its preview ends with the hover. */
    int hoveredRow = -1;

    /** A start reaches the mix at its next block: the playing row ends only
        after its slot was seen sounding, when the slot is gone, or this long
        after a start never seen.
    */
    static constexpr juce::uint32 unseenStartTimeoutMs = 500;
    bool previewSeenPlaying = false;
    juce::uint32 previewStartedAt = 0;

    std::unique_ptr<StretchLoader> stretchLoader;

private:
    void removePreviewSlot();
    void previewStarted (int row, const juce::File& file);
    void clearPending();
    void pulse();
    void followSlot();

    TsAudioProcessor& processor;
    Context& context;
    MediaExplorerFileList& fileList;
    MediaExplorerPlayer& player;
    const std::function<int()> projectTempo;
    const std::function<void()> onTimerRule;
    const std::function<void()> onRepaint;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MediaExplorerPreview)
    JUCE_DECLARE_NON_COPYABLE (MediaExplorerPreview)
};
