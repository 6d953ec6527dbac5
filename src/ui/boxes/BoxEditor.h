#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TsAudioProcessor;

/** The box-editor host: the side panel of the controller panel that edits
    the selected box.

    While it is open it listens on the Context's Launchpad bus; the
    controller panel subscribes that listener when it opens the panel and
    deactivate() removes it when the panel closes or is displaced. The
    listener does nothing yet: the editors it will feed are not built.
    Message thread.
*/
class BoxEditor : public juce::Component
{
public:
    explicit BoxEditor (TsAudioProcessor& processor);

    /** Unsubscribes the listener if it is subscribed. */
    ~BoxEditor() override;

    /** Subscribes the Launchpad listener unless it is subscribed already. */
    void activate();

    /** Unsubscribes the Launchpad listener; nothing when there is none. */
    void deactivate();

    /** Id of the listener on the Launchpad bus, -1 while none is subscribed. */
    int launchpadListenerId = -1;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxEditor)
};
