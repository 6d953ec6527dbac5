// The JUCE this project compiles makes a juce::String of any bytes without
// writing past its buffer, and every copy and conversion of one gives back
// its bytes: names that are not strict UTF-8 reach JUCE's own code through
// directory listings and the command line before the program can look at
// them (cmake/juce/juce-utf8.patch).
#include "support/MessageLoop.h"
#include "support/ScopedArguments.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace
{
using testSupport::byteForms;
using ByteForm = testSupport::UnreadableForm;

std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

/** A folder holding one file of a form's name, made by its bytes. */
class ByteNamedFile
{
public:
    explicit ByteNamedFile (const ByteForm& form) : name (form.bytes)
    {
        std::ofstream (temp.path() + "/" + name) << "x";
        EXPECT_TRUE (std::filesystem::exists (temp.path() + "/" + name)) << form.label;
    }

    const juce::File& folder() const { return temp.folder(); }

    const std::string name;

private:
    testSupport::ScopedByteNamedFolder temp { "juce-utf8-copy" };
};

using juce::juce_wchar;

/** A character as the bytes the rule reads it from: U+DC80 to U+DCFF as the
    byte it escapes, any other as its UTF-8 form. Written here apart from
    JUCE's writer.
*/
std::string bytesOfCharacter (juce_wchar c)
{
    const auto u = (uint32_t) c;

    if (u >= 0xdc80 && u <= 0xdcff)
        return std::string (1, (char) (u - 0xdc00));

    if (u < 0x80)
        return std::string (1, (char) u);

    if (u < 0x800)
        return { (char) (0xc0 | (u >> 6)), (char) (0x80 | (u & 0x3f)) };

    if (u < 0x10000)
        return { (char) (0xe0 | (u >> 12)), (char) (0x80 | ((u >> 6) & 0x3f)), (char) (0x80 | (u & 0x3f)) };

    return { (char) (0xf0 | (u >> 18)), (char) (0x80 | ((u >> 12) & 0x3f)), (char) (0x80 | ((u >> 6) & 0x3f)),
             (char) (0x80 | (u & 0x3f)) };
}

/** The characters JUCE reads from bytes (checked against the rule in
    JuceUtf8DecodeTest), each with its bytes.
*/
std::vector<std::string> charactersOf (const std::string& bytes)
{
    std::vector<std::string> characters;

    for (juce::CharPointer_UTF8 p (bytes.c_str()); ! p.isEmpty();)
    {
        const auto* start = p.getAddress();
        p.getAndAdvance();
        characters.emplace_back (start, (const char*) p.getAddress());
    }

    return characters;
}

std::string withoutBytes (std::string bytes, const std::string& removed)
{
    bytes.erase (std::remove_if (bytes.begin(), bytes.end(), [&] (char b) { return removed.find (b) != std::string::npos; }),
                 bytes.end());
    return bytes;
}

std::string withBytesReplaced (std::string bytes, const std::string& from, char to)
{
    for (auto& b : bytes)
        if (from.find (b) != std::string::npos)
            b = to;

    return bytes;
}

/** Each character through a case mapping; a byte read alone has no case. */
std::string caseMapped (const std::string& bytes, juce_wchar (*map) (juce_wchar))
{
    std::string mapped;

    for (juce::CharPointer_UTF8 p (bytes.c_str()); ! p.isEmpty();)
        mapped += bytesOfCharacter (map (p.getAndAdvance()));

    return mapped;
}

/** File::createLegalFileName by its documented steps: the characters a file
    name may not hold go, and a name of more than 128 characters is cut to 128,
    keeping an extension that begins in its last 12.
*/
std::string legalFileName (const std::string& bytes)
{
    const auto characters = charactersOf (withoutBytes (bytes, "\"#@,;:<>*^|?\\/"));
    const auto count = (int) characters.size();
    std::vector<std::string> kept (characters);

    if (count > 128)
    {
        int lastDot = -1;

        for (int i = 0; i < count; ++i)
            if (characters[(size_t) i] == ".")
                lastDot = i;

        kept.assign (characters.begin(), characters.begin() + (lastDot > std::max (0, count - 12) ? 128 - (count - lastDot) : 128));

        if (lastDot > std::max (0, count - 12))
            kept.insert (kept.end(), characters.begin() + lastDot, characters.end());
    }

    std::string joined;

    for (const auto& c : kept)
        joined += c;

    return joined;
}

/** One of JUCE's ways of writing text a character at a time, and the bytes it
    must give for a text's bytes.
*/
struct Writer
{
    const char* label;
    std::function<juce::String (const juce::String&)> write;
    std::function<std::string (const std::string&)> expected;
};

std::string same (const std::string& bytes)
{
    return bytes;
}

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> all {
        { "toUTF32 and back", [] (const juce::String& s) { return juce::String (s.toUTF32()); }, same },
        { "toUTF16 and back", [] (const juce::String& s) { return juce::String (s.toUTF16()); }, same },
        { "toWideCharPointer and back", [] (const juce::String& s) { return juce::String (s.toWideCharPointer()); }, same },
        { "+= each character",
          [] (const juce::String& s) {
        juce::String built;

        for (auto p = s.getCharPointer(); ! p.isEmpty();)
            built += p.getAndAdvance();

        return built;
         },
          same },
        { "charToString of each character",
          [] (const juce::String& s) {
        juce::String built;

        for (auto p = s.getCharPointer(); ! p.isEmpty();)
            built << juce::String::charToString (p.getAndAdvance());

        return built;
         },
          same },
        { "append (text, number of characters)",
          [] (const juce::String& s) {
        juce::String built ("x");
        built.append (s, (size_t) s.length());
        return built;
         },
          [] (const std::string& b) { return "x" + b; } },
        { "replaceCharacter",
          [] (const juce::String& s) { return ("|" + s).replaceCharacter ('|', '_'); },
          [] (const std::string& b) { return withBytesReplaced ("|" + b, "|", '_'); } },
        { "replaceCharacters (a single-line text box's typed or pasted text)",
          [] (const juce::String& s) { return ("\r" + s + "\n").replaceCharacters ("\r\n", "  "); },
          [] (const std::string& b) { return withBytesReplaced ("\r" + b + "\n", "\r\n", ' '); } },
        { "toLowerCase", [] (const juce::String& s) { return s.toLowerCase(); },
          [] (const std::string& b) { return caseMapped (b, juce::CharacterFunctions::toLowerCase); } },
        { "toUpperCase", [] (const juce::String& s) { return s.toUpperCase(); },
          [] (const std::string& b) { return caseMapped (b, juce::CharacterFunctions::toUpperCase); } },
        { "removeCharacters",
          [] (const juce::String& s) { return (s + "|").removeCharacters ("|"); },
          [] (const std::string& b) { return withoutBytes (b, "|"); } },
        { "File::createLegalFileName", [] (const juce::String& s) { return juce::File::createLegalFileName (s); }, legalFileName },
        { "a JSON string written and parsed",
          [] (const juce::String& s) {
        return juce::JSON::parse (juce::JSON::toString (juce::var (juce::Array<juce::var> { s })))[0].toString();
         },
          same },
        { "an XmlElement attribute written and parsed",
          [] (const juce::String& s) {
        juce::XmlElement element ("name");
        element.setAttribute ("value", s);
        const auto parsed = juce::parseXML (element.toString());
        return parsed != nullptr ? parsed->getStringAttribute ("value") : juce::String ("(not parsed)");
         },
          same },
        };
    return all;
}

