#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TsAudioProcessor;

/** The page editor: the side panel of the controller panel for actions on
    several boxes of the shown page.

    Opening it starts a fresh edit session (activate()). It consumes no keys
    yet; the controller panel offers it every key first while it is shown.
    Message thread.
*/
class PageEditor : public juce::Component
{
public:
    explicit PageEditor (TsAudioProcessor& processor);

    /** Run when the panel opens: not active while it works; the grid
        clipboard's boxes and the edit history emptied (neither survives into
        a new session); "pageNo" cached; repainted; then active.
    */
    void activate();

    /** Run when the panel closes: no longer active. */
    void deactivate();

    /** Whether it consumed the key: none yet. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Set from the end of activate() to deactivate(). */
    bool active = false;

    /** "pageNo" as the last activation read it (0 to 7; 0 when absent or out of range). */
    int pageNo = 0;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageEditor)
};
