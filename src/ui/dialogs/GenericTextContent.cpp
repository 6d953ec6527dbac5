/*
 * Shows read-only text that scrolls and wraps, above a Close button that calls the host's onClose
 * if one is set.
 */
#include "ui/dialogs/GenericTextContent.h"

#include "zetgui/themes/Themes.h"

GenericTextContent::GenericTextContent()
{
    addAndMakeVisible (textField);
    textField.editor.setMultiLine (true, true);
    textField.editor.setReadOnly (true);

    initActionButtons();
    setContent ("Info", {}, 500, 400);
}

void GenericTextContent::initActionButtons()
{
    addAndMakeVisible (closeBtn);
    closeBtn.setText ("Close");
    closeBtn.onClick = [this] {
        if (onClose)
            onClose();
    };
}

void GenericTextContent::setContent (juce::String newTitle, juce::String text, int newWidth, int newHeight)
{
    // Title and size are only stored here for the host to read; the component's own bounds do not
    // change.
    title = std::move (newTitle);
    width = (float) newWidth;
    height = (float) newHeight;
    textField.editor.setText (text, false);
}

void GenericTextContent::resized()
{
    const auto w = getWidth() - 5;
    const auto h = getHeight() - 35;

    if (w == 0 || h == 0)
        return;

    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (closeBtn.variant, closeBtn.getState());
    const auto bh = (int) (style.height + 2.0f * style.marginY);

    // The text ends 30 pixels above the bottom edge, leaving a strip for the button: at a height
    // of 400 it spans 5 to 370.
    textField.setBounds (5, 5, w, h);
    closeBtn.setBounds (w - buttonWidth, getHeight() - bh, buttonWidth, bh);
}