/** Every text of one and two bytes, and names that mix the forms. */
const std::vector<std::string>& shortAndNamedTexts()
{
    static const auto texts = [] {
        std::vector<std::string> all;

        for (int a = 1; a < 256; ++a)
        {
            all.push_back (std::string (1, (char) a));

            for (int b = 1; b < 256; ++b)
                all.push_back ({ (char) a, (char) b });
        }

        for (const auto* name : { "Caf\xe9 Loop.wav", "Voil\xe0.wav", "\xc0\xe9\xff\xfe.krv", "\x80.wav", "\xed\xb2\x80.wav",
                                  "\xed\xb2\x80\x80", "a\x80\x62\x63\x64.wav", "\xc3\xa9\x80\xe2\x82\xac\xff\xf0\x9f\x8e\xb5\xe2\x82 mix",
                                  "\xc3\xc3\xa9\xa9", "\xe2\x82\xe2\x82\xac\xac", "\xf0\x9f\x8e\xed\xa0\x80\xf4\x90\x80\x80" })
            all.push_back (name);

        for (const auto& form : byteForms())
            all.push_back (form.bytes);

        return all;
    }();
    return texts;
}

std::string hexOf (const std::string& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString();
}

/** A buffer of exactly size bytes on the heap: the sanitizer tree reports a
    write past it.
*/
template <typename Unit>
std::unique_ptr<Unit[]> heapBytes (size_t size)
{
    EXPECT_EQ (size % sizeof (Unit), 0u);
    return std::make_unique<Unit[]> (size / sizeof (Unit));
}
} // namespace

