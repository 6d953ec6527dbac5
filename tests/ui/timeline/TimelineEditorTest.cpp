#include "ui/timeline/TimelineEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

#include <gtest/gtest.h>

namespace timelineEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The id the modal bus hands out next (ids count up and are never reused). */
int nextModalId (Context& context)
{
    const auto id = context.modalEvents.subscribe ([] (ModalTypes, const juce::var&) {});
    context.modalEvents.unsubscribe (id);
    return id + 1;
}

/** "timelineEdited" as stored: -1 absent, else 0 or 1. */
int storedEdited (const juce::ValueTree& settings)
{
    return settings.hasProperty (ids::timelineEdited) ? ((bool) settings[ids::timelineEdited] ? 1 : 0) : -1;
}
} // namespace
} // namespace timelineEditorTest

TEST (TimelineEditorPanel, OpeningAndClosingMarkTheTimelineEditedWhenItMarksEdits)
{
    struct Case
    {
        bool marksEdited;
        int before; ///< "timelineEdited" before: -1 absent, 0 false, 1 true
        int afterActivate;
        int afterDeactivate;
    };

    const Case cases[] = {
        { true, -1, 1, 0 },
        { true, 0, 1, 0 },
        { true, 1, 1, 0 },
        { false, -1, -1, -1 },
        { false, 0, 0, 0 },
        { false, 1, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("marks ") + (c.marksEdited ? "on" : "off") + ", before " + juce::String (c.before));
        TsAudioProcessor processor;
        auto& settings = processor.getContext().settings;

        if (c.before == -1)
            settings.removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
        else
            settings.setProperty (timelineEditorTest::ids::timelineEdited, c.before == 1, nullptr);

        TimelineEditor timeline (processor);
        timeline.marksEdited = c.marksEdited;
        timeline.setVisible (true);

        timeline.activate();
        EXPECT_TRUE (timeline.active);
        EXPECT_TRUE (timeline.isVisible()) << "the controller panel shows it, not the activation";
        EXPECT_EQ (timelineEditorTest::storedEdited (settings), c.afterActivate);

        timeline.deactivate();
        EXPECT_FALSE (timeline.active);
        EXPECT_FALSE (timeline.isVisible());
        EXPECT_EQ (timelineEditorTest::storedEdited (settings), c.afterDeactivate);
    }
}

TEST (TimelineEditorPanel, MarksEditsUnlessToldOtherwise)
{
    TsAudioProcessor processor;
    TimelineEditor timeline (processor);
    EXPECT_TRUE (timeline.marksEdited);
    EXPECT_FALSE (timeline.active);
    EXPECT_EQ (timeline.modalSubscriptionId, -1);
}

TEST (TimelineEditorPanel, SubscribesItsModalListenerOnceWhileOpen)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    TimelineEditor timeline (processor);

    const auto first = timelineEditorTest::nextModalId (context);
    timeline.activate();
    EXPECT_EQ (timeline.modalSubscriptionId, first);

    // Open again while open, and an explicit subscribe: the same listener.
    timeline.activate();
    timeline.subscribeEvents();
    EXPECT_EQ (timeline.modalSubscriptionId, first);
    EXPECT_EQ (timelineEditorTest::nextModalId (context), first + 2);

    timeline.deactivate();
    EXPECT_EQ (timeline.modalSubscriptionId, -1);
    timeline.unsubscribeEvents();
    EXPECT_EQ (timeline.modalSubscriptionId, -1);

    // Reopened: a new subscription.
    const auto second = timelineEditorTest::nextModalId (context);
    timeline.activate();
    EXPECT_EQ (timeline.modalSubscriptionId, second);
}

TEST (TimelineEditorPanel, ConsumesNoKeyYet)
{
    TsAudioProcessor processor;
    TimelineEditor timeline (processor);
    timeline.activate();

    for (const auto& key : { juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress (juce::KeyPress::deleteKey),
                             juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0) })
        EXPECT_FALSE (timeline.keyPressed (key)) << key.getTextDescription();
}
