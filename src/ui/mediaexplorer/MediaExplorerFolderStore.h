#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class AppSettings;
class MediaExplorerFolderList;

/** The user's media folder list in "config.ini" (the key
    "mediaExplorerFolders", folders separated by ";"): read into the folder
    tree once, at the panel's construction, with the defaults made on a first
    start; written after every change. Without a writable "config.ini" the
    list lives in memory only.

    Message thread only.
*/
class MediaExplorerFolderStore
{
public:
    /** The settings outlive the store. */
    explicit MediaExplorerFolderStore (AppSettings& settings);

    /** Stores folders in "config.ini". */
    void save (const std::vector<juce::String>& folders);

    /** Reads the stored list into list; with no stored list at all, adds the
        defaults and saves them.
    */
    void load (MediaExplorerFolderList& list);

    /** Adds the default candidates that exist to list, in order. */
    static void addDefaultFolders (MediaExplorerFolderList& list);

    /** The six default candidates: the music folder, Splice, Native
        Instruments, Ableton's factory packs, Loopcloud's sounds, then the
        Windows public documents folder, which is kept as text (it is no
        path here).
    */
    static std::vector<juce::String> makeDefaultMediaFolders (const juce::File& musicFolder,
                                                              const juce::File& spliceFolder,
                                                              const juce::File& nativeInstrumentsFolder,
                                                              const juce::File& abletonFolder,
                                                              const juce::File& loopcloudFolder);

    /** Why path cannot be kept in "config.ini", or empty when it can: the file
        separates folders with ";", cannot hold a line break, and is read as
        strict UTF-8 (a path that is not would come back as another folder).
    */
    static juce::String whyNotStorable (const juce::String& path);

    /** A special folder of the user, or an empty juce::File when it cannot be
        determined (JUCE gives the root or nothing then).
    */
    static juce::File specialFolder (juce::File::SpecialLocationType type);

private:
    AppSettings& settings;

    JUCE_DECLARE_NON_COPYABLE (MediaExplorerFolderStore)
};