//==============================================================================
TEST (JuceUtf8Copy, AStringOfAnyBytesHoldsThemAsTheyAre)
{
    for (const auto& form : byteForms())
    {
        SCOPED_TRACE (form.label);
        const auto* bytes = form.bytes.c_str();
        const auto size = form.bytes.size();

        const juce::String fromPointer { juce::CharPointer_UTF8 (bytes) };
        const auto fromUtf8 = juce::String::fromUTF8 (bytes);
        const auto fromUtf8Sized = juce::String::fromUTF8 (bytes, (int) size);

        for (const auto* made : { &fromPointer, &fromUtf8, &fromUtf8Sized })
        {
            EXPECT_EQ (bytesOf (*made), form.bytes);
            EXPECT_EQ (made->getNumBytesAsUTF8(), size);
        }

        // Matching a wildcard steps through it, as the file browser's filter does.
        const auto isWav = size >= 4 && form.bytes.compare (size - 4, 4, ".wav") == 0;
        EXPECT_EQ (fromPointer.matchesWildcard ("*.wav", true), isWav);

        // The copies JUCE makes of it on its way: a path joined to it, a
        // string appended to it, the bytes a stream writes.
        const auto joined = juce::String ("/music/") + fromPointer;
        EXPECT_EQ (bytesOf (joined), "/music/" + form.bytes);

        auto appended = fromPointer;
        appended.appendCharPointer (juce::CharPointer_UTF8 (bytes));
        EXPECT_EQ (bytesOf (appended), form.bytes + form.bytes);

        juce::MemoryOutputStream stream;
        stream << fromPointer;
        EXPECT_EQ (std::string (static_cast<const char*> (stream.getData()), stream.getDataSize()), form.bytes);
    }
}

// Each writer reads a character and writes it again: a byte read alone
// (U+DC00 + the byte) is written as that byte, so that "\x80" never comes
// back as "\xed\xb2\x80", a name of a file of its own.
TEST (JuceUtf8Copy, EveryWriterOfCharactersGivesBackTheBytesOfEveryText)
{
    for (const auto& writer : writers())
    {
        SCOPED_TRACE (writer.label);
        int faults = 0;

        for (const auto& bytes : shortAndNamedTexts())
        {
            const auto written = bytesOf (writer.write (testSupport::asJuceKeepsThem (bytes)));
            const auto expected = writer.expected (bytes);

            if (written != expected && ++faults <= 5)
                ADD_FAILURE() << hexOf (bytes) << " gives " << hexOf (written) << ", not " << hexOf (expected);
        }

        EXPECT_EQ (faults, 0);
    }
}

// A folder holds a file named by a lone 0x80 and one named by the three bytes
// JUCE once wrote for it: each writer's copy of the first name opens the first.
TEST (JuceUtf8Copy, EveryWriterOfANameOpensTheFileItNames)
{
    testSupport::ScopedByteNamedFolder temp ("juce-utf8-writers");
    const std::string lone = "\x80.wav", written = "\xed\xb2\x80.wav";
    std::ofstream (temp.path() + "/" + lone) << "lone byte";
    std::ofstream (temp.path() + "/" + written) << "three bytes";

    for (const auto& writer : writers())
    {
        if (writer.expected (lone) != lone)
            continue;

        SCOPED_TRACE (writer.label);
        const auto name = writer.write (testSupport::asJuceKeepsThem (lone));
        EXPECT_EQ (temp.folder().getChildFile (name).loadFileAsString(), "lone byte");
        EXPECT_EQ (temp.child (written).loadFileAsString(), "three bytes");
    }
}

