#pragma once

#include "processor/TsAudioProcessor.h"
#include "ui/main/WebRequest.h"

#include <juce_core/juce_core.h>

/** "Check for Updates": asks the vendor's service for the latest version
    and turns the reply into a verdict for the update dialog.

    The service's base address is the build setting KORVANI_UPDATE_SERVICE_URL;
    the environment variable of the same name overrides it (tests point it at
    a loopback server; WebRequest refuses anything but https and http on
    127.0.0.1). The web site's is the build setting KORVANI_WEBSITE_URL.

    decide and compareVersions are pure; runUpdateCheck blocks on the network
    and belongs on a worker thread (UpdateChecker runs it).
*/
class UpdateCheck
{
public:
    UpdateCheck() = delete;

    /** What a check needs: copied into the worker thread, which owns it. The
        processor is only handed on to the message thread, never used there.
    */
    struct Job
    {
        int versionNumber = 0;
        juce::String versionText;
        TsAudioProcessor& processor;
    };

    /** The verdict; downloadUrl is empty when there is nothing to download. */
    struct Result
    {
        juce::String title;
        juce::String message;
        juce::String downloadUrl;
    };

    static constexpr const char* serviceVariable = "KORVANI_UPDATE_SERVICE_URL";
    static constexpr const char* checkTitle = "Check for Updates";
    static constexpr const char* upToDateTitle = "Korvani is Up to Date";
    static constexpr const char* updateTitle = "Update Available";
    static constexpr const char* upgradeTitle = "Upgrade Available";
    static constexpr const char* failureMessage = "Could not check for updates.\nPlease check your internet connection.";

    /** The running version: number 1 (the major version) and text "1.2.0". */
    static int runningVersionNumber();
    static juce::String runningVersionText();

    /** A job for the running version. */
    static Job makeJob (TsAudioProcessor& processor);

    /** The service's base address: the environment's override when set and
        not empty, else the build setting; without a trailing "/".
    */
    static juce::String serviceUrl();

    /** The web site's home page (the build setting) and its download page. */
    static juce::String websiteUrl();
    static juce::String downloadPageUrl();

    /** GET <service>/api/app/version?uid=korvani */
    static juce::String requestUrl();

    /** Compares dotted versions part by part as whole numbers (leading
        digits; a missing or non-numeric part counts 0): negative when
        running is older than latest, 0 when no part differs, positive when
        running is newer.
    */
    static int compareVersions (const juce::String& running, const juce::String& latest);

    /** The verdict on a reply. A failed exchange, a status other than 200,
        or a reply without a usable "versionNo" (not parsed JSON, not an
        object, not a whole number) gives the failure message. A "versionNo"
        above runningNumber gives the upgrade (home page), below it the
        preview message, equal the dotted comparison of "version".
    */
    static Result decide (const WebResponse& reply, int runningNumber, const juce::String& runningText);

    /** Performs request as the check's GET and decides. Blocks; worker
        thread. request may be cancelled from another thread meanwhile, which
        gives the failure message.
    */
    static Result runUpdateCheck (const Job& job, WebRequest& request);
};
