// Names from outside, read by the JUCE this project compiles: a name that is
// not strict UTF-8 keeps its path, never reads as its own folder, and never
// reads as the same text as another name, a strict one above all, so that no
// listing leaves a file out and no chooser hands back another file
// (cmake/juce/juce-utf8.patch).
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace juceUtf8NamesTest
{
namespace
{
std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

int signOf (int value)
{
    return (value > 0) - (value < 0);
}

struct Name
{
    std::string bytes;
};

/** Names that differ only where one of them is not strict UTF-8: a Latin-1
    name and its UTF-8 twin, and over-long forms beside a valid name holding
    the replacement character that a reading by U+FFFD would give them all.
*/
const std::vector<Name>& twinNames()
{
    static const std::vector<Name> names {
        { "Caf\xe0.krv" },
        { "Caf\xc3\xa0.krv" },
        { "a\xc0\xae.wav" },
        { "a\xc0\xaf.wav" },
        { "a\xef\xbf\xbd.wav" },
    };
    return names;
}

/** The names of a listing of folder, as bytes, sorted. */
std::vector<std::string> listedNames (const juce::File& folder)
{
    juce::TimeSliceThread thread ("listing");
    thread.startThread();
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (folder, true, true);
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! list.isStillLoading(); }, 60000));

    std::vector<std::string> listed;

    for (int i = 0; i < list.getNumFiles(); ++i)
    {
        EXPECT_EQ (list.getFile (i).getParentDirectory(), folder);
        listed.push_back (bytesOf (list.getFile (i).getFileName()));
    }

    thread.stopThread (10000);
    std::sort (listed.begin(), listed.end());
    return listed;
}

juce::TextEditor* fileNameBoxOf (juce::Component& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;

    return nullptr;
}
} // namespace

//==============================================================================
TEST (JuceUtf8Names, AFileOfSuchANameKeepsItsPathAndIsNotItsFolder)
{
    const juce::File folder ("/music/set");
    auto forms = testSupport::byteForms();
    // Names made only of continuation bytes ("°", "±", "©" in Latin-1) once
    // read as the folder itself: the trailing separator was stripped with them.
    forms.push_back ({ "one continuation byte", "\xb0" });
    forms.push_back ({ "two continuation bytes", "\xb1\xa9" });
    forms.push_back ({ "three continuation bytes", "\xa9\xb0\xb1" });
    forms.push_back ({ "a continuation byte after an extension", "x.wav\x80" });

    for (const auto& form : forms)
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
            EXPECT_NE (*file, folder);

            const auto endsInWav = form.bytes.size() >= 4 && form.bytes.compare (form.bytes.size() - 4, 4, ".wav") == 0;
            EXPECT_EQ (file->hasFileExtension (".wav"), endsInWav);
            EXPECT_EQ (file->hasFileExtension ("wav;aif"), endsInWav);
        }

        EXPECT_EQ (bytesOf (inside.getFullPathName()), path + "/inner.wav");
        EXPECT_EQ (inside.getParentDirectory(), fromPath);
    }
}

TEST (JuceUtf8Names, NamesThatDifferAfterSuchBytesDiffer)
{
    for (const auto& form : testSupport::byteForms())
    {
        SCOPED_TRACE (form.label);

        const std::vector<std::pair<std::string, std::string>> pairs {
            { form.bytes + " one.wav", form.bytes + " two.wav" },
            { "Drums.wav", "Drums.wav" + form.bytes },
            { "set " + form.bytes + ".krv", "set " + form.bytes + " old.krv" },
        };

        for (const auto& [first, second] : pairs)
        {
            const auto a = testSupport::asJuceKeepsThem (first);
            const auto b = testSupport::asJuceKeepsThem (second);

            EXPECT_FALSE (a == b) << first << " | " << second;
            EXPECT_NE (signOf (a.compare (b)), 0);
            EXPECT_EQ (signOf (b.compare (a)), -signOf (a.compare (b)));
            EXPECT_NE (a.compareIgnoreCase (b), 0);
            EXPECT_NE (a.compareNatural (b), 0);
            EXPECT_NE (juce::File ("/music/" + a), juce::File ("/music/" + b));
            EXPECT_EQ (a, testSupport::asJuceKeepsThem (first));
        }
    }
}

