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