// A count is what the matching copy writes: a copy into a heap buffer of
// exactly the counted size writes exactly the text, and the stream of a var
// holds all of it.
TEST (JuceUtf8Copy, ACopyIntoABufferOfTheCountedSizeWritesExactlyTheText)
{
    int faults = 0;
    const auto fault = [&faults] (const std::string& bytes, const char* what) {
        if (++faults <= 10)
            ADD_FAILURE() << hexOf (bytes) << ": " << what;
    };

    for (const auto& bytes : shortAndNamedTexts())
    {
        const auto text = testSupport::asJuceKeepsThem (bytes);

        const auto utf8Size = text.getNumBytesAsUTF8() + 1;
        const auto utf8 = heapBytes<char> (utf8Size);

        if (text.copyToUTF8 (utf8.get(), utf8Size) != utf8Size || std::memcmp (utf8.get(), bytes.c_str(), bytes.size() + 1) != 0)
            fault (bytes, "copyToUTF8 into its count");

        const auto utf16Size = juce::CharPointer_UTF16::getBytesRequiredFor (text.getCharPointer()) + sizeof (juce::CharPointer_UTF16::CharType);
        const auto utf16 = heapBytes<juce::CharPointer_UTF16::CharType> (utf16Size);
        text.copyToUTF16 (utf16.get(), utf16Size);

        if (bytesOf (juce::String (juce::CharPointer_UTF16 (utf16.get()))) != bytes)
            fault (bytes, "copyToUTF16 into its count and back");

        const auto utf32Size = juce::CharPointer_UTF32::getBytesRequiredFor (text.getCharPointer()) + sizeof (juce::CharPointer_UTF32::CharType);
        const auto utf32 = heapBytes<juce::CharPointer_UTF32::CharType> (utf32Size);
        text.copyToUTF32 (utf32.get(), utf32Size);

        // And back into a buffer of the count of UTF-8 bytes for those characters.
        const auto backSize = juce::CharPointer_UTF8::getBytesRequiredFor (juce::CharPointer_UTF32 (utf32.get())) + 1;
        const auto back = heapBytes<char> (backSize);
        juce::CharPointer_UTF8 backWriter (back.get());

        if (backSize != utf8Size || backWriter.writeWithDestByteLimit (juce::CharPointer_UTF32 (utf32.get()), backSize) != backSize
            || std::memcmp (back.get(), bytes.c_str(), bytes.size() + 1) != 0)
            fault (bytes, "copyToUTF32 into its count and back into the count of its UTF-8");

        juce::MemoryOutputStream out;
        juce::var (text).writeToStream (out);
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);

        if (bytesOf (juce::var::readFromStream (in).toString()) != bytes)
            fault (bytes, "var::writeToStream and readFromStream");
    }

    EXPECT_EQ (faults, 0);
}

// JUCE's WAV writer sizes the BWAV chunk by the coding history's count and
// copies the history into it without a limit.
TEST (JuceUtf8Copy, AWavFileKeepsACodingHistoryOfAnyBytes)
{
    for (const auto& history : { std::string ("A=PCM,F=44100,W=16,M=mono,T=Caf\xe9 \x80\x80\x80\x80\xff\xfe\xc3\r\n"),
                                 std::string (200, '\x80'), std::string ("A=PCM,T=\xed\xb2\x80 \x80\r\n") })
    {
        SCOPED_TRACE (hexOf (history));
        juce::WavAudioFormat wav;
        juce::MemoryBlock file;
        {
            auto metadata = juce::WavAudioFormat::createBWAVMetadata ("take", "korvani", "ref", juce::Time (2024, 0, 1, 12, 0), 0,
                                                                      testSupport::asJuceKeepsThem (history));
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (file, false), 44100.0,
                                                                                  1, 16, metadata, 0));
            ASSERT_NE (writer, nullptr);
            juce::AudioBuffer<float> silence (1, 64);
            silence.clear();
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (silence, 0, 64));
        }

        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (file, false), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 64);
        EXPECT_EQ (hexOf (bytesOf (reader->metadataValues[juce::WavAudioFormat::bwavCodingHistory])), hexOf (history));
        EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavDescription], "take");
    }
}

