#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TsAudioProcessor;

/** The arranger: the side panel of the controller panel that shows the
    project's timeline.

    While it is open it listens on the modal bus and, when marksEdited is
    set, keeps "timelineEdited" true, which turns presses on the grid into
    drags onto the timeline. The listener handles no code yet, and no key is
    consumed yet. Message thread, except the modal listener, which runs on
    the emitting thread.
*/
class TimelineEditor : public juce::Component
{
public:
    explicit TimelineEditor (TsAudioProcessor& processor);

    /** Unsubscribes the modal listener if it is subscribed. */
    ~TimelineEditor() override;

    /** Run when the panel opens: not active while it works; the modal
        listener subscribed unless it is; "timelineEdited" = true when
        marksEdited; then active.
    */
    void activate();

    /** Run when the panel closes: hidden; the modal listener unsubscribed;
        "timelineEdited" = false when marksEdited; no longer active.
    */
    void deactivate();

    /** Subscribes the modal listener unless it is subscribed already. */
    void subscribeEvents();

    /** Unsubscribes the modal listener; nothing when there is none. */
    void unsubscribeEvents();

    /** Whether it consumed the key: none yet. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Whether opening and closing the timeline write "timelineEdited". */
    bool marksEdited = true;

    /** Set from the end of activate() to deactivate(). */
    bool active = false;

    /** Id of the listener on the modal bus, -1 while none is subscribed. */
    int modalSubscriptionId = -1;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineEditor)
};
