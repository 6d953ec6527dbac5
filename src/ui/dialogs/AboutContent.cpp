/*
 * Paints a block of centred text above a Close button. The text is empty until rebuildText has
 * run, and resized places the button from the current theme's style.
 */
#include "ui/dialogs/AboutContent.h"

#include "processor/TsAudioProcessor.h"

AboutContent::AboutContent (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      settings (processorToUse.getContext().settings),
      themes (&zet::Themes::getInstance()),
      version (KORVANI_VERSION_STRING)
{
    initActionButtons();
}

void AboutContent::initActionButtons()
{
    addAndMakeVisible (closeBtn);
    closeBtn.setText ("Close");
    closeBtn.onClick = [this] {
        // Calling an empty std::function would throw.
        if (onClose)
            onClose();
    };
}

void AboutContent::rebuildText()
{
    // __DATE__ pads a one-digit day with a space ("Apr  6 2026").
    const auto date = juce::String (__DATE__).replace ("  ", " ");
    // Date and time are those of this source's own compilation.
    text = "Korvani ver " + version + "\nLicensed under GPL-3.0-or-later" + "\nBuilt: " + date + " " + __TIME__;
}

void AboutContent::paint (juce::Graphics& g)
{
    const auto& theme = *themes->theme;
    g.fillAll (theme.windowBackgroundColor);
    g.setFont (theme.fontRegular.withHeight (12.0f));
    g.setColour (theme.textColor);
    g.drawMultiLineText (text, 10, 20, getWidth() - 20, juce::Justification::centred, 0.0f);
}

void AboutContent::resized()
{
    const auto& style = themes->theme->getButtonStyle (closeBtn.variant, closeBtn.getState());
    // The style's height excludes its vertical margins, so both are added. At a width of 300 the
    // button starts at x 110.
    const auto bh = (int) (style.height + 2.0f * style.marginY);
    closeBtn.setBounds ((getWidth() - 80) / 2, getHeight() - bh - 5, 80, bh);
}
