#include "model/AppSettings.h"

#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/Identifiers.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

namespace
{
namespace ids = projectIdentifiers;

// Keys that exist only in the file. The other five are settings-tree keys too
// and share the tree's texts.
constexpr const char* cacheFolderKey = "cacheFolder";
constexpr const char* autoConvertDelayKey = "autoConvertDelay";
constexpr const char* mediaExplorerFoldersKey = "mediaExplorerFolders";

constexpr const char* cacheFolderName = "cache";

constexpr int defaultWindowScale = 10000;
constexpr int minWindowScale = 7500;   // the zoom levels the user interface offers
constexpr int maxWindowScale = 50000;
constexpr int minAutoConvertDelay = 1;
constexpr int maxAutoConvertDelay = 60;

/** An absolute path in the platform's own form. "~" is not expanded: a stored
    path must not change meaning with the environment.
*/
bool isStoredAbsolutePath (const juce::String& path)
{
    return path.isNotEmpty() && ! path.startsWithChar ('~') && juce::File::isAbsolutePath (path);
}

/** The text's leading decimal integer, 0 when it has none, as every stored
    number converts.
*/
juce::int64 leadingInteger (const juce::String& text)
{
    return VarReader::toInteger (juce::var (text)).value_or (0);
}

/** A value as it may stand on one line. */
juce::String lineValue (const juce::String& value)
{
    return value.removeCharacters ("\r\n");
}

} // namespace

//==============================================================================
juce::File AppSettings::userApplicationDataFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE 7 ignores $XDG_CONFIG_HOME and always answers "~/.config". The XDG
    // rules: use the variable when it holds an absolute path, else $HOME/.config.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (isStoredAbsolutePath (configHome))
        return juce::File (configHome);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}

juce::File AppSettings::prepareAppDataFolder()
{
    return prepareAppDataFolder (userApplicationDataFolder());
}

juce::File AppSettings::prepareAppDataFolder (const juce::File& userDataFolder)
{
    iniWritable = false;
    iniFile = juce::File();

    // Always there on Windows; on Linux a fresh account may not have it yet.
    if (userDataFolder != juce::File() && ! userDataFolder.isDirectory())
        userDataFolder.createDirectory();

    if (userDataFolder == juce::File() || ! userDataFolder.isDirectory())
    {
        lastError = "App data folder does not exists: " + userDataFolder.getFullPathName();
        return {};
    }

    appDataFolder = userDataFolder.getChildFile (folderName);

    if (! appDataFolder.isDirectory())
        appDataFolder.createDirectory();

    if (! appDataFolder.isDirectory())
    {
        lastError = "Could not create app data folder: " + appDataFolder.getFullPathName();
        return {};
    }

    const auto ini = appDataFolder.getChildFile (iniFileName);

    // create() leaves anything that exists alone, so a folder of that name
    // stays a folder and fails the check below.
    if (! ini.existsAsFile())
        ini.create();

    if (! ini.existsAsFile())
    {
        lastError = "Could not create ini file: " + ini.getFullPathName();
        return {};
    }

    if (! ini.hasWriteAccess())
    {
        lastError = "No write access to ini file: " + ini.getFullPathName();
        return {};
    }

    iniWritable = true;
    iniFile = ini;
    return ini;
}

//==============================================================================
bool AppSettings::load()
{
    if (! iniWritable)
        return false;

    // Hand-edited, so any bytes: those that are not UTF-8 read as U+FFFD.
    juce::MemoryBlock bytes;
    iniFile.loadFileAsData (bytes);

    juce::StringArray lines;
    lines.addTokens (Utf8Text::stringFromData (bytes.getData(), bytes.getSize()), "\r\n", {}); // any line end; the empty pieces are skipped

    for (const auto& line : lines)
        readLine (line);

    if (! cacheFolderReady)
        ensureCacheFolder();

    return true;
}

