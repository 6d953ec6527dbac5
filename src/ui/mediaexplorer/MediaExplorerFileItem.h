#pragma once

#include "model/MediaExplorerFileData.h"
#include "resources/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

/** One 30-pixel row of the media file list: play button, category swatch and
    icon, the analysis overview strip, loop or one-shot, tempo, key, duration
    and the name.

    The list owns a small pool of these and reuses them as it scrolls; each
    paints from its own copy of the record, so painting never reaches the
    media database. Transparent, and deaf to the mouse (the list handles every
    press). Message thread only.
*/
class MediaExplorerFileItem : public juce::Component, public zet::Icons
{
public:
    static constexpr int rowHeight = 30;

    explicit MediaExplorerFileItem (TsAudioProcessor& processor);
    ~MediaExplorerFileItem() override;

    void paint (juce::Graphics&) override;

    /** The overview's sixteen band colours, band 0 lowest. */
    static juce::Colour bandColour (int band) noexcept;

    /** name shortened from the front with "..." until it fits width in font
        (the end of a name tells files apart): unchanged when it fits, empty
        for a width below 1.
    */
    static juce::String shortenFromFront (const juce::String& name, const juce::Font& font, float width);

    /** The tempo column: the tempo of a loop that has one, else "-". */
    static juce::String tempoText (const MediaExplorerFileData& record);

    /** The duration column: "-", seconds with one decimal below 10 s, whole
        seconds with "s" below a minute, else whole minutes with "m". "-" also
        for a length no file has (above the media database's limit, or not a
        number), which no whole number of minutes could hold.
    */
    static juce::String durationText (double seconds);

    /** The key column: the key, "-" when empty. */
    static juce::String keyText (const MediaExplorerFileData& record);

    /** Whether a record's colour names a palette row, so that a swatch is drawn. */
    static bool hasSwatch (const MediaExplorerFileData& record) noexcept;

    /** The record's icon, or "Sample" when its number is outside the table. */
    static int iconOf (const MediaExplorerFileData& record) noexcept;

    //==============================================================================
    TsAudioProcessor* processor = nullptr;
    juce::File file;
    juce::String displayName;
    MediaExplorerFileData data;
    bool selected = false;
    bool hovered = false;
    bool playing = false;
    bool preparing = false;
    bool pulseOn = false;

private:
    void paintPlayButton (juce::Graphics&, juce::Colour text, int h) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorerFileItem)
};
