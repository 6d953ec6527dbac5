#include "zetgui/components/FocusCaret.h"

namespace zet
{
FocusCaret::FocusCaret (juce::Component* keyFocusOwner)
    : juce::CaretComponent (keyFocusOwner),
      owner (keyFocusOwner)
{
}

FocusCaret::~FocusCaret()
{
    blink.stopTimer();
}

void FocusCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // JUCE's caret's own timer is never started: it starts only in the base
    // class's setCaretPosition, which this one replaces.
    if (ownerHasFocus())
        blink.startTimer (blinkMs);
    else
        blink.stopTimer();

    setVisible (shouldShow());
    setBounds (characterArea.withWidth (2));
}

bool FocusCaret::ownerHasFocus() const
{
    return owner == nullptr || owner->hasKeyboardFocus (false);
}

bool FocusCaret::shouldShow() const
{
    // Blocked by a modal component, the focused editor keeps blinking unseen,
    // so that the caret is back on the tick after the modal closes.
    return ownerHasFocus() && (owner == nullptr || ! owner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusCaret::Blink::timerCallback()
{
    // The focus may have gone without a move of the caret (its editor
    // removed from the window, say): then the blinking ends here.
    if (! caret.ownerHasFocus())
    {
        stopTimer();
        caret.setVisible (false);
        return;
    }

    caret.setVisible (caret.shouldShow() && ! caret.isVisible());
}
} // namespace zet
