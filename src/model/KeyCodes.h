#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The musical-key codes stored in a box's "key" and in audio-file metadata.

    0 means no key (shown as "-"). The other 68 codes are a root at 1 to 17,
    plus 20 for minor ("m"), 40 for dominant seventh ("7") and 60 for minor
    seventh ("m7"). Codes 18 to 20, 38 to 40, 58 to 60 and above 77 name no key.
    The codes are stored in files and must never change.

    Everything here is safe on any thread and cannot fail.
*/
struct KeyCodes
{
    static constexpr int noKey = 0;
    static constexpr int numRoots = 17;
    static constexpr int numKeys = 68;

    /** A root with the codes of its major and minor key. */
    struct KeyRoot
    {
        const char* name;
        int majorCode;
        int minorCode;
    };

    /** The 17 roots, sharps and flats distinct, in code order: "C" (1, 21) to "B" (17, 37).
        Their order fixes every key code, so it must never change.
    */
    static const std::array<KeyRoot, numRoots> keyRoots;

    /** True for 0 (no key) and for the 68 codes that name a key. */
    [[nodiscard]] static bool isValidKeyCode (int code) noexcept;

    /** The name shown for a code: "-" for 0, e.g. "C#", "Ebm", "G7", "Bbm7" for
        key codes, and an empty text for a code that names no key.
        Allocates the returned text; meant for the message thread.
    */
    static juce::String getName (int code);

    /** The codes in the order the key selectors list them: 0 ("-") first, then
        the 68 key codes ascending.
    */
    static const std::array<int, numKeys + 1>& getSelectorOrder() noexcept;

    /** The code of a key name found in an audio file's metadata; 0 when the
        name gives no root.

        Blanks around the name are ignored. The root is the first character,
        or the first two when the second is "#" or "b", matched case-sensitively
        (so "c#m" and "H" give 0). The key is minor when the name contains "min"
        or ends with "m", in any case. Only major and minor are told apart:
        "Am7" gives A major (14), "Cmin7" C minor (21). Allocates (trimmed copies).
    */
    static int parseKeyCode (const juce::String& text);
};
