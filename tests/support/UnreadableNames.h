#pragma once

#include "support/ScopedTempFolder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testSupport
{
/** A name part no strict UTF-8 reader takes: e0 8c 8c (an over-long form)
    sixteen times. JUCE keeps such bytes in a juce::String as they are (its
    copies of them wrote past their buffers until the build patched JUCE).
*/
inline std::string overLongBytes()
{
    std::string bytes;

    for (int i = 0; i < 16; ++i)
        bytes += "\xe0\x8c\x8c";

    return bytes;
}

/** The string JUCE makes of bytes it does not check (a directory listing,
    an X11 drop): the bytes kept as they are.
*/
inline juce::String asJuceKeepsThem (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

/** One way of writing a name that no strict UTF-8 reader takes. */
struct UnreadableForm
{
    const char* label;
    std::string bytes;
};

/** The forms a chooser can hand over as they are (a native chooser) or as
    JUCE writes them again: a lone continuation byte (Windows-1252's euro
    sign), an over-long form, a five-byte form and a surrogate.
*/
inline std::vector<UnreadableForm> unreadableForms()
{
    return {
        { "lone continuation byte", "\x80 Loop 120bpm take two" },
        { "over-long form", overLongBytes() },
        { "five-byte form", "\xf8\x88\x80\x80\x80 Loop" },
        { "surrogate", "\xed\xa0\x80 Loop" },
    };
}

/** Whole names that are not strict UTF-8, one per way JUCE's own code has
    mishandled such bytes: forms whose copy wrote past JUCE's buffer, three
    that never did, names that end inside a character, and bytes JUCE once
    decoded as ".", "/" or the end of the text (a lone 0xae or 0xaf, or an
    over-long "." or "/"), so that a name could read as another path.
*/
inline std::vector<UnreadableForm> byteForms()
{
    return {
        { "lone continuation byte", "\x80 Loop 120bpm take two.wav" },
        { "over-long form sixteen times", overLongBytes() + " Loop.wav" },
        { "five-byte form", "\xf8\x88\x80\x80\x80 Loop.wav" },
        { "255 bytes starting with 0x80", "\x80" + std::string (250, 'a') + ".wav" },
        { "Latin-1", "Caf\xe9 Loop.wav" },
        { "truncated form", "\xe2\x82 Loop.wav" },
        { "surrogate", "\xed\xa0\x80 Loop.wav" },
        { "Latin-1 accent at the end", "Caf\xe9" },
        { "cut inside a character at the end", "Loop \xe2\x82" },
        { "lead byte of four at the end", "Loop\xf0" },
        { "lone 0xae", "Loop\xaeone.wav" },
        { "lone 0xaf", "Drums\xafkick.wav" },
        // Apart: a hex escape goes on through every hex digit ("b").
        { "0xae 0xaf", std::string ("a\xae\xaf") + "b.wav" },
        { "dot and 0xaf", "x.\xafy.wav" },
        { "dots and 0xaf twice", "..\xaf..\xafkick.wav" },
        { "c0 ae", "\xc0\xae\xc0\xaekick.wav" },
        { "c0 af", "..\xc0\xafkick.wav" },
        { "e0 80 ae", "Loop\xe0\x80\xaewav" },
    };
}

/** The names in the folder at path, as bytes, sorted. */
inline std::vector<std::string> namesInBytes (const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;

    for (const auto& entry : std::filesystem::directory_iterator (path, error))
        names.push_back (entry.path().filename().string());

    std::sort (names.begin(), names.end());
    return names;
}

/** A ScopedTempFolder that is emptied by the bytes of its names first:
    JUCE's recursive delete would make strings of them.
*/
class ScopedByteNamedFolder
{
public:
    explicit ScopedByteNamedFolder (const juce::String& name) : temp (name) {}

    ~ScopedByteNamedFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path(), ignored);
    }

    /** The folder's path in bytes. */
    std::string path() const { return temp.folder.getFullPathName().toStdString(); }

    const juce::File& folder() const { return temp.folder; }

    /** The file at name's bytes in this folder, as JUCE makes it from a
        listing or a chooser: the bytes kept as they are.
    */
    juce::File child (const std::string& name) const { return juce::File (asJuceKeepsThem (path() + "/" + name)); }

private:
    ScopedTempFolder temp;

    JUCE_DECLARE_NON_COPYABLE (ScopedByteNamedFolder)
};

/** One answer a chooser may give a box editor's open, with what the editor
    must make of it.
*/
struct UnreadableChoice
{
    const char* label;
    bool folder; ///< the folder button's chooser, not the file button's
    juce::Array<juce::File> answer;
    bool sourceLoaded; ///< the readable file among the answer ends up in the box
    const char* message; ///< the "Files Skipped" alert's text
};

/** The answers that hold names of one unreadable form, made in odd as copies
    of source: a file of that name, the same beside source and a file inside
    a folder of that name, and that folder. Empty when they cannot be made.
*/
inline std::vector<UnreadableChoice> unreadableChoices (const ScopedByteNamedFolder& odd, const std::string& bytes,
                                                        const juce::File& source)
{
    const auto folderBytes = odd.path() + "/" + bytes;
    const auto sourceBytes = source.getFullPathName().toStdString();
    std::error_code failed;

    if (! std::filesystem::create_directory (folderBytes, failed)
        || ! std::filesystem::copy_file (sourceBytes, folderBytes + ".wav", failed)
        || ! std::filesystem::copy_file (sourceBytes, folderBytes + "/Inner.wav", failed))
        return {};

    const auto file = odd.child (bytes + ".wav");
    const auto inFolder = odd.child (bytes + "/Inner.wav");

    return {
        { "a file", false, { file }, false, "1 file with an unreadable name was skipped." },
        { "two beside a readable one", false, { file, source, inFolder }, true, "2 files with unreadable names were skipped." },
        { "a folder", true, { odd.child (bytes) }, false, "1 folder with an unreadable name was skipped (1 audio file in it)." },
    };
}
} // namespace testSupport
