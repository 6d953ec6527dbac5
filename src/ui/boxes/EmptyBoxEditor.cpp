/*
 * Draws the placeholder for a box without content and turns a click on one of its four tiles into
 * a call of the host's matching callback. The constructor gives each tile its text, icon and click
 * handler through setUpTile. The resized method lays the tiles out in one row with a side taken
 * from the current theme, and paint draws the card and the captions behind them.
 */
#include "ui/boxes/EmptyBoxEditor.h"

#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

namespace emptyBoxEditor
{
namespace
{
constexpr int tileY = 240;
// Left edges lie 68 apart, so a tileSide above 68 would make neighbours overlap.
constexpr int tileXs[] { 99, 167, 235, 303 };
constexpr float captionHeight = 15.4f;
} // namespace
} // namespace emptyBoxEditor

EmptyBoxEditor::EmptyBoxEditor (TsAudioProcessor& owner)
    : processor (owner),
      context (owner.getContext()),
      settings (owner.getContext().settings)
{
    // Promises JUCE that paint covers the whole area, which its fillAll does as long as the
    // theme's background colour is opaque.
    setOpaque (true);
    initNoteBtn();
    initSampleBtn();
    initLoopBtn();
    initBeatBtn();
}

EmptyBoxEditor::~EmptyBoxEditor() = default;

// The click handler keeps a reference to callback, so it must be a member that lives as long as
// the button; a temporary would dangle.
void EmptyBoxEditor::setUpTile (zet::Button& button, const juce::String& text, int iconNumber,
                                std::function<void()>& callback)
{
    button.setText (text);
    button.icon = iconNumber;
    button.showIcon = true;
    button.updateIcon();
    // The host may set or replace its callback at any time after this.
    button.onClick = [&callback] {
        if (callback)
            callback();
    };
    addAndMakeVisible (button);
}

void EmptyBoxEditor::initNoteBtn()
{
    setUpTile (noteBtn, "Note", noteIcon, onAddNote);
}

void EmptyBoxEditor::initSampleBtn()
{
    setUpTile (sampleBtn, "Sample", sampleIcon, onAddSample);
}

void EmptyBoxEditor::initLoopBtn()
{
    setUpTile (loopBtn, "Loop", loopIcon, onAddLoop);
}

void EmptyBoxEditor::initBeatBtn()
{
    setUpTile (beatBtn, "Beat", beatIcon, onAddBeat);
}

int EmptyBoxEditor::tileSide() const
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        sampleBtn.variant, zet::Theme::key (zet::Theme::WidgetState::normal));
    // The margin counts above and below: a height of 56 with a marginY of 4 gives 64.
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

void EmptyBoxEditor::resized()
{
    const auto side = tileSide();
    // Same order as tileXs, which is matched by index.
    zet::Button* const tiles[] { &noteBtn, &sampleBtn, &loopBtn, &beatBtn };

    for (size_t i = 0; i < 4; ++i)
        tiles[i]->setBounds (emptyBoxEditor::tileXs[i], emptyBoxEditor::tileY, side, side);
}

void EmptyBoxEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (theme.backgroundColor);

    g.setColour (theme.cardColor);
    g.fillRoundedRectangle (0.5f, 30.5f, w - 1.0f, h - 44.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (0.5f, 30.5f, w - 1.5f, h - 44.5f, 6.0f, 1.0f);

    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (emptyBoxEditor::captionHeight));
    g.drawText ("THE BOX IS EMPTY", juce::Rectangle<int> (0, 180, getWidth(), 30), juce::Justification::centred,
                true);
    g.drawText ("What would you like to add?", juce::Rectangle<int> (0, 200, getWidth(), 30),
                juce::Justification::centred, true);

    // boxId is a plain field: a host that changes it while the editor shows must repaint.
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));
    g.drawText ("Box ID: " + juce::String (boxId), juce::Rectangle<int> (10, 584, getWidth(), 30),
                juce::Justification::centredLeft, true);
}
