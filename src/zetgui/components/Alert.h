#pragma once

#include "zetgui/components/Button.h"

#include <functional>

namespace zet
{
/** The box of an alert or a yes/no question: a title, a wrapped read-only
    message that scrolls when long, and either one centred "Close" button or
    a confirm button with "Cancel" right of it.

    Layout, fonts and colours are taken from the current theme the first time
    the box is laid out or painted and again after every theme switch.

    Message thread only.
*/
class Alert : public juce::Component
{
public:
    /** variant: a Theme::DialogVariant number (0 is the only one the themes
        define).
    */
    explicit Alert (int variant = Theme::key (Theme::DialogVariant::defaultDialog));
    ~Alert() override;

    /** The alert layout: title, message and one centred "Close" button. A
        question still waiting for its answer is answered "no" first.
    */
    void showAlert (const juce::String& title, const juce::String& message);

    /** The question layout: the confirm button labelled confirmText left of
        the middle, "Cancel" right of it. resultFunction later gets true for
        the confirm button, false for "Cancel". A question still waiting for
        its answer is answered "no" first.
    */
    void showConfirm (const juce::String& title, const juce::String& message,
                      std::function<void (bool)> resultFunction, const juce::String& confirmText);

    /** Re-reads the style, the layout values and the message font and
        colours when the current theme is not the one last read.
    */
    void updateStyle();

    void resized() override;
    void paint (juce::Graphics& g) override;

    //==============================================================================
    /** Called first when either button is clicked (the overlay hides itself
        here), and before a waiting question is answered because another box
        replaced it.
    */
    std::function<void()> onClose;

    /** The answer to the question shown: false for "Cancel" (or for a
        question replaced before it was answered), true for the confirm
        button; called after onClose. Kept after an answer, replaced by the
        next question.
    */
    std::function<void (bool)> onResult;

    /** Whether the box is a question. */
    bool isConfirmMode() const noexcept { return confirmMode; }

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    Button& getCancelButton() noexcept { return cancelButton; }
    Button& getConfirmButton() noexcept { return okButton; }
    juce::TextEditor& getMessageEditor() noexcept { return messageEditor; }

    /** Where the title is drawn and the message editor sits, as last laid out. */
    juce::Rectangle<int> getTitleBounds() const noexcept { return titleBounds; }
    juce::Rectangle<int> getMessageBounds() const noexcept { return messageBounds; }

private:
    /** Stores the texts and puts the message into the editor. */
    void setTexts (const juce::String& newTitle, const juce::String& newMessage);

    /** What both buttons do: onClose, then the answer to a question. */
    void answer (bool result);

    /** Answers a question that is being replaced before its answer came. */
    void answerWaitingQuestion();

    Themes& themes;
    int variant;
    int themeId = 0;
    const Theme::DialogStyle* style = nullptr;

    bool confirmMode = false;
    bool questionWaiting = false;

    // Layout values until the first restyle replaces them.
    float buttonWidth = 90.0f;
    float buttonHeight = 25.0f;
    float margin = 10.0f;
    float buttonsY = 115.0f;
    juce::Rectangle<int> messageBounds { 10, 40, 130, 110 };
    juce::Rectangle<int> titleBounds { 10, 15, 130, 25 };

    Button cancelButton { Theme::key (Theme::ButtonVariant::standard) };
    Button okButton { Theme::key (Theme::ButtonVariant::primary) };
    juce::TextEditor messageEditor;

    juce::String title;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Alert)
};

} // namespace zet
