// What the saved-beats file holds beyond the library's caps is never lost
// without a word: the whole file is kept as a copy and the user is told.
#include "engine/players/BeatLibrary.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "support/JsonHelpers.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace beatLibraryBeyondCapsTest
{
namespace
{
namespace ids = projectIdentifiers;

using testSupport::parseJson;

std::string bytesOf (const juce::File& file)
{
    // The result of the load is not looked at, so a file that is missing or empty reads as an
    // empty string. The size is passed along with the data, so a zero byte would not cut the text
    // short.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.isEmpty() ? std::string() : std::string ((const char*) bytes.getData(), bytes.getSize());
}

/** A fresh application-data folder per test. */
class BeatLibraryBeyondCaps : public ::testing::Test
{
protected:
    // The folder has to be declared before the variable, whose value is the folder's path. Members
    // are destroyed in reverse order, so the variable goes before the folder it names.
    testSupport::ScopedTempFolder configHome { "korvani-beat-library-caps" };
    testSupport::ScopedEnvironmentVariable xdgConfigHome { "XDG_CONFIG_HOME", configHome.folder.getFullPathName().toStdString() };

    juce::File userBeatsFile() const { return configHome.folder.getChildFile ("Korvani/userbeats.json"); }

    /** A program start in the folder. */
    struct Start
    {
        Start() : library (context) {}

        // The library is built from the context, so the context must be declared first. It then
        // also outlives the library.
        Context context;
        BeatLibrary library;
    };

    juce::StringArray filesNextToUserBeats() const
    {
        juce::StringArray names;

        for (const auto& file : userBeatsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        // The order in which a folder lists its files is not fixed, so the names are sorted, with
        // upper and lower case told apart.
        names.sort (false);
        return names;
    }

    void writeUserBeats (const std::string& text) const
    {
        // A failed ASSERT leaves only this helper; the calling test goes on. ASSERT also needs a
        // function that returns void.
        ASSERT_TRUE (userBeatsFile().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (userBeatsFile().replaceWithData (text.data(), text.size()));
    }
};

TEST_F (BeatLibraryBeyondCaps, AFileBeyondTheCapsIsKeptWholeAndReported)
{
    // The var on the next line shares ownership of this object, so the bare pointer stays good for
    // as long as that var lives and must not be deleted.
    auto* root = new juce::DynamicObject();
    juce::var file (root);
    juce::Array<juce::var> collections, beats;

    // Three collections too many, "c0" to "c1002". The beats below all name "c0", which is among
    // the first 1000, and run seven past their own cap.
    for (int i = 0; i < BeatLibrary::maxStoredCollections + 3; ++i)
        collections.add (parseJson (("{\"id\": \"c" + std::to_string (i) + "\", \"name\": \"N\"}").c_str()));

    for (int i = 0; i < BeatLibrary::maxStoredBeats + 7; ++i)
        beats.add (parseJson (("{\"y\": \"B" + std::to_string (i) + "\", \"c\": \"c0\"}").c_str()));

    root->setProperty (ids::collections, collections);
    root->setProperty (ids::defaultBeats, beats);
    const auto original = juce::JSON::toString (file, true).toStdString();
    writeUserBeats (original);

    // Lists the folder anew on each call. The dot after "json" in the prefix keeps the beats file
    // itself out of the result.
    const auto keptCopies = [this] {
        juce::StringArray kept;

        for (const auto& name : filesNextToUserBeats())
            if (name.startsWith ("userbeats.json.") && name.endsWith (".bak"))
                kept.add (name);

        return kept;
    };

    juce::String firstCopy;

    {
        auto s = std::make_unique<Start>();
        // The list in the settings has 102 entries on top of the stored beats, so 10102 in all.
        // The rewritten file is expected to hold just the 10000, so those 102 are not saved with
        // them.
        EXPECT_EQ (s->context.settings.getProperty (ids::defaultBeats).size(), 102 + BeatLibrary::maxStoredBeats);

        const auto kept = keptCopies();
        ASSERT_EQ (kept.size(), 1);
        firstCopy = kept[0];
        EXPECT_EQ (bytesOf (userBeatsFile().getSiblingFile (firstCopy)), original);

        const auto warning = s->library.takeLoadWarning();
        ASSERT_TRUE (warning.has_value());
        EXPECT_EQ (warning->first, "Saved beats");
        EXPECT_EQ (warning->second, "Only the first 10000 saved beats were loaded; 7 more were not. "
                                    "Only the first 1000 saved collections were loaded; 3 more were not. "
                                    "The whole file was kept as "
                                        + firstCopy + ".");
        // Taking the warning also clears it, so the user is told once per start.
        EXPECT_FALSE (s->library.takeLoadWarning().has_value());

        // The file now holds what was read; the copy holds the rest.
        EXPECT_EQ (juce::JSON::parse (userBeatsFile()).getProperty (ids::defaultBeats, {}).size(),
                   BeatLibrary::maxStoredBeats);
    }

    {
        // What was read loads again without a word.
        auto s = std::make_unique<Start>();
        EXPECT_FALSE (s->library.takeLoadWarning().has_value());
        EXPECT_EQ (keptCopies().size(), 1);
    }

    // Another start with too many beats keeps another copy and leaves the first alone.
    writeUserBeats (original);
    // The earlier starts ended with their blocks, so just this one is at work on the rewritten
    // file.
    auto s = std::make_unique<Start>();
    ASSERT_TRUE (s->library.takeLoadWarning().has_value());

    const auto kept = keptCopies();
    ASSERT_EQ (kept.size(), 2);
    EXPECT_TRUE (kept.contains (firstCopy));

    // Both copies must match the first text byte for byte, which a copy parsed and written out
    // again might not.
    for (const auto& name : kept)
        EXPECT_EQ (bytesOf (userBeatsFile().getSiblingFile (name)), original) << name;
}
} // namespace
} // namespace beatLibraryBeyondCapsTest
