/*
 * Draws a message box and turns its button clicks into an answer. A show call first settles a
 * question still open, then sets the mode, texts and buttons; a click ends in answer(), which
 * closes the box before it delivers the result. Button positions come from values that
 * updateStyle() caches from the component's size and theme, so the box needs its bounds before a
 * show call.
 */
#include "zetgui/components/Alert.h"

namespace zet
{
Alert::Alert (int dialogVariant) : themes (Themes::getInstance()), variant (dialogVariant)
{
    style = &themes.theme->getDialogStyle (variant);

    cancelButton.setText ("Cancel");
    cancelButton.onClick = [this] { answer (false); };
    addAndMakeVisible (cancelButton);

    okButton.setText ("OK");
    okButton.onClick = [this] { answer (true); };
    addChildComponent (okButton);

    messageEditor.setMultiLine (true, true);
    messageEditor.setReadOnly (true);
    messageEditor.setJustification (juce::Justification::centred);
    messageEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    messageEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (messageEditor);
}

Alert::~Alert() = default;

void Alert::updateStyle()
{
    auto& theme = *themes.theme;
    // paint() calls this too, and the changes to the editor below ask for a repaint, so without
    // this early return painting would keep triggering itself.
    if (theme.id == themeId)
        return;

    themeId = theme.id;
    style = &theme.getDialogStyle (variant);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto& buttonStyle = theme.getButtonStyle (cancelButton.variant, cancelButton.getState());

    buttonWidth = style->alertButtonWidth;
    buttonHeight = 2.0f * buttonStyle.marginY + buttonStyle.height;
    margin = style->margin;
    // Worked upwards from the bottom edge: a height of 150, a button height of 25 and a margin of
    // 10 put the buttons at 115, and the message then gets a height of 115 - 40 = 75.
    buttonsY = h - buttonHeight - margin;

    messageBounds = { (int) margin, (int) (1.5f * theme.heading1Size), (int) (w - 2.0f * margin),
                      (int) (buttonsY - 4.0f * margin) };
    titleBounds = { (int) margin, (int) (1.5f * margin), (int) (w - 2.0f * margin), (int) theme.heading1Size };

    // The editor's font applies to text inserted after it is set.
    messageEditor.setFont (theme.fontRegular.withHeight (theme.fontSize));
    messageEditor.setColour (juce::TextEditor::textColourId, theme.textColor);
    messageEditor.setColour (juce::TextEditor::backgroundColourId, theme.windowBackgroundColor);
    // setText() does nothing when the text is unchanged, so the editor is emptied first to make it
    // insert the message again with the new font and colour.
    messageEditor.clear();
    messageEditor.setText (message, false);
}

void Alert::resized()
{
    updateStyle();
    messageEditor.setBounds (messageBounds);
}

void Alert::paint (juce::Graphics& g)
{
    updateStyle();

    ZetGraphics().drawRoundedBox (g, style->backgroundColor, style->borderColor, 0.0f, 0.0f, (float) getWidth(),
                                  (float) getHeight(), style->radius, style->borderWidth);

    const auto& theme = *themes.theme;
    g.setColour (theme.textColor);
    g.setFont (theme.fontBold.withHeight (theme.heading1Size));
    g.drawText (title, titleBounds, juce::Justification::centred, true);
}

void Alert::setTexts (const juce::String& newTitle, const juce::String& newMessage)
{
    title = newTitle;
    message = newMessage;
    messageEditor.setText (message, false);
    repaint();
}

void Alert::showAlert (const juce::String& newTitle, const juce::String& newMessage)
{
    answerWaitingQuestion();

    confirmMode = false;
    setTexts (newTitle, newMessage);

    cancelButton.setText ("Close");
    cancelButton.setBounds ((int) (((float) getWidth() - buttonWidth) * 0.5f), (int) buttonsY, (int) buttonWidth,
                            (int) buttonHeight);
    okButton.setVisible (false);
}

void Alert::showConfirm (const juce::String& newTitle, const juce::String& newMessage,
                         std::function<void (bool)> resultFunction, const juce::String& confirmText)
{
    // Must run before onResult is replaced, or the old question's "no" would go to the new
    // callback.
    answerWaitingQuestion();

    confirmMode = true;
    questionWaiting = true;
    onResult = std::move (resultFunction);
    setTexts (newTitle, newMessage);

    // Integer halves: the two buttons stand 10 px apart about the middle.
    const auto half = getWidth() / 2;
    cancelButton.setText ("Cancel");
    cancelButton.setBounds (half + 5, (int) buttonsY, (int) buttonWidth, (int) buttonHeight);
    okButton.setText (confirmText);
    okButton.setBounds ((int) ((float) half - buttonWidth - 5.0f), (int) buttonsY, (int) buttonWidth,
                        (int) buttonHeight);
    okButton.setVisible (true);
}

void Alert::answer (bool result)
{
    // Read before the callbacks run, since a box shown from onClose can change the mode. An
    // alert's click delivers nothing, even though onResult may still hold an earlier question's
    // callback.
    const bool isAnswer = confirmMode;
    // Cleared first so that a box shown from a callback does not answer this question a second
    // time.
    questionWaiting = false;

    // Copies: either callback may show the next box, which replaces both.
    const auto close = onClose;
    const auto deliver = onResult;

    if (close)
        close();

    if (isAnswer && deliver)
        deliver (result);
}

void Alert::answerWaitingQuestion()
{
    if (confirmMode && questionWaiting)
        answer (false);
}

} // namespace zet
