#pragma once

#include <juce_core/juce_core.h>

/** The four processing settings of a sample or loop box as its editor holds
    them: high-pass and low-pass cut-offs, tempo ratio and transposition, each
    with the flag that says whether the box carries its key.

    The editors keep two of these, the pending set their knobs change and the
    applied set that matches the box; read() fills one from a box and writeTo()
    puts one back into a box or a template.

    Values are read like the sample loader reads them (BoxKeys), so that an
    editor shows what is heard: cut-offs limited to 20 to 20000 Hz, a cut-off of
    0 or less meaning no filter, a tempo ratio only when above 0, a transposition
    limited to +-12.499. A key counts only when it holds a number or a text that
    is entirely a decimal number; anything else (void, a flag, an object, other
    text, a non-finite number) reads as absent: flag off, default value.

    Message thread (or whichever thread owns the box); never fails.
*/
struct BoxProcessing
{
    static constexpr int defaultHpf = 640;
    static constexpr int defaultLpf = 20000;

    int hpf = defaultHpf;
    bool hpfOn = false;
    int lpf = defaultLpf;
    bool lpfOn = false;
    double tempoRatio = 1.0;
    bool tempoOn = false;
    float transpose = 0.0f;
    bool transposeOn = false;

    /** The order in which writeTo() writes the keys: a key already in an object
        keeps its place, a new one is appended, so the order shows in the stored
        document.
    */
    enum class KeyOrder
    {
        load, ///< "hpf", "lpf", "tempoRatio", "transpose": as an editor loads a box into its template
        apply ///< "lpf", "hpf", "tempoRatio", "transpose": as Apply writes box and template
    };

    /** The settings a box carries. lpfDefault is the low-pass value of a box
        without one (the editors show 640 Hz, as for the high-pass); the other
        defaults are 640 Hz, ratio 1 and 0 semitones.
        A box that is not an object reads as all off.
    */
    static BoxProcessing read (const juce::var& box, int lpfDefault);

    /** Writes each setting that is on under its key ("hpf" and "lpf" as int,
        "tempoRatio" and "transpose" as double) and removes the key of each that is
        off (only where present), in the given order. The transposition is stored
        as the shortest decimal that reads back as the same float (2.3f as 2.3).
        Does nothing when object is void or not an object.
    */
    void writeTo (const juce::var& object, KeyOrder order) const;

    /** All eight fields equal: values count even while their flag is off, since
        Cancel brings back the knob positions too.
    */
    bool operator== (const BoxProcessing& other) const noexcept;
    bool operator!= (const BoxProcessing& other) const noexcept { return ! operator== (other); }
};
