#pragma once

#include "zetgui/components/Alert.h"
#include "zetgui/components/Overlay.h"

namespace zet
{
/** The layer that shows the program's messages and yes/no questions: a dimmed
    backdrop and a shadowed alert box in the middle. One box: a new alert or
    question replaces the one shown (a question not yet answered is answered
    "no" first); there is no queue.

    Clicks on the backdrop and keys do nothing; only the box's buttons hide
    the layer. The owner covers its whole area with it (component ID and name
    "AlertOverlay").

    Message thread only: callers on other threads post to it first.
*/
class AlertOverlay : public Overlay
{
public:
    /** Hidden, sized for the box of the style current now. */
    AlertOverlay();
    ~AlertOverlay() override;

    /** Shows title and message with one "Close" button, centred in the
        parent, and makes the layer visible. Returns at once.
    */
    void showAlert (const juce::String& title, const juce::String& message);

    /** Shows a question with the confirm button labelled confirmText and
        "Cancel". resultFunction gets the answer later, after the layer has
        hidden. Returns at once.
    */
    void showConfirm (const juce::String& title, const juce::String& message,
                      std::function<void (bool)> resultFunction, const juce::String& confirmText);

    Alert& getAlert() noexcept { return alert; }

    void paint (juce::Graphics& g) override;

private:
    /** Centres the box's rectangle in the parent and places the box there. */
    void centreAlert();

    Alert alert;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertOverlay)
};

} // namespace zet
