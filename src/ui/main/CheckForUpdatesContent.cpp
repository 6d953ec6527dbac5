/*
 * Presents an update result and leads to its download page. The host passes each result to
 * showResult, which stores it and lays the buttons out again. The stored downloadUrl decides
 * whether "Download" is shown and placed, and is what its click opens.
 */
#include "ui/main/CheckForUpdatesContent.h"

#include "zetgui/themes/Themes.h"

CheckForUpdatesContent::CheckForUpdatesContent()
{
    downloadButton.setText ("Download");
    closeButton.setText ("Close");
    downloadButton.onClick = [this] { openDownloadPage(); };
    closeButton.onClick = [this] {
        // Looked up at click time, so the host may set onClose after construction; while empty,
        // the click does nothing.
        if (onClose)
            onClose();
    };

    messageField.editor.setReadOnly (true);
    messageField.editor.setMultiLine (true, true);

    addAndMakeVisible (messageField);
    addAndMakeVisible (downloadButton);
    addAndMakeVisible (closeButton);
}

void CheckForUpdatesContent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    messageField.setBounds (5, 5, width - 5, height - 35);

    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (closeButton.variant, closeButton.getState());
    const auto buttonHeight = (int) (style.height + 2.0f * style.marginY);

    // At width 300 "Close" spans 205 to 295 and "Download" 110 to 200.
    closeButton.setBounds (width - 95, height - buttonHeight, 90, buttonHeight);

    if (downloadUrl.isNotEmpty())
        downloadButton.setBounds (width - 190, height - buttonHeight, 90, buttonHeight);
}

void CheckForUpdatesContent::showResult (const juce::String& newTitle, const juce::String& message, const juce::String& newDownloadUrl)
{
    title = newTitle;
    downloadUrl = newDownloadUrl;
    messageField.editor.setText (message, false);
    downloadButton.setVisible (downloadUrl.isNotEmpty());
    // Called directly because the component's size has not changed; otherwise a newly shown
    // "Download" would have no bounds yet.
    resized();
}

void CheckForUpdatesContent::openDownloadPage()
{
    if (WebPageOpener::isOpenableAddress (downloadUrl) && openWebPage)
        openWebPage (downloadUrl);
}