TEST (JuceUtf8Copy, TheDirectoryListingOfTheFileBrowserHoldsEachName)
{
    juce::TimeSliceThread thread ("listing");
    thread.startThread();

    for (const auto& form : byteForms())
    {
        SCOPED_TRACE (form.label);
        const ByteNamedFile file (form);
        juce::DirectoryContentsList list (nullptr, thread);
        // A name that begins with "." is hidden, as any such name is.
        list.setIgnoresHiddenFiles (false);
        list.setDirectory (file.folder(), true, true);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! list.isStillLoading(); }, 60000));

        ASSERT_EQ (list.getNumFiles(), 1);
        EXPECT_EQ (list.getFile (0).getParentDirectory(), file.folder());
        EXPECT_EQ (bytesOf (list.getFile (0).getFileName()), file.name);
        EXPECT_EQ (bytesOf (list.getFile (0).getFullPathName()), bytesOf (file.folder().getFullPathName()) + "/" + file.name);
    }

    thread.stopThread (10000);
}

TEST (JuceUtf8Copy, TheFileBrowserShowsAndHandsOverSuchAName)
{
    for (const auto& form : byteForms())
    {
        // The browser hides a name that begins with ".", as any such name.
        if (form.bytes[0] == '.')
            continue;

        SCOPED_TRACE (form.label);
        const ByteNamedFile file (form);
        // "*.wav" first: matching it steps through every name.
        juce::WildcardFileFilter filter ("*.wav;*", "*", "Audio");
        juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                            file.folder(), &filter, nullptr);
        browser.setSize (600, 400);

        // The list is read on the browser's own thread; its row then paints.
        auto* list = dynamic_cast<juce::ListBox*> (browser.getDisplayComponent());
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return list->getModel() != nullptr && list->getModel()->getNumRows() == 1; }, 60000));

        const auto image = browser.createComponentSnapshot (browser.getLocalBounds());
        EXPECT_EQ (image.getWidth(), 600);

        // Choosing the row hands over the file the row names: the name's
        // text box holds copies of its bytes, whole characters of them (no
        // byte of the name reads as "/" or its end). What is not strict UTF-8
        // the program then refuses.
        list->selectRow (0);
        ASSERT_EQ (browser.getNumSelectedFiles(), 1);
        const auto chosen = browser.getSelectedFile (0);
        EXPECT_EQ (chosen.getParentDirectory(), file.folder()) << bytesOf (chosen.getFullPathName());
        EXPECT_EQ (bytesOf (chosen.getFileName()), file.name);
    }
}

TEST (JuceUtf8Copy, TheCommandLineHoldsEveryArgument)
{
    std::vector<std::string> arguments { "/usr/bin/korvani" };

    for (const auto& form : byteForms())
        arguments.push_back ("/home/musician/Documents/" + form.bytes);

    const testSupport::ScopedArguments scoped (arguments);
    const auto parameters = juce::JUCEApplicationBase::getCommandLineParameterArray();
    ASSERT_EQ (parameters.size(), (int) byteForms().size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE (byteForms()[(size_t) i].label);
        EXPECT_EQ (bytesOf (parameters[i]), arguments[(size_t) i + 1]);
    }

    // The one line the application's initialise() gets: an argument with a
    // space is quoted, and the bytes stay as they are.
    const auto line = bytesOf (juce::JUCEApplicationBase::getCommandLineParameters());

    for (const auto& form : byteForms())
    {
        const auto path = "/home/musician/Documents/" + form.bytes;
        const auto expected = path.find (' ') != std::string::npos ? "\"" + path + "\"" : path;
        EXPECT_NE (line.find (expected), std::string::npos) << form.label;
    }
}
