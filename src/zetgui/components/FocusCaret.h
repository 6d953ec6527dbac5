#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zet
{
/** A text editor's caret that blinks only while its editor holds the
    keyboard focus: a bar 2 px wide in the caret colour, shown and hidden
    every 380 ms, as JUCE's own caret.

    JUCE's caret starts its blink timer when it is first placed and never
    stops it, so every text field of every panel, shown or hidden, woke the
    message thread about three times a second. The editor places its caret
    again when it gains and loses the focus, so the blinking starts and stops
    there. The look-and-feels of the program create it. Message thread.
*/
class FocusCaret : public juce::CaretComponent
{
public:
    /** Blinks while keyFocusOwner has the keyboard focus; always without an owner. */
    explicit FocusCaret (juce::Component* keyFocusOwner);
    ~FocusCaret() override;

    static constexpr int blinkMs = 380;

    /** Moves the caret to the left edge of the character's area, shows it
        when its editor has the focus and restarts the blink from there;
        without the focus it hides and stops blinking.
    */
    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    [[nodiscard]] bool isBlinking() const noexcept { return blink.isTimerRunning(); }

private:
    struct Blink : juce::Timer
    {
        explicit Blink (FocusCaret& c) : caret (c) {}
        void timerCallback() override;
        FocusCaret& caret;
    };

    [[nodiscard]] bool ownerHasFocus() const;
    [[nodiscard]] bool shouldShow() const;

    juce::Component* owner;
    Blink blink { *this };

    JUCE_DECLARE_NON_COPYABLE (FocusCaret)
};
} // namespace zet
