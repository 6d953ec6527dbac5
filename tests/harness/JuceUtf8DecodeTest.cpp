// The JUCE this project compiles never decodes bytes that are not strict
// UTF-8 as an ASCII character or as the end of the text: a name from outside
// keeps its path and stays distinct from names that differ after such bytes
// (cmake/juce/juce-utf8-decode.patch).
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace juceUtf8DecodeTest
{
namespace
{
std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

/** The characters JUCE decodes from bytes, one per step of getAndAdvance,
    each checked against what operator* reads and where operator++ goes from
    the same place.
*/
std::vector<juce::juce_wchar> decodedSteps (const std::string& bytes)
{
    std::vector<juce::juce_wchar> characters;
    juce::CharPointer_UTF8 text (bytes.c_str());

    while (! text.isEmpty())
    {
        auto stepped = text;
        ++stepped;
        const auto read = *text;
        const auto decoded = text.getAndAdvance();
        EXPECT_EQ (read, decoded) << "at byte " << (text.getAddress() - bytes.c_str());
        EXPECT_EQ (stepped.getAddress(), text.getAddress()) << "operator++ and getAndAdvance part after " << characters.size();
        characters.push_back (decoded);
    }

    EXPECT_EQ (text.getAddress(), bytes.c_str() + bytes.size()) << "the decoding ended before the last byte";
    return characters;
}

std::string asciiOf (const std::vector<juce::juce_wchar>& characters)
{
    std::string ascii;

    for (const auto c : characters)
        if (c < 0x80)
            ascii += (char) c;

    return ascii;
}

std::string asciiOf (const std::string& bytes)
{
    std::string ascii;
    std::copy_if (bytes.begin(), bytes.end(), std::back_inserter (ascii), [] (char c) { return (unsigned char) c < 0x80; });
    return ascii;
}

int signOf (int value)
{
    return (value > 0) - (value < 0);
}
} // namespace

//==============================================================================
TEST (JuceUtf8Decode, EachStepReadsStrictUtf8AsItsCharacterAndAnythingElseAsNoAsciiCharacter)
{
    constexpr juce::juce_wchar bad = 0xfffd;

    struct Case
    {
        const char* label;
        std::string bytes;
        std::vector<juce::juce_wchar> characters;
    };

    const std::vector<Case> cases {
        // A byte alone: its own Latin-1 value.
        { "lone 0xae", "\xae", { 0xae } },
        { "lone 0xaf", "\xaf", { 0xaf } },
        { "0xae 0xaf", "\xae\xaf", { 0xae, 0xaf } },
        { "dot and 0xaf", ".\xaf", { '.', 0xaf } },
        { "dots and 0xaf twice", "..\xaf..\xaf", { '.', '.', 0xaf, '.', '.', 0xaf } },
        { "lone 0x80", "\x80 set", { 0x80, ' ', 's', 'e', 't' } },
        { "Latin-1 accent before a dot", "Voil\xe0.wav", { 'V', 'o', 'i', 'l', 0xe0, '.', 'w', 'a', 'v' } },
        { "Latin-1 accent at the end", "Caf\xe9", { 'C', 'a', 'f', 0xe9 } },
        { "lead byte of four before a space", "\xf0 x", { 0xf0, ' ', 'x' } },
        { "lead byte of a five-byte form alone", "\xf8", { 0xf8 } },
        // A sequence that is not strict UTF-8: the replacement character.
        { "c0 ae", "\xc0\xae", { bad } },
        { "c0 af", "\xc0\xaf", { bad } },
        { "e0 80 ae", "\xe0\x80\xae", { bad } },
        { "over-long four bytes", "\xf0\x80\x80\xaf", { bad } },
        { "surrogate", "\xed\xa0\x80", { bad } },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", { bad } },
        { "five-byte form", "\xf8\x88\x80\x80\x80", { bad, 0x80 } },
        { "six-byte form", "\xfc\x84\x80\x80\x80\xaf", { bad, 0x80, 0xaf } },
        { "cut short before a dot", "\xe2\x82.", { bad, '.' } },
        { "cut short at the end", "\xf0\x9f\x8e", { bad } },
        // Strict UTF-8 reads as before.
        { "two bytes", "\xc2\x80\xc3\xa9", { 0x80, 0xe9 } },
        { "three bytes", "\xe2\x82\xac", { 0x20ac } },
        { "last before the surrogates", "\xed\x9f\xbf", { 0xd7ff } },
        { "four bytes", "\xf0\x9f\x8e\xb5", { 0x1f3b5 } },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", { 0x10ffff } },
        { "ASCII", "a/b.wav", { 'a', '/', 'b', '.', 'w', 'a', 'v' } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.label);
        EXPECT_EQ (decodedSteps (testCase.bytes), testCase.characters);
    }
}

TEST (JuceUtf8Decode, AFormReadsAsItsAsciiBytesAndNoOtherAsciiCharacter)
{
    for (const auto& form : testSupport::byteForms())
    {
        SCOPED_TRACE (form.label);
        const auto characters = decodedSteps (form.bytes);
        EXPECT_EQ (asciiOf (characters), asciiOf (form.bytes));

        // The string's own search for a character sees the same.
        const auto text = testSupport::asJuceKeepsThem (form.bytes);
        EXPECT_FALSE (text.containsChar ('/'));
        EXPECT_FALSE (text.containsChar (0));
    }
}

TEST (JuceUtf8Decode, AFileOfSuchANameKeepsItsPath)
{
    const juce::File folder ("/music/set");

    for (const auto& form : testSupport::byteForms())
    {
        SCOPED_TRACE (form.label);
        const auto path = "/music/set/" + form.bytes;

        const juce::File fromPath (testSupport::asJuceKeepsThem (path));
        const auto child = folder.getChildFile (testSupport::asJuceKeepsThem (form.bytes));
        const auto inside = folder.getChildFile (testSupport::asJuceKeepsThem (form.bytes + "/inner.wav"));

        for (const auto* file : { &fromPath, &child })
        {
            EXPECT_EQ (bytesOf (file->getFullPathName()), path);
            EXPECT_EQ (bytesOf (file->getFileName()), form.bytes);
            EXPECT_EQ (file->getParentDirectory(), folder);
        }

        EXPECT_EQ (bytesOf (inside.getFullPathName()), path + "/inner.wav");
        EXPECT_EQ (inside.getParentDirectory(), fromPath);
        EXPECT_EQ (bytesOf (juce::File (testSupport::asJuceKeepsThem (path + "/inner.wav")).getFullPathName()),
                   path + "/inner.wav");
    }
}

TEST (JuceUtf8Decode, NamesThatDifferAfterSuchBytesDiffer)
{
    for (const auto& form : testSupport::byteForms())
    {
        SCOPED_TRACE (form.label);

        struct Pair
        {
            std::string first, second;
        };

        const std::vector<Pair> pairs {
            { form.bytes + " one.wav", form.bytes + " two.wav" },
            { "Drums.wav", "Drums.wav" + form.bytes },
            { "set " + form.bytes + ".krv", "set " + form.bytes + " old.krv" },
        };

        for (const auto& pair : pairs)
        {
            const auto a = testSupport::asJuceKeepsThem (pair.first);
            const auto b = testSupport::asJuceKeepsThem (pair.second);
            const auto bytesOrder = signOf (std::strcmp (pair.first.c_str(), pair.second.c_str()));

            EXPECT_FALSE (a == b) << pair.first << " | " << pair.second;
            EXPECT_TRUE (a != b);
            EXPECT_EQ (signOf (a.compare (b)), bytesOrder);
            EXPECT_EQ (signOf (b.compare (a)), -bytesOrder);
            EXPECT_NE (a.compareIgnoreCase (b), 0);
            EXPECT_NE (a.compareNatural (b), 0);
            EXPECT_NE (juce::File ("/music/" + a), juce::File ("/music/" + b));

            // A name equals itself made again from its bytes.
            EXPECT_EQ (a, testSupport::asJuceKeepsThem (pair.first));
            EXPECT_EQ (a.compare (testSupport::asJuceKeepsThem (pair.first)), 0);
        }
    }
}

// JUCE's directory listing leaves out a name equal to one it already holds.
TEST (JuceUtf8Decode, ADirectoryListingHoldsNamesThatDifferAfterSuchBytes)
{
    const std::vector<std::string> names {
        "Drums.wav",
        "Drums.wav\x80 old.wav",
        "Voil\xe0.wav",
        "Voil\xe0 2.wav",
        "\x80 set.krv",
        "\x80 Loop 120bpm take two.wav",
    };

    testSupport::ScopedByteNamedFolder temp ("juce-utf8-decode");

    for (const auto& name : names)
        std::ofstream (temp.path() + "/" + name) << "x";

    ASSERT_EQ (testSupport::namesInBytes (temp.path()).size(), names.size());

    juce::TimeSliceThread thread ("listing");
    thread.startThread();
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (temp.folder(), true, true);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! list.isStillLoading(); }, 60000));

    std::vector<std::string> listed;

    for (int i = 0; i < list.getNumFiles(); ++i)
    {
        EXPECT_EQ (list.getFile (i).getParentDirectory(), temp.folder());
        listed.push_back (bytesOf (list.getFile (i).getFileName()));
    }

    std::sort (listed.begin(), listed.end());
    EXPECT_EQ (listed, testSupport::namesInBytes (temp.path()));
    thread.stopThread (10000);
}
} // namespace juceUtf8DecodeTest
