/*
 * Shows a fixed line of text with a Close button that hands the closing to the host's onClose and
 * does nothing while none is set.
 */
#include "ui/dialogs/ExampleDialogContent.h"

ExampleDialogContent::ExampleDialogContent (TsAudioProcessor& processorToUse)
    : processor (processorToUse), themes (&zet::Themes::getInstance()), theme (themes->theme)
{
    initActionButtons();
}

void ExampleDialogContent::initActionButtons()
{
    addAndMakeVisible (closeBtn);
    closeBtn.setText ("Close");
    closeBtn.onClick = [this] {
        if (onClose)
            onClose();
    };
}

void ExampleDialogContent::paint (juce::Graphics& g)
{
    g.fillAll (theme->windowBackgroundColor);
    g.setFont (theme->fontRegular);
    g.setColour (theme->textColor);
    g.drawMultiLineText (message, 10, 30, getWidth() - 20, juce::Justification::centred, 0.0f);
}

void ExampleDialogContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w == 0 || h == 0)
        return;

    // The height comes from the style of the button's present state plus its margin above and
    // below, so a height of 24 with a marginY of 3 gives 30.
    const auto& style = themes->theme->getButtonStyle (closeBtn.variant, closeBtn.getState());
    const auto bh = (int) (style.height + 2.0f * style.marginY);
    closeBtn.setBounds (w - buttonWidth - 10, h - bh - 3, buttonWidth, bh);
}
