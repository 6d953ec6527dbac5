#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
class AudioThumbnail;
}

/** The waveform panel of the sample and loop editors: the shared thumbnail
    over the panel's grid lines, the playhead and the two time read-outs.

    While a sample plays its editor repaints every tick; the waveform then
    comes from an image rendered once at the display's physical scale and
    rebuilt only when its pixel size or the theme changes, or when the owner
    marks it dirty (a new thumbnail has loaded). When nothing plays it is drawn
    straight from the thumbnail.

    It draws whatever the thumbnail it was given holds (the processor's single
    shared one) and keeps no other audio. Colours come from the current theme
    at every paint. Message thread only.
*/
class BoxWaveform
{
public:
    /** thumbnail must outlive this object. */
    explicit BoxWaveform (juce::AudioThumbnail& thumbnail);

    /** Seconds as minutes and seconds, "mm:ss.hh" (more minute digits from
        100 minutes on), rounded to hundredths: 3.25 gives "00:03.25", 75.5
        gives "01:15.50". Negative or non-finite values give "00:00.00".
    */
    static juce::String formatTime (double seconds);

    /** When path is an absolute path naming an existing file that is not a
        folder, the thumbnail reads it, the panel is no longer ready (until
        pollReady reports it) and the cached image is rebuilt at the next
        cached paint; otherwise nothing changes. An unreadable file leaves the thumbnail
        without channels ("No File Loaded").
    */
    void setSource (const juce::String& path);

    /** Removes the thumbnail's source; the panel shows "No File Loaded". */
    void clear();

    /** True once, at the first call after the thumbnail has finished reading
        a file with audio; it then marks the cached image dirty, so the owner
        repaints. The editors call it on every tick.
    */
    bool pollReady();

    /** Whether the thumbnail had finished reading at the last pollReady. */
    bool isReady() const noexcept { return ready; }

    /** The cached image is rebuilt at the next cached paint. */
    void markDirty() noexcept { dirty = true; }

    /** The part of the file drawn, from 0 to this many seconds; 0 or less (the
        default) draws the whole file. The loop editor shows only the bars it
        plays.
    */
    void setDrawnLength (double seconds);

    /** Drawn by drawWaveform over a thumbnail with channels, after the grid
        lines, in the waveform area (the loop editor's bar lines). Whoever sets
        it marks the image dirty when what it draws changes. May be empty.
    */
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> drawOverlay;

    /** The panel into area: straight from the thumbnail when not playing, from
        the cached image while playing; then the playhead at playPosition of
        length (any unit, the same for both). A theme change since the last
        paint marks the image dirty.
    */
    void paint (juce::Graphics& g, juce::Rectangle<int> area, bool playing, double playPosition, double length);

    /** The read-outs under the waveform in the LCD font at height 10, in
        getTimeColour: positionSeconds left-justified in leftBox, lengthSeconds
        (0 when not positive) right-justified in rightBox.
    */
    void paintTimes (juce::Graphics& g, juce::Rectangle<int> leftBox, juce::Rectangle<int> rightBox,
                     double positionSeconds, double lengthSeconds);

    /** The theme's text colour at opacity 0.6, or at the least opacity in
        steps of 0.05 that reads at 3:1 or more on the theme's card colour,
        where the editors paint the read-outs.
    */
    static juce::Colour getTimeColour();

    /** The background, the thumbnail or "No File Loaded", the grid lines and
        the overlay, straight into area.
    */
    void drawWaveform (juce::Graphics& g, juce::Rectangle<float> area) const;

    /** The playhead, drawn only when the thumbnail has channels and length is
        positive: a small triangle on the area's bottom and a line up to its
        top, covering the one-unit column that holds the position's x (the
        last one inside the area at the end), so it stays sharp.
    */
    void drawPlayhead (juce::Graphics& g, juce::Rectangle<float> area, double playPosition, double length) const;

    /** How often the cached image has been rendered (tests, benchmark). */
    int getCacheBuilds() const noexcept { return cacheBuilds; }

    /** The cached image as last rendered; invalid before the first playing
        paint.
    */
    const juce::Image& getCachedImage() const noexcept { return cachedImage; }

    /** The height of the nine grid lines' spacing and their count. */
    static constexpr float gridStep = 17.0f;
    static constexpr int gridLines = 9;

private:
    bool hasChannels() const;
    void paintCached (juce::Graphics& g, juce::Rectangle<int> area);

    juce::AudioThumbnail& thumbnail;
    juce::Image cachedImage;
    int cachedThemeId = 0;
    int cacheBuilds = 0;
    double drawnLength = 0.0;
    bool dirty = true;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxWaveform)
};
