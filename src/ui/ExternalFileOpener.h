#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Opens a box's audio file in the program the desktop assigns to it
    ("Open externally" of the sample and loop editors).

    Only a regular file with an absolute path and one of the extensions the
    program's audio loaders read is handed on, and never through a shell: the
    launcher receives "xdg-open" and the full path as separate arguments, so no
    character of a file name is interpreted (the path is absolute, so it cannot
    pass for an option either).

    Message thread only.
*/
class ExternalFileOpener
{
public:
    /** Starts the program named by arguments[0] with the others as its
        arguments; returns whether it started.
    */
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    /** Starts the program through a ChildProcessWatcher (no shell, its output
        discarded, reaped once it ends).
    */
    ExternalFileOpener();

    /** Uses launcher instead (tests record what would be started). */
    explicit ExternalFileOpener (Launcher launcher);

    /** True for an existing regular file at an absolute path whose extension,
        in any case, is one the audio loaders read (AudioFormats: ".wav",
        ".aif", ".aiff", ".flac", ".ogg", ".caf", ".mp3" ...). False for folders,
        missing files, relative paths and other extensions.
    */
    [[nodiscard]] static bool canOpen (const juce::String& path);

    /** Hands {"xdg-open", full path} to the launcher when canOpen (path);
        returns false without launching otherwise, else what the launcher
        returns. The default launcher cannot tell whether xdg-open was found:
        true only means that the process was started.
    */
    bool open (const juce::String& path) const;

    /** The extensions canOpen accepts, lower case with their dot, in the order
        the loaders' formats are registered.
    */
    static const juce::StringArray& getOpenableExtensions();

private:
    Launcher launcher;
};
