/*
 * Checks which addresses WebPageOpener accepts, when it reports a page as not opened, and how the
 * address reaches the opener program. The program is passed to the constructor, so "true",
 * "false", a missing name or a script stands in for the desktop's opener. After open(), a test
 * pumps the message loop through settle() before it looks at the reports, since the outcome of a
 * program arrives there and not in the return value of open().
 */
#include "ui/WebPageOpener.h"

#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreapedChildren.h"

#include <gtest/gtest.h>

namespace webPageOpenerTest
{
namespace
{
/** Waits until every opener has ended and been seen to; false on a hang. */
bool settle (const WebPageOpener& opener)
{
    return testSupport::runMessageLoopUntil ([&opener] { return opener.getNumRunning() == 0; }, 60000);
}
} // namespace
} // namespace webPageOpenerTest

TEST (WebPageOpener, OnlyHttpsAddressesWithAHostAreOpened)
{
    struct Case
    {
        const char* address;
        bool openable;
    };

    for (const auto& c : { Case { "https://www.example.org/manual", true }, Case { "https://localhost/user-panel", true },
                           Case { "http://www.example.org/manual", false }, Case { "HTTPS://www.example.org/", false },
                           Case { "file:///etc/passwd", false }, Case { "javascript:alert(1)", false },
                           Case { "https://", false }, Case { "", false }, Case { "-https://www.example.org", false } })
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (WebPageOpener::isOpenableAddress (c.address), c.openable);

        // Nothing starts for an address that is refused.
        WebPageOpener opener ("false");
        // The opener program "false" fails whenever it runs, so an accepted address is reported
        // once, while a refused one must give neither a process nor a report.
        juce::StringArray told;
        opener.onNotOpened = [&told] (const juce::String& address) { told.add (address); };
        EXPECT_EQ (opener.open (c.address), c.openable);
        EXPECT_EQ (opener.getNumRunning(), c.openable ? 1 : 0);
        ASSERT_TRUE (webPageOpenerTest::settle (opener));
        EXPECT_EQ (told.size(), c.openable ? 1 : 0);
    }
}

TEST (WebPageOpener, AFailedOpenerTellsTheAddressAndEveryOpenerIsReaped)
{
    struct Case
    {
        const char* name;
        const char* program;
        bool told;
    };

    // A missing program is treated like one that exits with a failure: open() still returns true,
    // and the address is told later.
    const Case cases[] = {
        { "the browser opens", "true", false },
        { "no browser: the opener fails", "false", true },
        { "no opener on the machine", "korvani-test-no-such-opener", true },
    };

    const juce::String address ("https://www.example.org/manual");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto unreapedBefore = testSupport::unreapedChildren();
        WebPageOpener opener (c.program);
        juce::StringArray told;
        opener.onNotOpened = [&told] (const juce::String& page) { told.add (page); };

        // Two pages at once: each is watched to its end.
        ASSERT_TRUE (opener.open (address));
        // The fragment makes the two addresses differ, so the check can tell two reports from one
        // page reported twice.
        ASSERT_TRUE (opener.open (address + "#second"));
        ASSERT_TRUE (webPageOpenerTest::settle (opener));

        EXPECT_EQ (told, c.told ? juce::StringArray (address, address + "#second") : juce::StringArray());
        EXPECT_EQ (testSupport::unreapedChildren(), unreapedBefore);
    }

    EXPECT_TRUE (WebPageOpener::notOpenedMessage (address).contains (address));
}

TEST (WebPageOpener, TheAddressIsTheOpenersOneArgumentAndNoShellReadsIt)
{
    const testSupport::ScopedTempFolder temp ("webPageOpener");
    const auto record = temp.folder.getChildFile ("arguments.txt");
    const auto script = temp.folder.getChildFile ("opener.sh");
    // The script records its argument count and its first argument on separate lines. A count of 1
    // shows that the address was not split, which the text of "$1" alone would not prove.
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (script.setExecutePermission (true));

    // Characters a shell would act on reach the opener as they stand.
    const juce::String address ("https://www.example.org/a;touch${IFS}hacked$(id)`id`&b=\"c\"'d'");
    ASSERT_TRUE (WebPageOpener::isOpenableAddress (address));

    WebPageOpener opener (script.getFullPathName());
    juce::StringArray told;
    opener.onNotOpened = [&told] (const juce::String& page) { told.add (page); };
    ASSERT_TRUE (opener.open (address));
    ASSERT_TRUE (webPageOpenerTest::settle (opener));

    EXPECT_TRUE (told.isEmpty());
    // The record can be read without a further wait, because settle() returned only after the
    // script had ended.
    EXPECT_EQ (record.loadFileAsString(), "1\n" + address + "\n");
    // In a shell, the semicolon would end the first command and ${IFS} would become the space in
    // "touch hacked", leaving that file in the current folder.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("hacked").exists());
}
