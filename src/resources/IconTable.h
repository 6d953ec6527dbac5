#pragma once

#include "resources/IconInfo.h"

#include <array>
#include <vector>

/** The built-in icons, indexed by icon number 0 to 325.

    Icon numbers are stored in projects and in audio-file metadata, so the
    numbering never changes. Entries 0, 39 and 265 to 299 are placeholders
    ("Blank", no outline). Built before main from constant text and never
    changed: any thread may read it without a lock, once main has started.
*/
extern const std::vector<IconInfo> iconTable;

/** The icon numbers the box editors offer, in their order: 0 (no icon), the
    percussion pictures 40 to 125, 264 "Vibra Slap", then 126 to 263. */
extern const std::array<int, 226> selectableIconNumbers;

/** The rules around the icon table. */
struct IconTable
{
    IconTable() = delete;

    /** Number of entries of iconTable. */
    static constexpr int count = 326;

    /** True for the entries without a picture: 0, 39 and 265 to 299. */
    [[nodiscard]] static bool isPlaceholder (int iconNumber) noexcept;

    /** The icon numbers a picker offering `offered` lists for the typed text.

        An icon matches when the text (trimmed, any letter case) is a part of
        its name, or else of its keywords; the name matches come first, then
        the keyword matches, each in the order of `offered`. Empty text lists
        every offered number. Numbers outside 0 to 325 are never listed;
        placeholders are, when offered (the selectable list offers only 0).
        Pure; any thread.
    */
    static juce::Array<int> search (const juce::String& text, const juce::Array<int>& offered);

    /** True when data holds exactly one outline stream as the table keeps
        them: "n" (non-zero winding), then "m" and whole elements "m", "l",
        "q", "b" and "c" with their little-endian float operands, never "z",
        then "e" and two zero bytes that end the size. Any thread; reads only
        the size bytes. */
    [[nodiscard]] static bool isValidStream (const void* data, size_t size) noexcept;

    /** search() over the whole table, placeholders included. */
    static juce::Array<int> search (const juce::String& text);
};
