/*
 * Lets the user choose a render format and bitrate, then stores the choice and passes it to
 * onRender. The selects' callbacks copy the chosen ids into selectedFormat and selectedBitrate,
 * and render() reads only those two fields, so code that sets a select without notifying has to
 * set the field too. The labels are painted text at the same fixed rows that resized() gives the
 * selects.
 */
#include "ui/dialogs/RenderContent.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

#include <cmath>

RenderContent::RenderContent (TsAudioProcessor& processorToUse)
    : processor (&processorToUse), settings (&processorToUse.getContext().settings), themes (&zet::Themes::getInstance())
{
    initFormatCombo();
    initBitrateCombo();
    initActionButtons();
}

RenderContent::~RenderContent() = default;

void RenderContent::initFormatCombo()
{
    addAndMakeVisible (formatSelect);
    formatSelect.onChange = [this] (int id, juce::String) { formatChosen (id); };
}

void RenderContent::initBitrateCombo()
{
    // The item id is the bitrate itself, so onChange can store it with no lookup.
    for (const auto kbps : { 128, 192, 256, 320 })
        bitrateSelect.list.addItem (juce::String (kbps) + " kbps", kbps);

    bitrateSelect.setSelectedId (128, false);
    bitrateSelect.onChange = [this] (int id, juce::String) { selectedBitrate = id; };
    // Added hidden, because the initial format is 1 and the bitrate applies to 3 only.
    addChildComponent (bitrateSelect);
}

void RenderContent::initActionButtons()
{
    addAndMakeVisible (cancelButton);
    cancelButton.setText ("Cancel");
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
    };

    addAndMakeVisible (renderButton);
    renderButton.setText ("Render");
    renderButton.onClick = [this] { render(); };
}

void RenderContent::formatChosen (int id)
{
    selectedFormat = id;
    bitrateSelect.setVisible (selectedFormat == 3);
    // The "Bitrate:" label is drawn by paint(), not a component, so it appears or goes only with a
    // repaint.
    repaint();
}

juce::String RenderContent::formatText (int format)
{
    return format == 1 ? "WAV" : format == 2 ? "AIF"
                                             : "MP3";
}

void RenderContent::render()
{
    const auto format = formatText (selectedFormat);
    // Both values are in the settings before onRender runs. The bitrate is stored and passed on
    // for WAV and AIF as well.
    settings->setProperty (projectIdentifiers::renderFormat, selectedFormat, nullptr);
    settings->setProperty (projectIdentifiers::renderBitrate, selectedBitrate, nullptr);

    if (onRender)
        onRender (format, selectedBitrate);
}

void RenderContent::paint (juce::Graphics& g)
{
    const auto& theme = *themes->theme;
    g.fillAll (theme.windowBackgroundColor);
    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));

    const auto justification = juce::Justification::topLeft;
    g.drawText ("Sample Rate:", 15, 15, 100, 25, justification, true);
    g.drawText (sampleRateText, 120, 15, 120, 25, justification, true);
    g.drawText ("Format:", 15, 50, 100, 25, justification, true);

    if (selectedFormat == 3)
        g.drawText ("Bitrate:", 15, 85, 100, 25, justification, true);
}

void RenderContent::resized()
{
    auto& theme = *themes->theme;
    // Rounded up so that a fractional style height does not cut off the last pixel row.
    const auto selectHeight = (int) std::ceil (theme.getSelectStyle (0, 0).height);
    formatSelect.setBounds (120, 50, 120, selectHeight);
    bitrateSelect.setBounds (120, 85, 120, selectHeight);

    // Cancel's style in state 0 sets the height for both buttons. At a width of 300 Cancel spans
    // 115 to 195 and Render 205 to 285.
    const auto& style = theme.getButtonStyle (cancelButton.variant, 0);
    const auto h = (int) std::ceil (style.height + 2.0f * style.marginY);
    const auto w = getWidth();
    const auto bottom = getHeight() - h - 8;
    cancelButton.setBounds (w - 185, bottom, 80, h);
    renderButton.setBounds (w - 95, bottom, 80, h);
}
