#pragma once

#include <juce_core/juce_core.h>

/** The settings that belong to the user's machine rather than to a project,
    kept in "config.ini" inside the application's own folder ("Korvani") in the
    user's application-data folder.

    The owner fills it in three steps: iniFile = prepareAppDataFolder(), then,
    when iniWritable is true, load() and save(), so every start rewrites the
    file in its fixed eight-line form. Callers change a member and call save().
    When preparation fails the defaults stay in force for the whole run, the
    file is never read or written, and the cache folder stays unset.

    Message thread only (the owner's constructor, the processor's settings
    listener, the media explorer and the settings dialog); there is no lock.
*/
class AppSettings
{
public:
    /** Members at their initial values; touches no file. */
    AppSettings() = default;

    //==============================================================================
    /** Full path of the folder that holds converted samples; empty until load()
        or ensureCacheFolder() sets it.
    */
    juce::String cacheFolder;

    /** The application's own folder: the application-data folder's child folderName. */
    juce::File appDataFolder;

    /** Text of the last failure (preparation, cache folder or save), followed by the path concerned. */
    juce::String lastError;

    /** The settings file; set when preparation succeeds. */
    juce::File iniFile;

    /** Name of the application's folder. */
    juce::String folderName { "Korvani" };

    /** Name of the settings file. */
    juce::String iniFileName { "config.ini" };

    /** The settings file exists and may be written; load() and save() do nothing without it. */
    bool iniWritable = false;

    /** cacheFolder names an existing folder. */
    bool cacheFolderReady = false;

    /** Theme name ("Light" or "Dark"); empty means not chosen yet. */
    juce::String theme;

    /** Folder last used to open loop files. */
    juce::String lastLoopFolder;

    /** Folder last used to open sample files. */
    juce::String lastSampleFolder;

    /** Window scale times 10000 (10000 is 100 %). */
    int windowScale = 10000;

    /** Convert loops to the project tempo automatically. */
    bool autoConvertTempo = true;

    /** Delay setting of the automatic conversion, 1 to 60. */
    int autoConvertDelay = 5;

    /** The media explorer's folders, full paths joined with ";". */
    juce::String mediaExplorerFolders;

    /** True once a "mediaExplorerFolders" line has been read from the file. */
    bool mediaExplorerFoldersLoaded = false;

    //==============================================================================
    /** The user's application-data folder: on Linux $XDG_CONFIG_HOME when it is
        set to an absolute path, else the home folder's ".config"; elsewhere the
        platform's location as JUCE reports it. It may not exist yet.
        Any thread; reads the environment.
    */
    static juce::File userApplicationDataFolder();

    /** prepareAppDataFolder (userApplicationDataFolder()). Message thread. */
    juce::File prepareAppDataFolder();

    /** Finds or creates userDataFolder, its child folderName (appDataFolder) and
        in that an empty settings file when there is none, then checks that the
        file may be written. Sets appDataFolder, iniFile and iniWritable.

        Returns the settings file, or an empty juce::File on failure, with
        lastError set to one of "App data folder does not exists: ",
        "Could not create app data folder: ", "Could not create ini file: " or
        "No write access to ini file: " followed by the path concerned; iniFile
        is then empty and iniWritable false. A folder where the settings file
        should be counts as a file that cannot be created. Message thread.
    */
    juce::File prepareAppDataFolder (const juce::File& userDataFolder);

    /** Reads the settings file into the members, then, when the file named no
        existing cache folder, makes the default one (ensureCacheFolder).

        Lines may end in LF, CR LF or CR and come in any order; keys are
        case-sensitive and the last of a repeated key wins; unknown keys and
        malformed lines are skipped. Values outside their range fall back
        ("windowScale" to 10000 outside 7500..50000) or are limited
        ("autoConvertDelay" to 1..60); a "cacheFolder" that is not an absolute
        path counts as missing.

        Returns false without reading when iniWritable is false, true otherwise
        (an unreadable file reads as empty). Message thread.
    */
    [[nodiscard]] bool load();

    /** Sets cacheFolder to the full path of appDataFolder's child "cache" and
        creates that folder. cacheFolderReady tells whether it exists afterwards;
        when not, lastError = "Could not create cache folder: " followed by the
        path. Without an appDataFolder nothing is created, cacheFolder stays
        empty and cacheFolderReady false. Message thread.
    */
    void ensureCacheFolder();

    /** Rewrites the settings file from the members: eight lines in a fixed
        order, CR LF between them and none after the last, with CR and LF
        removed from the values.

        Writes a hidden sibling first and then replaces the file with it in one
        step. Returns false without touching the disk when iniWritable is false.
        On a failed write or replace the old file stays as it was, the sibling is
        removed, lastError = "Could not write ini file: " followed by the path,
        and it returns false. Message thread.
    */
    [[nodiscard]] bool save();

private:
    juce::String fileText() const;
    void readLine (const juce::String& line);
};
