/*
 * Pins the contents of iconTable, the path streams its entries hold and the search over names and
 * keywords, then draws the icons onto one sheet. parse turns an entry's stream into a juce::Path
 * with JUCE's own loader, while bytes and floats build small streams by hand for the stream
 * checker. Icon numbers are positions in the table and stand here as literals, so inserting,
 * removing or moving an entry makes tests fail. The tests share no state and can run in any order.
 */
#include "resources/IconTable.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Passes the stored size along, because a path stream holds zero bytes of its own and has no
// usable terminator. A size of 0 gives an empty path. The number is not range-checked here, so
// callers keep to 0 to 325.
juce::Path parse (int number)
{
    juce::Path path;
    const auto& entry = iconTable[(size_t) number];
    path.loadPathFromData (entry.pathData, (size_t) entry.pathDataSize);
    return path;
}

// Takes ints so that zero bytes can be listed; a string literal turned into a std::string would
// stop at the first one.
std::string bytes (std::initializer_list<int> values)
{
    std::string s;

    for (auto v : values)
        s.push_back ((char) v);

    return s;
}

std::string floats (std::initializer_list<float> values)
{
    juce::MemoryOutputStream out;

    for (auto v : values)
        out.writeFloat (v);   // little-endian, as in a path stream

    // Built from pointer and length, since 0.0f is four zero bytes and would end a C string at
    // once.
    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}
} // namespace

