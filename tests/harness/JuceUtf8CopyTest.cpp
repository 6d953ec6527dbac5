// The JUCE this project compiles makes a juce::String of any bytes without
// writing past its buffer: names that are not strict UTF-8 reach JUCE's own
// code through directory listings and the command line before the program
// can look at them (cmake/KorvaniJucePatch.cmake).
#include "support/MessageLoop.h"
#include "support/ScopedArguments.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace
{
struct ByteForm
{
    const char* label;
    std::string name;
};

/** The names of the forms that wrote past JUCE's buffer, of three that
    never did and must stay as they are, and of names that end inside a
    character.
*/
std::vector<ByteForm> byteForms()
{
    return {
        { "lone continuation byte", "\x80 Loop 120bpm take two.wav" },
        { "over-long form sixteen times", testSupport::overLongBytes() + " Loop.wav" },
        { "five-byte form", "\xf8\x88\x80\x80\x80 Loop.wav" },
        { "255 bytes starting with 0x80", "\x80" + std::string (250, 'a') + ".wav" },
        { "Latin-1", "Caf\xe9 Loop.wav" },
        { "truncated form", "\xe2\x82 Loop.wav" },
        { "surrogate", "\xed\xa0\x80 Loop.wav" },
        // A character cut short at the end of a name: stepping over it went
        // past the terminating null.
        { "Latin-1 accent at the end", "Caf\xe9" },
        { "cut inside a character at the end", "Loop \xe2\x82" },
        { "lead byte of four at the end", "Loop\xf0" },
    };
}

std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

/** A folder holding one file of a form's name, made by its bytes. JUCE
    compares names by their decoded characters, and a lone continuation byte
    decodes as the end of a name: two such names in one folder would be one
    entry of its listing.
*/
class ByteNamedFile
{
public:
    explicit ByteNamedFile (const ByteForm& form) : name (form.name)
    {
        std::ofstream (temp.path() + "/" + name) << "x";
        EXPECT_TRUE (std::filesystem::exists (temp.path() + "/" + name)) << form.label;
    }

    const juce::File& folder() const { return temp.folder(); }

    const std::string name;

private:
    testSupport::ScopedByteNamedFolder temp { "juce-utf8-copy" };
};
} // namespace

//==============================================================================
TEST (JuceUtf8Copy, AStringOfAnyBytesHoldsThemAsTheyAre)
{
    for (const auto& form : byteForms())
    {
        SCOPED_TRACE (form.label);
        const auto* bytes = form.name.c_str();
        const auto size = form.name.size();

        const juce::String fromPointer { juce::CharPointer_UTF8 (bytes) };
        const auto fromUtf8 = juce::String::fromUTF8 (bytes);
        const auto fromUtf8Sized = juce::String::fromUTF8 (bytes, (int) size);

        for (const auto* made : { &fromPointer, &fromUtf8, &fromUtf8Sized })
        {
            EXPECT_EQ (bytesOf (*made), form.name);
            EXPECT_EQ (made->getNumBytesAsUTF8(), size);
        }

        // Matching a wildcard steps through it, as the file browser's filter does.
        const auto isWav = size >= 4 && form.name.compare (size - 4, 4, ".wav") == 0;
        EXPECT_EQ (fromPointer.matchesWildcard ("*.wav", true), isWav);

        // The copies JUCE makes of it on its way: a path joined to it, a
        // string appended to it, the bytes a stream writes.
        const auto joined = juce::String ("/music/") + fromPointer;
        EXPECT_EQ (bytesOf (joined), "/music/" + form.name);

        auto appended = fromPointer;
        appended.appendCharPointer (juce::CharPointer_UTF8 (bytes));
        EXPECT_EQ (bytesOf (appended), form.name + form.name);

        juce::MemoryOutputStream stream;
        stream << fromPointer;
        EXPECT_EQ (std::string (static_cast<const char*> (stream.getData()), stream.getDataSize()), form.name);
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

        // Choosing the row hands over the name as the browser shows it (its
        // characters as JUCE decodes them, written again): a file of the
        // folder, or the folder itself when nothing of the name shows. What
        // is not strict UTF-8 the program then refuses.
        list->selectRow (0);
        ASSERT_EQ (browser.getNumSelectedFiles(), 1);
        const auto chosen = browser.getSelectedFile (0);
        EXPECT_TRUE (chosen == file.folder() || chosen.getParentDirectory() == file.folder()) << bytesOf (chosen.getFullPathName());
    }
}

TEST (JuceUtf8Copy, TheCommandLineHoldsEveryArgument)
{
    std::vector<std::string> arguments { "/usr/bin/korvani" };

    for (const auto& form : byteForms())
        arguments.push_back ("/home/musician/Documents/" + form.name);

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
        const auto path = "/home/musician/Documents/" + form.name;
        const auto expected = path.find (' ') != std::string::npos ? "\"" + path + "\"" : path;
        EXPECT_NE (line.find (expected), std::string::npos) << form.label;
    }
}
