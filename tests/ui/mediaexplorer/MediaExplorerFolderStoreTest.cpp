/*
 * Pins down two static functions of the folder store without a panel or a settings file: the list
 * of default folders, compared as a whole so that order counts, and the reason a path cannot be
 * stored, where an empty string means it can.
 */
#include "ui/mediaexplorer/MediaExplorerFolderStore.h"

#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace mediaExplorerFolderStoreTest
{
namespace
{
using Paths = std::vector<juce::String>;

TEST (MediaExplorerFolderStore, DefaultCandidatesInTheirOrder)
{
    const juce::File music ("/m/Music"), splice ("/d/Splice"), ni ("/d/Native Instruments"),
        ableton ("/d/Ableton/Factory Packs"), loopcloud ("/h/Loopcloud/Sounds");

    // The last path is no argument: the function is expected to append it itself.
    const Paths expected { "/m/Music", "/d/Splice", "/d/Native Instruments", "/d/Ableton/Factory Packs",
                           "/h/Loopcloud/Sounds", "C:\\Users\\Public\\Documents" };
    EXPECT_EQ (MediaExplorerFolderStore::makeDefaultMediaFolders (music, splice, ni, ableton, loopcloud), expected);
}

TEST (MediaExplorerFolderStore, PathsTheSettingsFileCannotHold)
{
    const struct
    {
        const char* path;
        const char* reason; ///< empty: storable
    } cases[] = {
        { "/plain/path with spaces", "" },
        { "/samples/Drums;Perc", "\";\"" },
        { "/samples/Line\nFeed", "line break" },
        { "/samples/Carriage\rReturn", "line break" },
    };

    for (const auto& c : cases)
    {
        const auto why = MediaExplorerFolderStore::whyNotStorable (c.path);
        EXPECT_EQ (why.isEmpty(), juce::String (c.reason).isEmpty()) << c.path;
        // Any text contains the empty reason, so for storable paths it is the comparison above
        // that decides.
        EXPECT_TRUE (why.contains (c.reason)) << c.path << ": " << why;
    }

    // config.ini is read as strict UTF-8: such a path would come back as another.
    for (const auto& form : testSupport::unreadableForms())
    {
        // The second path also holds a semicolon; the unreadable name must be reported even then.
        for (const auto& path : { "/samples/" + form.bytes, "/samples/" + form.bytes + "/Drums;Perc" })
        {
            const auto why = MediaExplorerFolderStore::whyNotStorable (testSupport::asJuceKeepsThem (path));
            EXPECT_TRUE (why.contains ("unreadable name")) << form.label << ": " << why;
        }
    }
}
} // namespace
} // namespace mediaExplorerFolderStoreTest