TEST (JuceUtf8Names, ANameThatIsNotStrictUtf8NeverReadsAsAnotherName)
{
    const auto& names = twinNames();

    for (size_t i = 0; i < names.size(); ++i)
    {
        for (size_t j = i + 1; j < names.size(); ++j)
        {
            SCOPED_TRACE (names[i].bytes + " | " + names[j].bytes);
            const auto a = testSupport::asJuceKeepsThem (names[i].bytes);
            const auto b = testSupport::asJuceKeepsThem (names[j].bytes);

            EXPECT_NE (a, b);
            EXPECT_NE (a.compare (b), 0);
            EXPECT_NE (a.compareIgnoreCase (b), 0);
            EXPECT_NE (a.compareNatural (b), 0);
            EXPECT_NE (a.hashCode64(), b.hashCode64());
            EXPECT_NE (juce::File ("/music/" + a), juce::File ("/music/" + b));
        }
    }

    // What JUCE writes back for such a name a character at a time (a text
    // box's text, a chooser's answer) is the name again, so it names its own
    // file and none of the others.
    for (const auto& name : names)
    {
        const auto written = bytesOf (juce::String (testSupport::asJuceKeepsThem (name.bytes).toUTF32()));
        EXPECT_EQ (written, name.bytes);

        for (const auto& other : names)
            if (&other != &name)
                EXPECT_NE (written, other.bytes) << name.bytes << " written back names " << other.bytes;
    }
}

// JUCE's directory listing leaves out a name equal to one it already holds.
TEST (JuceUtf8Names, ADirectoryListingHoldsEveryName)
{
    std::vector<std::string> names;

    for (const auto& name : twinNames())
        names.push_back (name.bytes);

    for (const auto* name : { "Drums.wav", "Drums.wav\x80 old.wav", "Voil\xe0.wav", "Voil\xc3\xa0.wav", "Voil\xe0 2.wav",
                              "\x80 set.krv", "\x80 Loop 120bpm take two.wav", "\xb0" })
        names.push_back (name);

    testSupport::ScopedByteNamedFolder temp ("juce-utf8-names");

    for (const auto& name : names)
        std::ofstream (temp.path() + "/" + name) << "x";

    ASSERT_EQ (testSupport::namesInBytes (temp.path()).size(), names.size());
    EXPECT_EQ (listedNames (temp.folder()), testSupport::namesInBytes (temp.path()));
}

// A person clicks each row of JUCE's file browser in turn: the row of the
// Latin-1 name never hands back its UTF-8 twin, which has a row of its own.
// (The program then refuses the Latin-1 name, as any that is not strict UTF-8.)
TEST (JuceUtf8Names, ChoosingTheRowOfALatin1NameInTheFileBrowserNeverGivesItsUtf8Twin)
{
    testSupport::ScopedByteNamedFolder temp ("juce-utf8-browser");
    const std::string latin1 = "Caf\xe0.krv", twin = "Caf\xc3\xa0.krv";
    std::ofstream (temp.path() + "/" + latin1) << "one box";
    std::ofstream (temp.path() + "/" + twin) << "six boxes";

    juce::WildcardFileFilter filter ("*.krv", "*", "Projects");
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        temp.folder(), &filter, nullptr);
    browser.setSize (600, 400);

    auto* list = dynamic_cast<juce::ListBox*> (browser.getDisplayComponent());
    auto* nameBox = fileNameBoxOf (browser);
    ASSERT_NE (list, nullptr);
    ASSERT_NE (nameBox, nullptr);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return list->getModel() != nullptr && list->getModel()->getNumRows() == 2; }, 60000))
        << "the browser lists " << (list->getModel() != nullptr ? list->getModel()->getNumRows() : 0) << " rows for two files";
    list->updateContent();

    int latin1Rows = 0, twinRows = 0;

    for (int row = 0; row < 2; ++row)
    {
        auto* rowComponent = list->getComponentForRowNumber (row);
        ASSERT_NE (rowComponent, nullptr);
        testSupport::MouseDriver (*rowComponent).click (rowComponent->getLocalBounds().getCentre().toFloat());
        ASSERT_TRUE (list->isRowSelected (row));
        ASSERT_EQ (browser.getNumSelectedFiles(), 1);

        // The row hands back the file it names, never the other one.
        const auto shown = bytesOf (nameBox->getText());
        const auto chosen = browser.getSelectedFile (0);
        EXPECT_EQ (chosen.getParentDirectory(), temp.folder());
        EXPECT_EQ (bytesOf (chosen.getFileName()), shown);

        if (shown == latin1)
        {
            ++latin1Rows;
            EXPECT_EQ (chosen.loadFileAsString(), "one box");
        }
        else if (shown == twin)
        {
            ++twinRows;
            EXPECT_EQ (chosen.loadFileAsString(), "six boxes");
        }
        else
        {
            ADD_FAILURE() << "a row shows " << shown;
        }
    }

    EXPECT_EQ (latin1Rows, 1);
    EXPECT_EQ (twinRows, 1);
}
} // namespace juceUtf8NamesTest
