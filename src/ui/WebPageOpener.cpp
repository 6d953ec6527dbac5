/*
 * Checks a web address, starts the opener program with it, and routes both immediate and late
 * failures to the same callback.
 */
#include "ui/WebPageOpener.h"

#include "model/ThreadChecks.h"

WebPageOpener::WebPageOpener (juce::String programToRun)
    : program (std::move (programToRun))
{
    openers.onFailed = [this] (const juce::String& address) { tellNotOpened (address); };
}

bool WebPageOpener::isOpenableAddress (const juce::String& address)
{
    return address.startsWith ("https://") && juce::URL (address).getDomain().isNotEmpty();
}

juce::String WebPageOpener::notOpenedMessage (const juce::String& address)
{
    return "No web browser could be started. The page is at:\n\n" + address;
}

bool WebPageOpener::open (const juce::String& address)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! isOpenableAddress (address))
        return false;

    // The address is also the tag, so a failure seen later brings it back. An immediate failure is
    // told here, and the result is still true.
    if (! openers.start (juce::StringArray { program, address }, address))
        tellNotOpened (address);

    return true;
}

void WebPageOpener::tellNotOpened (const juce::String& address)
{
    if (onNotOpened != nullptr)
        onNotOpened (address);
}
