#pragma once

#include <juce_core/juce_core.h>

/** The built-in new-box templates, stored in the settings tree at start-up under
    "lastNote", "lastBeat", "lastSample" and "lastLoop".

    The texts are JSON with two-space indentation and CR LF line ends. Note that the
    loop template carries "type" 5: the loop creator writes 6 itself, so that value
    is never used, and it is kept as it always was.

    The parse functions can be called on any thread; each call returns a freshly
    parsed, independent object (editing one never changes another). They cannot
    fail: the texts are fixed and valid.
*/
struct BoxTemplates
{
    static const char* const lastNoteText;
    static const char* const lastBeatText;
    static const char* const lastSampleText;
    static const char* const lastLoopText;

    static juce::var parseLastNote();
    static juce::var parseLastBeat();
    static juce::var parseLastSample();
    static juce::var parseLastLoop();

    /** The built-in text for one of the four template keys ("lastNote", "lastBeat",
        "lastSample", "lastLoop"); nullptr for any other key.
    */
    static const char* getText (const juce::Identifier& templateKey) noexcept;

    /** A freshly parsed template for one of the four template keys; a void var for
        any other key.
    */
    static juce::var parse (const juce::Identifier& templateKey);
};
