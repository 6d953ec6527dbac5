#pragma once

#include "model/BoxAddress.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Readers for the keys of a box object, one per key.

    Every key is optional. Each reader converts whatever the box holds through
    VarReader, the way a juce::var converts (documents restored from text carry
    numbers as text), checks it against the key's range and returns the key's
    absent value when the key is missing, its value is out of range, or the box
    is not an object. A key whose value is a method counts as missing. A key
    that is present with a void value (as new boxes get from the templates)
    converts like JUCE converts void: 0, false or the empty text, and is then
    range-checked like any other value.

    The int, bool and double readers and forEachChokeId() never allocate and take
    no lock: the pad handler calls them on the audio thread. The text and array
    readers only share or copy reference-counted data, but are meant for the
    message and loader threads. Readers never throw and never fail.
*/
struct BoxKeys
{
    static constexpr int maxColour = 52;
    static constexpr int maxIcon = 325;
    static constexpr int minGroup = 1;
    static constexpr int maxGroup = 8;
    static constexpr int maxOut = 15;
    static constexpr int maxVol = 200;
    static constexpr int maxPan = 100;
    static constexpr int maxNote = 127;
    static constexpr int minFilterHz = 20;
    static constexpr int maxFilterHz = 20000;
    static constexpr double maxTranspose = 12.499;

    //==============================================================================
    /** "type": BoxType::empty when missing or outside 0 to 7. */
    static BoxType getType (const juce::var& box) noexcept;

    /** "id": 1 to 512, else 0 (a sample box without a valid id does not play). */
    static int getId (const juce::var& box) noexcept;

    /** "name": the label shown on the pad; empty when missing or not a plain value. */
    static juce::String getName (const juce::var& box);

    /** "color": palette position 0 to 52, else 0. */
    static int getColor (const juce::var& box) noexcept;

    /** "icon": 0 to 325, else 0. */
    static int getIcon (const juce::var& box) noexcept;

    /** "iconPresent" of a note box: false when missing. */
    [[nodiscard]] static bool getIconPresent (const juce::var& box) noexcept;

    /** "iconNo" of a note box: 0 to 325, else 0. */
    static int getIconNo (const juce::var& box) noexcept;

    /** "group": 1 to 8, else 0 (no group). */
    static int getGroup (const juce::var& box) noexcept;

    /** "out": output pair 0 to 15, else 0. */
    static int getOut (const juce::var& box) noexcept;

    /** "vol": percent, limited to 0 to 200; 0 when missing. */
    static int getVol (const juce::var& box) noexcept;

    /** "pan": limited to -100 (left) to 100 (right); 0 when missing. */
    static int getPan (const juce::var& box) noexcept;

    /** "enableVel": true when missing, as the editors assume. */
    [[nodiscard]] static bool getEnableVel (const juce::var& box) noexcept;

    /** "off" (stop on note off): false when missing. */
    [[nodiscard]] static bool getOff (const juce::var& box) noexcept;

    /** Calls callback (int boxId) for each entry of "choke" that is a box id 1 to
        512, in stored order; other entries are skipped. Does nothing when "choke"
        is missing or not an array. Never allocates (unless the callback does).
    */
    template <typename Callback>
    static void forEachChokeId (const juce::var& box, Callback&& callback)
    {
        if (const auto* value = VarReader::find (box, projectIdentifiers::choke))
            if (const auto* entries = value->getArray())
                for (const auto& entry : *entries)
                    if (const auto boxId = VarReader::readInt (entry, 0, 1, BoxAddress::maxBoxId); boxId != 0)
                        callback (boxId);
    }

    /** "choke": the valid box ids of the list (see forEachChokeId); empty when missing. */
    static juce::Array<int> getChoke (const juce::var& box);

    /** "hpf": cut-off in Hz when present and positive (limited to 20 to 20000), else nothing (filter off). */
    [[nodiscard]] static std::optional<int> getHpf (const juce::var& box) noexcept;

    /** "lpf": as getHpf. */
    [[nodiscard]] static std::optional<int> getLpf (const juce::var& box) noexcept;

    /** "tempoRatio": when present, positive and finite, else nothing (no time-stretch). */
    [[nodiscard]] static std::optional<double> getTempoRatio (const juce::var& box) noexcept;

    /** "transpose": semitones limited to -12.499 to 12.499 when present and finite, else nothing. */
    [[nodiscard]] static std::optional<double> getTranspose (const juce::var& box) noexcept;

    /** "stretch": speed factor when present, positive and finite, else nothing. */
    [[nodiscard]] static std::optional<double> getStretch (const juce::var& box) noexcept;

    /** "bpm": a positive tempo, else 0 (for a loop box: play at the current tempo). */
    static int getBpm (const juce::var& box) noexcept;

    /** "obpm", the file's own tempo: a positive tempo, else 0 (absent). */
    static int getObpm (const juce::var& box) noexcept;

    /** "length" in bars: never below 1 (missing or smaller values read as 1). */
    static int getLength (const juce::var& box) noexcept;

    /** "loop": true when missing. */
    [[nodiscard]] static bool getLoop (const juce::var& box) noexcept;

    /** "filePath": empty when missing or not a plain value (no file). */
    static juce::String getFilePath (const juce::var& box);

    /** "instrument": one of the listed instrument codes, else 0 ("Other"). */
    static int getInstrument (const juce::var& box) noexcept;

    /** "key": a key code naming a key, else 0 (no key). */
    static int getKey (const juce::var& box) noexcept;

    /** "no" of a note box: MIDI note 0 to 127, else 0. */
    static int getNo (const juce::var& box) noexcept;

    /** "preset" of a note box: carried only, any int; 0 when missing. */
    static int getPreset (const juce::var& box) noexcept;

    /** "data" of a beat box: the pattern object, or a void var when it is missing or not an object. */
    static const juce::var& getData (const juce::var& box) noexcept;

    /** "error": false when missing. */
    [[nodiscard]] static bool getError (const juce::var& box) noexcept;

    /** "warning": false when missing. */
    [[nodiscard]] static bool getWarning (const juce::var& box) noexcept;

    /** "active": false when missing. */
    [[nodiscard]] static bool getActive (const juce::var& box) noexcept;

    /** "flashing": false when missing. */
    [[nodiscard]] static bool getFlashing (const juce::var& box) noexcept;

    /** "pulsing": false when missing. */
    [[nodiscard]] static bool getPulsing (const juce::var& box) noexcept;
};
