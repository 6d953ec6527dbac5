#pragma once

#include "ui/mediaexplorer/FolderTreeItem.h"
#include "ui/mediaexplorer/MediaExplorer.h"

#include "model/AppSettings.h"
#include "model/Context.h"
#include "model/SampleInfoCache.h"
#include "processor/TsAudioProcessor.h"

#include "support/ComponentDriver.h"
#include "support/FakeChooserFactory.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace mediaExplorerPanelRig
{
inline juce::File appFolder() { return AppSettings::userApplicationDataFolder().getChildFile ("Korvani"); }
inline juce::File configFile() { return appFolder().getChildFile ("config.ini"); }
inline juce::File databaseFile() { return appFolder().getChildFile (SampleInfoCache::databaseFileName); }

/** A first start of the program as far as the explorer sees it: no media
    database, and "config.ini" holding the "mediaExplorerFolders" line with
    this value, or no such line at all.
*/
inline void startFresh (const std::optional<juce::String>& storedFolders)
{
    appFolder().createDirectory();
    databaseFile().deleteFile();
    configFile().replaceWithText (storedFolders.has_value() ? "mediaExplorerFolders=" + *storedFolders + "\r\n"
                                                            : juce::String ("theme=Light\r\n"));
}

/** The value of the "mediaExplorerFolders" line of "config.ini"; nullopt without one. */
inline std::optional<juce::String> storedFolders()
{
    juce::StringArray lines;
    lines.addLines (configFile().loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith ("mediaExplorerFolders="))
            return line.fromFirstOccurrenceOf ("=", false, false);

    return std::nullopt;
}

/** A real processor and the panel on it, with a chooser the test answers and
    the alerts it shows recorded. Build it after startFresh.
*/
struct Panel
{
    explicit Panel (int width = 320, int height = 640)
    {
        processor.alertCallback = [this] (juce::String title, juce::String text) {
            alerts.push_back ({ title, text });
        };
        explorer.setSize (width, height);
    }

    Context& context() { return processor.getContext(); }

    /** Runs the message loop until the media database has been loaded. */
    bool waitForDatabase()
    {
        return testSupport::runMessageLoopUntil ([this] { return context().mediaDbLoaded.load(); });
    }

    /** A person's click in the middle of a button. */
    static void click (zet::Button& button)
    {
        testSupport::MouseDriver mouse (button);
        mouse.click (button.getLocalBounds().getCentre().toFloat());
    }

    juce::Component& treeContent() { return *explorer.folderList.treeView.getViewport()->getViewedComponent(); }

    /** The tree row showing the folder, or null. */
    juce::TreeViewItem* rowOf (const juce::File& folder)
    {
        auto& tree = explorer.folderList.treeView;

        for (int i = 0; i < tree.getNumRowsInTree(); ++i)
            if (auto* row = dynamic_cast<FolderTreeItem*> (tree.getItemOnRow (i)))
                if (row->folder == folder)
                    return row;

        return nullptr;
    }

    /** A click on the row's body, once the tree has laid it out. */
    bool clickRow (juce::TreeViewItem* row)
    {
        auto& tree = explorer.folderList.treeView;

        if (row == nullptr
            || ! testSupport::runMessageLoopUntil ([&] { return tree.getItemComponent (row) != nullptr; }))
            return false;

        const auto position = row->getItemPosition (false);
        testSupport::MouseDriver pointer (treeContent());
        pointer.click ({ (float) treeContent().getWidth() - 10.0f,
                         (float) position.getY() + (float) row->getItemHeight() / 2.0f });
        return true;
    }

    struct Alert
    {
        juce::String title, text;
    };

    TsAudioProcessor processor;
    testSupport::FakeChooserFactory* chooser = new testSupport::FakeChooserFactory();
    MediaExplorer explorer { processor, std::unique_ptr<FileChooserFactory> (chooser) };
    std::vector<Alert> alerts;
};
} // namespace mediaExplorerPanelRig
