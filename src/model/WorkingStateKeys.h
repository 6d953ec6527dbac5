#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** The settings keys that live only as long as the processor: their kinds and
    initial values, and the small rules built on them (zoom steps, MIDI channels
    of groups and of the instrument panel, the keyboard half, render choices).

    Pure functions of their arguments. Readers convert through VarReader, the
    way a juce::var converts (text "2" reads as 2, a void value as 0), and fall
    back to a safe value for absent or out-of-range values; the ones that take a
    settings tree do not allocate and may be called from the audio thread for
    the keys it is allowed to read there.
*/
struct WorkingStateKeys
{
    /** The kind a key holds. */
    enum class Kind
    {
        text,
        integer,
        real,
        boolean,
        object
    };

    /** Where a key's initial value comes from. */
    enum class Origin
    {
        fixed,       ///< set to `value` by the defaults
        absent,      ///< not set by the defaults; readers use `value` when it is not void
        config,      ///< taken from "config.ini"; `value` is the fallback when the file has none
        instance,    ///< the number of the processor instance, supplied by the processor
        boxTemplate  ///< a new-box template object parsed from the built-in data
    };

    /** One working-state key. */
    struct KeyInitial
    {
        juce::Identifier key;
        Kind kind;
        Origin origin;
        juce::var value;
    };

    /** Every working-state key of the settings tree with its kind, origin and
        initial value (or fallback). "lastLoopFolder" carries the documents
        folder, computed on each call; "theme" carries "" meaning: choose "Dark"
        or "Light" from the OS's dark mode (see initialTheme). Any thread;
        allocates.
    */
    static std::vector<KeyInitial> workingStateKeys();

    /** The theme to start with: the one from "config.ini", or when that is
        empty "Dark" or "Light" following the OS. The caller asks the OS.
    */
    static juce::String initialTheme (const juce::String& configTheme, bool darkModeActive);

    //==============================================================================
    // Render choices

    static constexpr int defaultRenderFormat = 1;
    static constexpr int defaultRenderBitrate = 256;

    /** "renderFormat": 1 WAV, 2 AIFF, 3 MP3; 1 when absent or anything else. */
    static int readRenderFormat (const juce::ValueTree& settings);

    /** "renderBitrate" in kbit/s: 128, 192, 256 or 320; 256 when absent or
        anything else.
    */
    static int readRenderBitrate (const juce::ValueTree& settings);

    //==============================================================================
    // Zoom

    static constexpr int defaultWindowScale = 10000;

    /** The scales (times 10000) that the user interface offers, ascending. */
    static constexpr std::array<int, 13> zoomLevels { 7500, 8500, 10000, 12500, 15000, 17500, 20000,
                                                      22500, 25000, 27500, 30000, 40000, 50000 };

    /** "windowScale": above 0, else 10000. A value that is not a zoom level is
        returned as it is: it is still applied as the desktop scale.
    */
    static int readWindowScale (const juce::ValueTree& settings);

    /** Index of windowScale in zoomLevels; 0 for a value that is not a level. */
    static int zoomLevelIndex (int windowScale) noexcept;

    /** The next zoom level, or nothing when "Zoom In" is disabled (last level). */
    [[nodiscard]] static std::optional<int> zoomInLevel (int windowScale) noexcept;

    /** The previous zoom level, or nothing when "Zoom Out" is disabled (first
        level, or a value that is not a level).
    */
    [[nodiscard]] static std::optional<int> zoomOutLevel (int windowScale) noexcept;

    [[nodiscard]] static bool canZoomIn (int windowScale) noexcept;
    [[nodiscard]] static bool canZoomOut (int windowScale) noexcept;

    //==============================================================================
    // Panels

    /** The values of "panelType": which panel turns the processor's MIDI into
        sound. Compared as numbers by the processor and both panels; never
        change them. Any other value means no panel plays.
    */
    static constexpr int controllerPanelType = 1;
    static constexpr int instrumentPanelType = 2;

    //==============================================================================
    // MIDI notes

    static constexpr int fallbackGroupChannel = 4;
    static constexpr std::uint8_t noteOnStatus = 0x90;
    static constexpr std::uint8_t noteOffStatus = 0x80;

    /** The three bytes of a note message. */
    struct NoteMessage
    {
        std::uint8_t status = 0;
        std::uint8_t note = 0;
        std::uint8_t velocity = 0;
    };

    /** MIDI channel on which note boxes of a group send: "group1ch" to
        "group8ch" for groups 1 to 8 (the initial channel of that group when the
        key is absent), 4 for any other group. The value is not clamped here;
        noteStatusByte clamps it.
    */
    static int groupChannel (const juce::ValueTree& settings, int group);

    /** 0x90 (on) or 0x80 (off) combined with channel - 1 clamped to 0..15. */
    static std::uint8_t noteStatusByte (bool noteOn, int channel) noexcept;

    /** A velocity limited to the MIDI range 0..127. */
    static std::uint8_t limitVelocity (int velocity) noexcept;

    /** The message that a note box of a group sends; nothing for a note
        outside 0..127.
    */
    [[nodiscard]] static std::optional<NoteMessage> groupNoteMessage (const juce::ValueTree& settings, int group,
                                                        bool noteOn, int note, int velocity);

    /** True when the instrument panel plays a note event of eventGroup: only
        while "panelType" is 2, and then when "groupNo" is 0 (every group), the
        event's group is 0, or the two are equal.
    */
    [[nodiscard]] static bool instrumentPanelPlays (const juce::ValueTree& settings, int eventGroup);

    /** The message the instrument panel adds for a note event, on "channelNo"
        (clamped to 1..16); nothing when the panel does not play the event or
        the note is outside 0..127.
    */
    [[nodiscard]] static std::optional<NoteMessage> instrumentPanelMessage (const juce::ValueTree& settings, int eventGroup,
                                                              bool noteOn, int note, int velocity);

    //==============================================================================
    // Keyboard controller

    static constexpr int keyboardPartEventKind = 8;
    static constexpr int padsPerKeyboardPart = 32;
    static constexpr int firstPartValue = 300;

    /** What one key of a keyboard controller does. */
    struct KeyboardAction
    {
        enum class Type
        {
            ignore,     ///< the key maps to nothing this program handles
            pad,        ///< play the pad at padPosition
            switchPart  ///< set "kbdPartNo" to kbdPartNo and send an event of eventKind
        };

        Type type = Type::ignore;
        int padPosition = -1;
        int kbdPartNo = 0;  ///< the part in effect after this key
        int eventKind = 0;
    };

    /** "kbdPartNo": 0 or 1, else 0. */
    static int readKbdPartNo (const juce::ValueTree& settings);

    /** Decodes a keyboard-map value: 0..99 is pad value + 32 * kbdPartNo; 300
        and 301 switch to part 0 and 1 (event kind 8); anything else, including
        other values from 300 up, is ignored. An invalid kbdPartNo counts as 0.
        No side effects: the caller stores the new part.
    */
    static KeyboardAction mapKeyboardValue (int mappedValue, int kbdPartNo) noexcept;

    //==============================================================================
    // Beat editor

    /** "click1" to "click3": the velocities of a first, second and third quick
        click on a step, each limited to 0..127; 100, 127, 70 when absent.
    */
    static std::array<int, 3> readClickVelocities (const juce::ValueTree& settings);
};
