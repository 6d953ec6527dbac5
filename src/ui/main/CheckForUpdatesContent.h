#pragma once

#include "ui/WebPageOpener.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/TextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The update dialog's content: the verdict in a read-only, word-wrapped
    text field, "Download" (shown by the host only when there is a page to
    download from) and "Close".

    Laid out for the dialog's 300 × 120 content area: the field above, the
    buttons 90 px wide along the bottom edge, right-aligned 5 px apart.

    Message thread only.
*/
class CheckForUpdatesContent : public juce::Component
{
public:
    CheckForUpdatesContent();

    void resized() override;

    /** What the dialog host does with a result: takes title and downloadUrl,
        shows message, and "Download" only for a download page; lays out.
    */
    void showResult (const juce::String& newTitle, const juce::String& message, const juce::String& newDownloadUrl);

    /** The "Download" click: opens downloadUrl when it is an https address;
        the dialog stays open.
    */
    void openDownloadPage();

    //==============================================================================
    /** Called by "Close"; set by the dialog host. */
    std::function<void()> onClose;

    juce::String title { "Check for Updates" };

    /** The page "Download" opens; empty when there is nothing to download. */
    juce::String downloadUrl;

    zet::Button downloadButton { 0 };
    zet::Button closeButton { 0 };
    zet::TextField messageField { 2 };

    /** Starts the browser for the download page; the dialog host tells an
        address it could not open. */
    WebPageOpener webPages;

    /** Opens a web page: webPages by default; tests put a recorder here. */
    std::function<bool (const juce::String&)> openWebPage { [this] (const juce::String& address) { return webPages.open (address); } };
};
