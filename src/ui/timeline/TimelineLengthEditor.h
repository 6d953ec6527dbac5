#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/TextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Context;
class TimelineModel;
class TsAudioProcessor;

namespace zet
{
struct Icons;
}

/** The arranger's length field: the number of bars of the arrangement (16 to
    999) with the label "BARS", increase and decrease buttons and an "Apply"
    button that shares the label's place.

    Typing: a value below 16 (or above 999) stays in the field and does
    nothing; a value that lengthens the arrangement applies at once; a value
    that shortens it shows "Apply" and applies on Return or Apply, asking
    first when it would cut off bars that hold clips. Return with a value
    outside 16 to 999 puts the current length back. The step buttons apply at
    once down to the last bar in use and show "Apply" below it.

    A change pushes an undo snapshot and replaces the project's "timeline"
    under the Context's timelineLock; new bars stop the loops that ran to the
    old end; the start and end markers are switched off when they fall
    outside. Message thread only.
*/
class TimelineLengthEditor : public juce::Component
{
public:
    static constexpr int fieldVariant = 3; ///< Theme::TextFieldVariant::large
    static constexpr int stepVariant = 28; ///< Theme::ButtonVariant::smallFaintIcon
    static constexpr int applyVariant = 19; ///< Theme::ButtonVariant::smallPrimary

    /** Builds the field and the buttons; inactive. The hooks start as the
        panel's: getLength reads the model's bar count, getUsedLength
        usedLength of the Context; onChange is empty. Message thread.
    */
    TimelineLengthEditor (TimelineModel& timelineModel, TsAudioProcessor& processor);

    ~TimelineLengthEditor() override;

    /** Sets up the field and the three buttons. */
    void initEditor();

    /** Shows getLength in the field without a change notification, hides
        Apply, repaints.
    */
    void refresh();

    /** The arranger's opening: active, then refresh. */
    void activate();

    /** The arranger's closing: inactive. */
    void deactivate();

    /** One step (delta -1 or +1) from the field's value (the current length
        when it holds none), kept within minLength to maxLength; a changed
        value goes into the field and through checkLength. Nothing unless active.
    */
    void stepLength (int delta);

    /** A stepped value: applied when it is at least the used length,
        otherwise Apply shows. Nothing for an empty field.
    */
    void checkLength();

    /** A typed value (every change of the field while active): nothing for
        an empty field or a value outside minLength to maxLength; a value of at
        least the current length is applied; a shorter one shows Apply.
    */
    void checkTypedLength();

    /** Return or Apply: the field's value equal to the length hides Apply; a
        value outside minLength to maxLength restores the field; one that cuts
        used bars asks through the processor's confirm callback (a "no", or no
        callback, changes nothing and leaves Apply shown); otherwise
        resizeTimeline.
    */
    void applyChange();

    /** Makes the arrangement numBars long (also when it is that long already:
        the undo snapshot is pushed either way), then onChange and refresh.
    */
    void resizeTimeline (int numBars);

    /** The number of bars that hold clips, from the Context's clip arrays of
        the last rebuild: a loop clip counts up to the larger of its start bar
        + its box's length and its last bar + 1, any other clip up to its bar
        + 1. 0 for an empty arrangement. Takes timelineLock.
    */
    static int usedLength (Context& context);

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** Called after the length changed; the panel rebuilds the clip arrays
        (the lanes' updateWarnings (true)), refreshes its buttons and calls refresh.
    */
    std::function<void()> onChange;

    /** The current number of bars. */
    std::function<int()> getLength;

    /** The number of bars that hold clips. */
    std::function<int()> getUsedLength;

    TimelineModel* timelineModel = nullptr;
    TsAudioProcessor& processor;
    juce::ValueTree* settings = nullptr;

    zet::TextField lengthField { fieldVariant };
    zet::Button increaseBtn { stepVariant };
    zet::Button decreaseBtn { stepVariant };
    zet::Button applyBtn { applyVariant };

    /** Set by activate(), cleared by deactivate(); typing and stepping need it. */
    bool active = false;

    int minLength = 16;
    int maxLength = 999;

    zet::Icons* icons = nullptr;
    juce::Path barsIcon;

    /** The millisecond counter the step buttons' repeat reads; tests replace it to step time. */
    std::function<juce::uint32()> millisecondClock { &juce::Time::getMillisecondCounter };

private:
    /** The field's text as an integer, 0 when it holds none. */
    int fieldValue() const;

    void setApplyShown (bool shouldBeShown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineLengthEditor)
};