void AppSettings::readLine (const juce::String& line)
{
    const auto equals = line.indexOfChar ('=');

    if (equals <= 0)
        return;

    const auto key = line.substring (0, equals).trim();
    auto value = line.substring (equals + 1).trim();

    if (value.startsWithChar ('"') && value.endsWithChar ('"'))
        value = value.length() >= 2 ? value.substring (1, value.length() - 1) : juce::String();

    if (key == cacheFolderKey)
    {
        if (isStoredAbsolutePath (value))
        {
            const juce::File folder (value);
            cacheFolder = folder.getFullPathName();
            cacheFolderReady = folder.isDirectory();
        }
        else
        {
            cacheFolder = {};
            cacheFolderReady = false;
        }
    }
    else if (key == ids::theme.toString())
    {
        theme = value;
    }
    else if (key == ids::lastLoopFolder.toString())
    {
        lastLoopFolder = value;
    }
    else if (key == ids::lastSampleFolder.toString())
    {
        lastSampleFolder = value;
    }
    else if (key == ids::windowScale.toString())
    {
        const auto scale = leadingInteger (value);
        windowScale = scale >= minWindowScale && scale <= maxWindowScale ? (int) scale : defaultWindowScale;
    }
    else if (key == ids::autoConvertTempo.toString())
    {
        autoConvertTempo = value == "1" || value.equalsIgnoreCase ("true");
    }
    else if (key == autoConvertDelayKey)
    {
        autoConvertDelay = (int) juce::jlimit<juce::int64> (minAutoConvertDelay, maxAutoConvertDelay, leadingInteger (value));
    }
    else if (key == mediaExplorerFoldersKey)
    {
        mediaExplorerFolders = value;
        mediaExplorerFoldersLoaded = true;
    }
}

void AppSettings::ensureCacheFolder()
{
    if (appDataFolder == juce::File())
    {
        cacheFolder = {};
        cacheFolderReady = false;
        lastError = "Could not create cache folder: ";
        return;
    }

    const auto folder = appDataFolder.getChildFile (cacheFolderName);
    cacheFolder = folder.getFullPathName();

    if (! folder.isDirectory())
        folder.createDirectory();

    cacheFolderReady = folder.isDirectory();

    if (! cacheFolderReady)
        lastError = "Could not create cache folder: " + cacheFolder;
}

//==============================================================================
juce::String AppSettings::fileText() const
{
    juce::StringArray lines;
    lines.add (juce::String (cacheFolderKey) + "=" + lineValue (cacheFolder));
    lines.add (ids::theme.toString() + "=" + lineValue (theme));
    lines.add (ids::lastLoopFolder.toString() + "=" + lineValue (lastLoopFolder));
    lines.add (ids::lastSampleFolder.toString() + "=" + lineValue (lastSampleFolder));
    lines.add (ids::windowScale.toString() + "=" + juce::String (windowScale));
    lines.add (ids::autoConvertTempo.toString() + "=" + (autoConvertTempo ? "1" : "0"));
    lines.add (juce::String (autoConvertDelayKey) + "=" + juce::String (autoConvertDelay));
    lines.add (juce::String (mediaExplorerFoldersKey) + "=" + lineValue (mediaExplorerFolders));
    return lines.joinIntoString ("\r\n");
}

bool AppSettings::save()
{
    if (! iniWritable)
        return false;

    const auto fail = [this]
    {
        lastError = "Could not write ini file: " + iniFile.getFullPathName();
        return false;
    };

    if (iniFile == juce::File())
        return fail();

    // A uniquely named hidden sibling: same folder, so the rename below stays
    // on one file system and replaces the file in one step.
    const LockedTemporary locked (iniFile);
    const auto& temporary = locked.getFile();
    bool written = false;

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk() && out.writeText (fileText(), false, false, nullptr))
        {
            out.flush();
            written = out.getStatus().wasOk();
        }
    }

    if (written && AtomicFile::replace (temporary, iniFile))
        return true;

    temporary.deleteFile();
    return fail();
}
