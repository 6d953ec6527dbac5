/*
 * Checks which file names count as loadable audio. The extension is compared at the very end of
 * the name and in any case, both for text paths and for raw bytes that need not be UTF-8, and the
 * list of extensions also yields the file chooser patterns.
 */
#include "engine/samples/AudioFormats.h"

#include <gtest/gtest.h>

namespace
{
TEST (AudioFormatsLoadable, ExtensionsMatchInAnyCaseAtTheEndOnly)
{
    const struct
    {
        const char* path;
        bool expected;
    } cases[] = {
        { "/x/a.wav", true },
        { "/x/A.WAV", true },
        { "/x/a.aif", true },
        { "/x/a.Aiff", true },
        { "/x/a.mp3", true },
        { "/x/a.ogg", true },
        { "/x/a.CaF", true },
        { "a.wav", true },
        { ".wav", true }, // only the extension
        { "/x/a.flac", false },
        { "/x/a.wav.txt", false },
        { "/x/a.wa", false },
        { "/x/wav", false },
        { "/x/a.aiff ", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AudioFormats::hasLoadableExtension (c.path), c.expected) << c.path;
}

TEST (AudioFormatsLoadable, TheExtensionOfANamesBytesIsFoundWithoutReadingItAsText)
{
    const struct
    {
        // A view with its own length, so a name may contain a zero byte.
        std::string_view name;
        std::string_view expected;
    } cases[] = {
        { "kick.WAV", ".wav" },
        { "pad.aiff", ".aiff" },
        { "a\xc0\xaf.Mp3", ".mp3" }, // an over-long "/" before it: not UTF-8
        { "\xff\xfe.ogg", ".ogg" },
        { "a.ogg\xff", "" },
        { std::string_view ("a\0.caf", 6), ".caf" }, // a byte string, not a C string
        { "a.flac", "" },
        { "", "" },
    };

    // Prints the length, as the bytes may not be printable text.
    for (const auto& c : cases)
        EXPECT_EQ (AudioFormats::loadableExtensionOf (c.name), c.expected) << c.name.size();
}

TEST (AudioFormatsLoadable, PatternsListEveryExtensionInOrder)
{
    // Spelled out in full, so adding or reordering an extension means changing this line too.
    EXPECT_EQ (AudioFormats::loadablePatterns(), "*.wav;*.aif;*.aiff;*.mp3;*.ogg;*.caf");

    for (const auto extension : AudioFormats::loadableExtensions)
    {
        // A string_view need not end in a zero, so the length is passed.
        const juce::String text (extension.data(), extension.size());
        EXPECT_TRUE (AudioFormats::hasLoadableExtension ("/x/a" + text.toUpperCase())) << text;
    }
}
} // namespace
