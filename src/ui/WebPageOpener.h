#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Opens a web page in the desktop's browser: the Help menu's pages and the
    update dialog's download page.

    Only an https address with a host leaves the program, and never through a
    shell: the opener program ("xdg-open") gets the address as its one
    argument. Every started opener is kept and looked at twice a second until
    it ends, which reaps it, so no finished child is left behind. When it
    could not be run or ends with a failure (no browser on the machine), the
    address is handed to onNotOpened, for the user to open it by hand.

    Message thread only.
*/
class WebPageOpener : private juce::Timer
{
public:
    /** program: the opener to run with the address; tests name others. */
    explicit WebPageOpener (juce::String program = "xdg-open");

    /** Leaves an opener still running to the system: it is not killed. */
    ~WebPageOpener() override;

    /** Starts the opener for an https address with a host; false, starting
        nothing, for any other address. True says only that the opener was
        started: a failure is told later through onNotOpened.
    */
    bool open (const juce::String& address);

    /** Openers started and not yet seen to end. */
    [[nodiscard]] int getNumRunning() const noexcept { return (int) started.size(); }

    /** Whether open() takes the address. */
    [[nodiscard]] static bool isOpenableAddress (const juce::String& address);

    /** The alert that gives the user an address that could not be opened. */
    static constexpr const char* notOpenedTitle = "Web Page";
    [[nodiscard]] static juce::String notOpenedMessage (const juce::String& address);

    /** Given the address when the page could not be opened. */
    std::function<void (const juce::String& address)> onNotOpened;

    /** Milliseconds between two looks at the running openers. */
    static constexpr int pollMs = 500;

private:
    struct Started
    {
        std::unique_ptr<juce::ChildProcess> process;
        juce::String address;
    };

    void timerCallback() override;
    void tellNotOpened (const juce::String& address);

    const juce::String program;
    std::vector<Started> started;
};
