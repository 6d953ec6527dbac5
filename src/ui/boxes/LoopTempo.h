#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** What a loop's tempo and bars come to: how a tempo key and a typed tempo
    are read and shown, the bars a tempo gives audio of a length, the part
    of the audio its bars make, the frame at which a preview of a longer
    file ends, and the sources the loop editor's tempo button takes a tempo
    from, in their order.

    Stateless. Any thread.
*/
struct LoopTempo
{
    /** A source of the tempo button: what it shows and its tooltip. */
    struct Source
    {
        const char* text;
        const char* tooltip;
    };

    /** Length, acidized metadata, the default algorithm, the project, the
        value the box had when shown. The button shows the source its next
        press takes.
    */
    static const std::array<Source, 5> sources;

    /** A tempo key that is a finite number above 0 and within an int, else nothing. */
    static std::optional<double> readTempo (const juce::var& box, const juce::Identifier& key);

    /** A tempo as the field shows it: 120.0 as "120". */
    static juce::String tempoText (double bpm);

    /** What a tempo source yields: 0 for what no source can mean. */
    static double sourceValue (double value);

    /** Bars a typed tempo gives the audio, snapped to the lengths loops come in. */
    static int snapBars (int bars);

    /** The snapped bars that seconds of audio make at bpm in beatsPerBar. */
    static int barsOfAudio (double seconds, int bpm, int beatsPerBar);

    /** The seconds bars of beatsPerBar last at bpm; 0 without a tempo above 0. */
    static double barsSeconds (int bars, int beatsPerBar, double bpm);

    /** The frame at which a preview ends: 0 (the whole audio) when the
        audio matches its bars or is no longer than expectedSeconds, else
        the frame of length frames over duration seconds where the bars end.
    */
    static int playEndFrame (bool lengthMatchesBars, double expectedSeconds, double duration, double length);
};