//==============================================================================
TEST (IconTable, HasTheNamesByNumber)
{
    // Stops the test before the indexing below if the table has another size.
    ASSERT_EQ (iconTable.size(), 326u);

    // Spot checks from both ends and between them. One entry inserted after 126, for example,
    // would push "Click" from 263 to 264 and fail here.
    const struct { int number; const char* name; } rows[] = {
        { 0, "Blank" }, { 1, "Save" }, { 11, "Drag and Drop" }, { 39, "Blank" }, { 62, "Hi-Hat Closed" },
        { 125, "Guiro" }, { 126, "Violin" }, { 263, "Click" }, { 264, "Vibra Slap" }, { 299, "Blank" },
        { 308, "Metronome" }, { 311, "Height Adjust" }, { 312, "Open in external editor" }, { 325, "Preview Off" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (iconTable[(size_t) row.number].name, juce::String (row.name)) << row.number;
}

TEST (IconTable, KeepsTheTellingKeywordRows)
{
    // Keywords do not identify an entry: 40 and 308 hold the same text.
    const struct { int number; const char* keywords; } rows[] = {
        { 0, "blank null none empty" }, { 1, "file save document store" }, { 21, "empty blank none" },
        { 25, "check tick mark confirm" }, { 31, "search find" },
        { 40, "metronome tempo rhythm timing practice beat bpm" },
        { 42, "hh hihat hihats cymbal cymbals drum percussion kit set rhythm" },
        { 48, "bass drum kick percussion rhythm" },
        { 62, "hhc hihat closed cymbal percussion drum rhythm" },
        { 63, "hho hihat open cymbal percussion drum rhythm" },
        { 126, "violin string instrument melody" }, { 163, "piano keyboard instrument keys melody" },
        { 178, "flute wind instrument melody" }, { 182, "trumpet brass wind instrument melody" },
        { 201, "singer vocal voice" }, { 229, "sfx sound effect" }, { 264, "vibraslap percussion" },
        { 300, "copy" }, { 308, "metronome tempo rhythm timing practice beat bpm" }, { 309, "add plus new" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (iconTable[(size_t) row.number].keywords, juce::String (row.keywords)) << row.number;

    // Every entry: lower-case ASCII words separated by single spaces.
    for (size_t i = 0; i < iconTable.size(); ++i)
    {
        const auto& k = iconTable[i].keywords;
        // The trim and two-space tests rule out empty words at the ends and in the middle. Digits
        // and hyphens are allowed besides letters.
        EXPECT_TRUE (k.isNotEmpty() && k == k.toLowerCase() && k == k.trim() && ! k.contains ("  ")
                     && k.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789- "))
            << i << ": " << k;
    }
}

TEST (IconTable, PlaceholdersAreEmpty)
{
    int placeholders = 0;

    for (int i = 0; i < 326; ++i)
    {
        // 0 and 39 plus the run 265 to 299 (35 numbers) make the 37 counted below. Number 21,
        // "Empty", is not among them: it has a picture of its own.
        const bool expected = i == 0 || i == 39 || (i >= 265 && i <= 299);
        const auto& entry = iconTable[(size_t) i];
        // Checked for real icons too, so a placeholder reported by mistake fails as well as a
        // missed one.
        EXPECT_EQ (IconTable::isPlaceholder (i), expected) << i;

        if (expected)
        {
            ++placeholders;
            EXPECT_EQ (entry.pathDataSize, 0u) << i;
            EXPECT_STREQ (entry.pathData, "") << i;
            EXPECT_EQ (entry.name, "Blank") << i;
            EXPECT_EQ (entry.keywords, "blank null none empty") << i;
            EXPECT_TRUE (parse (i).isEmpty()) << i;
        }
    }

    EXPECT_EQ (placeholders, 37);
}

TEST (IconTable, EveryOtherEntryParsesToAPicture)
{
    for (int i = 0; i < 326; ++i)
    {
        if (IconTable::isPlaceholder (i))
            continue;

        const auto bounds = parse (i).getBounds();
        // Both sides must be positive: a path that is one straight horizontal or vertical line is
        // not empty, yet has no area to fill.
        EXPECT_GT (bounds.getWidth(), 0.0f) << i;
        EXPECT_GT (bounds.getHeight(), 0.0f) << i;
    }
}

TEST (IconTable, DragAndDragAndDropShareOneStream)
{
    const auto& drag = iconTable[10];
    const auto& dragAndDrop = iconTable[11];
    ASSERT_GT (drag.pathDataSize, 0u);
    // Equal sizes must be certain before memcmp, which reads that many bytes from both streams.
    ASSERT_EQ (drag.pathDataSize, dragAndDrop.pathDataSize);
    EXPECT_EQ (std::memcmp (drag.pathData, dragAndDrop.pathData, (size_t) drag.pathDataSize), 0);
    EXPECT_EQ (parse (10).toString(), parse (11).toString());
}

TEST (IconTable, SelectableNumbers)
{
    // Number 0 plus the 225 numbers from 40 to 264 make 226.
    ASSERT_EQ (selectableIconNumbers.size(), 226u);
    EXPECT_EQ (selectableIconNumbers[0], 0);
    EXPECT_EQ (selectableIconNumbers[1], 40);
    // The list is not in plain numeric order: 264 "Vibra Slap" stands right after 125 "Guiro",
    // ahead of 126 "Violin". From 40 at index 1 the numbers run up to 125 at index 86, and from
    // 126 at index 88 up to 263 at index 225.
    EXPECT_EQ (selectableIconNumbers[86], 125);
    EXPECT_EQ (selectableIconNumbers[87], 264);
    EXPECT_EQ (selectableIconNumbers[88], 126);
    EXPECT_EQ (selectableIconNumbers[225], 263);

    for (const auto number : selectableIconNumbers)
    {
        EXPECT_TRUE (number == 0 || (number >= 40 && number <= 264)) << number;
        // Number 0 is the one placeholder a user may select, as the choice of no icon picture.
        EXPECT_TRUE (number == 0 || ! IconTable::isPlaceholder (number)) << number;
    }
}

//==============================================================================
TEST (IconStreams, EveryTableStreamIsValid)
{
    for (int i = 0; i < 326; ++i)
    {
        const auto& entry = iconTable[(size_t) i];
        // Holds in both directions: a placeholder with data fails, and so does a real icon without
        // any.
        EXPECT_EQ (entry.pathDataSize > 0, ! IconTable::isPlaceholder (i)) << i;

        if (entry.pathDataSize > 0)
        {
            EXPECT_TRUE (IconTable::isValidStream (entry.pathData, (size_t) entry.pathDataSize)) << i;
            EXPECT_EQ (std::memchr (entry.pathData, 'z', (size_t) entry.pathDataSize), nullptr) << i;   // not even in an operand
        }
    }
}

TEST (IconStreams, RejectsBadStreams)
{
    // The operands of an opening m, two lines and a close, 27 bytes in all. The m itself is left
    // out so that the rows below can vary what comes before it.
    const auto triangle = floats ({ 0, 0 }) + "l" + floats ({ 10, 0 }) + "l" + floats ({ 0, 10 }) + "c";
    const auto good = "nm" + triangle + bytes ({ 'e', 0, 0 });

    // The valid stream has to pass first; otherwise the rows below could be rejected for a reason
    // other than their own fault.
    ASSERT_TRUE (IconTable::isValidStream (good.data(), good.size()));

    // The "truncated operand" row gives m a single float: 4 bytes plus the 3 of the ending are 7,
    // short of the 8 a point needs.
    const struct { const char* fault; std::string stream; } rows[] = {
        { "empty", "" },
        { "no leading n", "m" + triangle + bytes ({ 'e', 0, 0 }) },
        { "even-odd z in front", "zm" + triangle + bytes ({ 'e', 0, 0 }) },
        { "z inside", "nm" + triangle + "z" + bytes ({ 'e', 0, 0 }) },
        { "no m after n", "nl" + floats ({ 1, 1 }) + bytes ({ 'e', 0, 0 }) },
        { "missing trailing zeros", "nm" + triangle + "e" },
        { "one trailing zero", "nm" + triangle + bytes ({ 'e', 0 }) },
        { "bytes after the zeros", "nm" + triangle + bytes ({ 'e', 0, 0, 0 }) },
        { "nonzero after e", "nm" + triangle + bytes ({ 'e', 1, 0 }) },
        { "no end marker", "nm" + triangle + bytes ({ 0, 0 }) },
        { "truncated operand", "nm" + floats ({ 0 }) + bytes ({ 'e', 0, 0 }) },
        { "unknown marker", "nm" + triangle + "x" + bytes ({ 'e', 0, 0 }) },
    };

    for (const auto& row : rows)
        EXPECT_FALSE (IconTable::isValidStream (row.stream.data(), row.stream.size())) << row.fault;

    // The size must match the bytes: one byte short or long of the real stream fails.
    EXPECT_FALSE (IconTable::isValidStream (good.data(), good.size() - 1));
    // The count and character form is needed, as appending the literal "\0" would add nothing.
    const auto longer = good + std::string (1, '\0');
    EXPECT_FALSE (IconTable::isValidStream (longer.data(), longer.size()));
    EXPECT_FALSE (IconTable::isValidStream (nullptr, 0));
}

//==============================================================================
TEST (IconSearch, FindsByNameThenKeywords)
{
    // Keeps the order of selectableIconNumbers, which the expected results below depend on.
    const juce::Array<int> offered (selectableIconNumbers.data(), (int) selectableIconNumbers.size());

    // Matches by name come first, then matches by keywords alone, each group in the order offered.
    // That is why 50 and 51 precede 48 and 49 for "kick".
    const struct
    {
        const char* text;
        std::vector<int> expected;
    } rows[] = {
        { "kick", { 50, 51, 48, 49 } }, // names "Kick Drum" first, then "bass drum kick"
        { "KiCk", { 50, 51, 48, 49 } }, // any letter case
        { "hh", { 42, 62, 63, 64, 65, 66 } }, // keywords only
        { "blank", { 0 } }, // 21 "Empty" and the other placeholders are not offered
        { "  Violin ", { 126, 128 } }, // trimmed
        { "glass", { 111, 112, 113 } },
        { "sfx", { 229, 259, 260, 261, 262, 263 } },
        { "vibra", { 264 } },
        { "no such icon", {} },
    };

    for (const auto& row : rows)
    {
        const auto found = IconTable::search (row.text, offered);
        EXPECT_EQ (std::vector<int> (found.begin(), found.end()), row.expected) << row.text;
    }

    // An empty text filters nothing and leaves the order as it was.
    EXPECT_EQ (IconTable::search ({}, offered), offered);
}

TEST (IconSearch, WholeTableOffersPlaceholders)
{
    // Without a list of its own a picker offers the whole table, placeholders
    // included: "blank" finds the 37 placeholders by name, then 21 "Empty" by
    // keywords; "empty" finds 21 by name, then the placeholders by keywords.
    std::vector<int> placeholders { 0, 39 };
    for (int i = 265; i <= 299; ++i)
        placeholders.push_back (i);

    // 21 goes last although its number is lower than most, because it matches "blank" by keywords
    // and not by name.
    auto blank = placeholders;
    blank.push_back (21);
    std::vector<int> empty { 21 };
    empty.insert (empty.end(), placeholders.begin(), placeholders.end());

    const struct
    {
        const char* text;
        std::vector<int> expected;
    } rows[] = {
        { "BLANK", blank },
        { "empty", empty },
    };

    for (const auto& row : rows)
    {
        const auto found = IconTable::search (row.text);
        EXPECT_EQ (std::vector<int> (found.begin(), found.end()), row.expected) << row.text;
    }

    const auto all = IconTable::search ("");
    EXPECT_EQ (all.size(), IconTable::count);
    EXPECT_TRUE (all.contains (39));
    EXPECT_TRUE (all.contains (299));

    // Offered numbers outside the table are never listed; placeholders are.
    const auto odd = IconTable::search ("", { -1, 326, 39, 300, 0 });
    // The order given is kept, not sorted. 326 is dropped as one past the last number, 325.
    EXPECT_EQ (std::vector<int> (odd.begin(), odd.end()), (std::vector<int> { 39, 300, 0 }));
}

//==============================================================================
// Draws every icon numbered in its cell, into the build folder, to be looked at.
TEST (IconContactSheet, WritesAllIcons)
{
    constexpr int columns = 20, cellWidth = 100, cellHeight = 92;
    // Rounds up so that a part-filled last row gets its space: (326 + 19) / 20 = 17 rows, where
    // 326 / 20 would give 16 and cut off the last six icons.
    const int rows = (326 + columns - 1) / columns;
    juce::Image image (juce::Image::RGB, columns * cellWidth, rows * cellHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    int drawn = 0;

    for (int i = 0; i < 326; ++i)
    {
        // Fills row by row: icon 45 lands in column 5 of row 2, at x 500 and y 184.
        const juce::Rectangle<int> cell ((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight);
        g.setColour (juce::Colours::lightgrey);
        g.drawRect (cell);

        g.setColour (juce::Colours::black);
        g.setFont (11.0f);
        g.drawText (juce::String (i) + " " + iconTable[(size_t) i].name, cell.withTrimmedTop (cellHeight - 18).reduced (2, 0),
                    juce::Justification::centred, true);

        auto path = parse (i);

        // Placeholders keep their frame and label but are left out of the count.
        if (path.isEmpty())
            continue;

        // Leaves the 18 pixels of the label free, then a margin of 10 on each side: 100 by 92
        // becomes 80 by 54.
        const auto area = cell.withTrimmedBottom (18).reduced (10).toFloat();
        path.applyTransform (path.getTransformToScaleToFit (area, true));
        g.fillPath (path);
        ++drawn;
    }

    // 326 entries less the 37 placeholders: 289 pictures.
    EXPECT_EQ (drawn, 326 - 37);

    const auto target = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("icon-contact-sheet.png");
    // A juce::FileOutputStream continues at the end of an existing file, so a sheet from an
    // earlier run has to go first.
    target.deleteFile();
    juce::FileOutputStream out (target);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    // The stream is buffered and still open, so its last bytes must reach the disk before the size
    // is read.
    out.flush();
    EXPECT_GT (target.getSize(), 0);
}
