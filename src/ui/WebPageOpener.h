#pragma once

#include "ui/ChildProcessWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Opens a web page in the desktop's browser: the Help menu's pages and the
    update dialog's download page.

    Only an https address with a host leaves the program, and never through a
    shell: the opener program ("xdg-open") gets the address as its one
    argument. Every started opener is watched until it ends, which reaps it.
    When it could not be run or ends with a failure (no browser on the
    machine), the address is handed to onNotOpened, for the user to open it by
    hand.

    Message thread only.
*/
class WebPageOpener
{
public:
    /** program: the opener to run with the address; tests name others. */
    explicit WebPageOpener (juce::String program = "xdg-open");

    /** Starts the opener for an https address with a host; false, starting
        nothing, for any other address. True says only that the opener was
        started: a failure is told later through onNotOpened.
    */
    bool open (const juce::String& address);

    /** Openers started and not yet seen to end. */
    [[nodiscard]] int getNumRunning() const noexcept { return openers.getNumRunning(); }

    /** Whether open() takes the address. */
    [[nodiscard]] static bool isOpenableAddress (const juce::String& address);

    /** The alert that gives the user an address that could not be opened. */
    static constexpr const char* notOpenedTitle = "Web Page";
    [[nodiscard]] static juce::String notOpenedMessage (const juce::String& address);

    /** Given the address when the page could not be opened. */
    std::function<void (const juce::String& address)> onNotOpened;

private:
    void tellNotOpened (const juce::String& address);

    const juce::String program;
    ChildProcessWatcher openers;
};
