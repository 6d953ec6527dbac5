/*
 * Moves the folder list between the tree and the settings as one string joined by ";". load either
 * passes the stored string to the list or, when the settings hold none, adds the default folders
 * and saves the result at once. The defaults are offered as candidates, and addFolder decides
 * which of them become rows. save does not check the paths it is given: whyNotStorable has to be
 * asked before a folder enters the list.
 */
#include "ui/mediaexplorer/MediaExplorerFolderStore.h"

#include "model/AppSettings.h"
#include "model/Utf8Text.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"

MediaExplorerFolderStore::MediaExplorerFolderStore (AppSettings& settingsToUse) : settings (settingsToUse) {}

void MediaExplorerFolderStore::save (const std::vector<juce::String>& folders)
{
    juce::StringArray stored;

    for (const auto& path : folders)
        stored.add (path);

    // Nothing is escaped. A path "/a;b" would be split into "/a" and "b" on loading: the first
    // names another folder and the second is dropped as not absolute.
    settings.mediaExplorerFolders = stored.joinIntoString (";");

    // Without a writable "config.ini" the list lives in memory only; the
    // settings keep the reason in lastError.
    juce::ignoreUnused (settings.save());
}

void MediaExplorerFolderStore::load (MediaExplorerFolderList& list)
{
    // The flag decides, not the text: a stored list that is empty does not bring the defaults
    // back.
    if (! settings.mediaExplorerFoldersLoaded)
    {
        addDefaultFolders (list);
        // Saves the folders the list accepted, not all the candidates.
        save (list.folders);
        return;
    }

    list.addStoredFolders (settings.mediaExplorerFolders);
}

void MediaExplorerFolderStore::addDefaultFolders (MediaExplorerFolderList& list)
{
    const auto home = specialFolder (juce::File::userHomeDirectory);
    const auto documents = specialFolder (juce::File::userDocumentsDirectory);
    const auto music = specialFolder (juce::File::userMusicDirectory);

    // Goes down one name at a time, so { "Ableton", "Factory Packs" } under "/home/u/Documents"
    // gives "/home/u/Documents/Ableton/Factory Packs". An undetermined parent stays an empty File,
    // so no child path is built on nothing.
    const auto inside = [] (const juce::File& parent, std::initializer_list<const char*> names) {
        if (parent == juce::File())
            return juce::File();

        auto child = parent;

        for (const auto* name : names)
            child = child.getChildFile (name);

        return child;
    };

    // addFolder filters the candidates: an empty path is not absolute, a missing folder is no
    // directory, and a folder already listed is skipped.
    for (const auto& candidate : makeDefaultMediaFolders (music, inside (documents, { "Splice" }),
                                                          inside (documents, { "Native Instruments" }),
                                                          inside (documents, { "Ableton", "Factory Packs" }),
                                                          inside (home, { "Loopcloud", "Sounds" })))
        list.addFolder (candidate);
}

std::vector<juce::String> MediaExplorerFolderStore::makeDefaultMediaFolders (const juce::File& musicFolder,
                                                                             const juce::File& spliceFolder,
                                                                             const juce::File& nativeInstrumentsFolder,
                                                                             const juce::File& abletonFolder,
                                                                             const juce::File& loopcloudFolder)
{
    // A folder that could not be determined keeps its place as an empty string, so the order and
    // the number of entries do not change.
    return { musicFolder.getFullPathName(),
             spliceFolder.getFullPathName(),
             nativeInstrumentsFolder.getFullPathName(),
             abletonFolder.getFullPathName(),
             loopcloudFolder.getFullPathName(),
             "C:\\Users\\Public\\Documents" };
}

juce::String MediaExplorerFolderStore::whyNotStorable (const juce::String& path)
{
    // First: JUCE's searches of such a string may stop short of its end.
    if (! Utf8Text::isStrict (path))
        return "Its path has an unreadable name, which the settings file cannot keep.";

    // The tests return at the first reason met, so a path with several problems reports one of
    // them.
    if (path.containsChar (';'))
        return "Its path contains \";\", which separates the folders in the settings file.";

    if (path.containsChar ('\r') || path.containsChar ('\n'))
        return "Its path contains a line break, which the settings file cannot keep.";

    return {};
}

juce::File MediaExplorerFolderStore::specialFolder (juce::File::SpecialLocationType type)
{
    const auto folder = juce::File::getSpecialLocation (type);
    // The root has to be refused here: it is an existing directory, so addFolder would accept it
    // and list the whole disk.
    return folder.getFullPathName().isEmpty() || folder.isRoot() ? juce::File() : folder;
}
