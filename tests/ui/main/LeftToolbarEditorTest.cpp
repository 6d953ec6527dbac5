/*
 * Drives the toolbar as a user would, by mouse clicks at fixed x positions, and checks what leaves
 * it: modal codes on the processor context's bus, stop and play events on the player bus, the look
 * of the buttons, and the sound of the next block. A fixture owns the processor and the toolbar
 * and records both buses into one list, so the order across the buses can be compared as well.
 * Clicks post codes, while the open or closed flags are settings that the tests write themselves.
 * Where audio is involved, the order is command, then one block to apply it, then a hand-made
 * timer tick that brings the result to the buttons.
 */
#include "ui/main/LeftToolbarEditor.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/SidePanelRules.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace leftToolbarEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** What reached the buses, in order: a modal code, or a player event type as
    -type (only stops and starts are kept; the players' own replies are not).
*/
using Sent = std::vector<int>;

// Negated so that a player event cannot be taken for a modal code in the shared list. With stopAll
// being 3, as the recorded event in the timeline test shows, a stop appears as -3.
constexpr int stopPlayers = -PlayerEvent::stopAll;

const char* const themeNames[] = { "Light", "Dark" };

/** A processor and its toolbar at the controller panel's size, with recorders
    on the modal and player buses.
*/
struct Toolbar
{
    // The toolbar member is fully built before this body subscribes, so nothing it might send
    // while being constructed ends up in the lists. Both handlers capture this, which means a
    // fixture must stay where it was created.
    Toolbar()
    {
        // As the controller panel places it.
        toolbar.setBounds (10, 28, 200, 24);
        // A JUCE component starts invisible, and getComponentAt finds nothing in an invisible one.
        // Without this line buttonAt would return null for every position.
        toolbar.setVisible (true);
        modalId = processor.getContext().modalEvents.subscribe ([this] (ModalTypes type, const juce::var&) {
            sent.push_back ((int) type);
        });
        playerId = PlayerEventBus::subscribe ([this] (PlayerEvent& e) {
            if (e.type == PlayerEvent::stopAll || e.type == PlayerEvent::play)
            {
                sent.push_back (-e.type);
                // The order is type, value, box id, extra, page. A stop with value 1 is therefore
                // compared as { 3, 1, 0, 0, 0 }.
                playerEvents.push_back ({ e.type, e.value, e.boxId, e.extra, e.page });
            }
        });
    }

    // The handlers point into this object, and the player bus is static and outlives it. Leaving a
    // subscription behind would make the next fixture's events call into a destroyed one. The body
    // runs before the members are destroyed, so the context is still there to unsubscribe from.
    ~Toolbar()
    {
        processor.getContext().modalEvents.unsubscribe (modalId);
        PlayerEventBus::unsubscribe (playerId);
    }

    void set (const juce::Identifier& key, bool on) { processor.getContext().settings.setProperty (key, on, nullptr); }

    /** The toolbar's child under (x + 2, 5): the button that starts at x. */
    zet::Button* buttonAt (int x)
    {
        // Where no button lies under the point, getComponentAt gives the toolbar itself or null,
        // and the cast turns both into null. A caller that uses the result must either check it or
        // rely on a position known to hold a button.
        return dynamic_cast<zet::Button*> (toolbar.getComponentAt (x + 2, 5));
    }

    /** A click in the middle of the button that starts at x. */
    void clickAt (int x)
    {
        auto* button = buttonAt (x);
        // A fatal assertion leaves only this function, not the calling test. The failure is
        // reported with the x position, and the test goes on as if no click had happened.
        ASSERT_NE (button, nullptr) << x;
        testSupport::MouseDriver mouse (*button);
        const auto centre = button->getLocalBounds().getCentre().toFloat();
        mouse.enter (centre);
        mouse.click (centre);
        mouse.exit (centre);
    }

    // The corners are given as left, top, right, bottom, the same order corners() returns. { 2, 3,
    // 2, 3 } is one box, because left equals right and top equals bottom; { 2, 3, 3, 3 } covers
    // two.
    void setSelection (bool active, std::array<int, 4> corners)
    {
        auto& c = processor.getContext();
        c.selectionActive = active;
        c.selectionLeft = corners[0];
        c.selectionTop = corners[1];
        c.selectionRight = corners[2];
        c.selectionBottom = corners[3];
    }

    std::array<int, 4> corners()
    {
        auto& c = processor.getContext();
        return { c.selectionLeft, c.selectionTop, c.selectionRight, c.selectionBottom };
    }

    TsAudioProcessor processor;
    // Declared after the processor because it is initialised with a reference to it. Members are
    // destroyed in reverse, so the toolbar also goes first and never outlives what it refers to.
    LeftToolbarEditor toolbar { processor };
    Sent sent;
    std::vector<std::array<int, 5>> playerEvents;
    int modalId = -1;
    int playerId = -1;
};

/** The processor prepared to play blocks of 512 stereo frames at 44.1 kHz. */
struct PlayingToolbar : Toolbar
{
    PlayingToolbar()
    {
        // No inputs and two outputs, matching the two-channel buffer below. This call only stores
        // the layout, rate and block size; prepareToPlay has to follow before a block is
        // processed.
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
    }

    // Runs before the base destructor, so the processor releases its audio resources while the
    // toolbar and the recorders still exist.
    ~PlayingToolbar() { processor.releaseResources(); }

    /** One block; returns the largest magnitude over both channels. */
    float runBlock()
    {
        // Emptied before each block so that the returned level comes from this block alone.
        // Otherwise samples left from the previous block could pass for sound after a stop.
        buffer.clear();
        processor.processBlock (buffer, midi);
        return std::max (buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512));
    }

    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
};

/** The sent list SidePanelRules::toolbar gives for these settings. */
Sent rulesFor (SidePanelRules::Panel panel, SidePanelRules::PanelFlags flags)
{
    // Uses the coding of the recorded list: a modal code as it is, a player event negated. The two
    // lists can then be compared directly, including the place of a stop between two codes.
    Sent result;

    for (const auto& action : SidePanelRules::toolbar (panel, flags))
        result.push_back (action.kind == SidePanelRules::Action::Kind::modalEvent ? (int) action.modalType
                                                                                  : -action.playerEventType);

    return result;
}

} // namespace
} // namespace leftToolbarEditorTest

//==============================================================================
TEST (LeftToolbar, ButtonsSitWhereTheirTooltipsSay)
{
    struct Case
    {
        int x;
        const char* tooltip;
        int icon;
    };

    // Buttons start 28 pixels apart, with 4 extra pixels where a separator stands: 56 + 28 + 4
    // gives 88, and 144 + 28 + 4 gives 176.
    const Case cases[] = {
        { 0, "Open project", 5 },
        { 28, "Save", 1 },
        { 56, "Media Explorer", 315 },
        { 88, "Edit box", 4 },
        { 116, "Edit page", 14 },
        { 144, "Switch to arrangement mode", 20 },
        { 176, "All sounds off", 6 },
    };

    for (const auto* themeName : leftToolbarEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        // Set before the fixture, so the toolbar is built under this theme, and destroyed after
        // it, so the theme does not change back while the toolbar still exists.
        testSupport::ScopedTheme theme (themeName);
        leftToolbarEditorTest::Toolbar fixture;
        auto& toolbar = fixture.toolbar;

        // Every button has the open button's size: its preferred width and its style's full height.
        const auto& style = zet::Themes::getInstance().theme->getButtonStyle (5, toolbar.openBtn.getState());
        const auto width = juce::roundToInt (toolbar.openBtn.getPreferredWidth());
        // The vertical margin counts twice, above and below, and rounding happens once on the sum.
        // Rounding the parts separately could be a pixel off.
        const auto height = juce::roundToInt (2.0f * style.marginY + style.height);
        ASSERT_GT (width, 0);
        ASSERT_LE (width, 28); // the buttons must not overlap their neighbours

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.tooltip);
            auto* button = fixture.buttonAt (c.x);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getTooltip(), c.tooltip);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (c.x, 0, width, height));
            EXPECT_EQ (button->icon, c.icon);
            EXPECT_EQ (button->variant, 5);
            EXPECT_TRUE (button->showIcon);
            EXPECT_TRUE (button->fillBackground);
            EXPECT_EQ (button->backgroundIndex, 0);
            EXPECT_TRUE (button->isOpaque());
            EXPECT_TRUE (button->isVisible());
            EXPECT_TRUE (button->text.isEmpty());
            EXPECT_FALSE (button->isSelected());
        }

        EXPECT_EQ (toolbar.openBtn.getName(), "openBtn");
        EXPECT_TRUE (toolbar.saveBtn.getName().isEmpty());
        EXPECT_TRUE (toolbar.isOpaque());

        // Added in the order open, save, sounds off, media explorer, edit box, edit page, timeline.
        const std::vector<juce::Component*> order { &toolbar.openBtn, &toolbar.saveBtn, &toolbar.soundsOffBtn,
                                                    &toolbar.mediaExplorerBtn, &toolbar.editBoxBtn, &toolbar.pageBtn,
                                                    &toolbar.timelineBtn };
        // Fatal because the loop below reads exactly seven children and seven entries of the
        // expected order. Child order is also JUCE's painting order, from back to front.
        ASSERT_EQ (toolbar.getNumChildComponents(), 7);

        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (toolbar.getChildComponent (i), order[(size_t) i]) << i;
    }
}

TEST (LeftToolbar, PaintsTheBackgroundAndTwoSeparators)
{
    struct Case
    {
        const char* theme;
        juce::uint32 background;
        juce::uint32 separator;
    };

    for (const auto& c : { Case { "Light", 0xffd9d9da, 0xffb0b0b0 }, Case { "Dark", 0xff404144, 0xff999999 } })
    {
        SCOPED_TRACE (c.theme);
        testSupport::ScopedTheme theme (c.theme);
        leftToolbarEditorTest::Toolbar fixture;
        const auto image = testSupport::renderComponent (fixture.toolbar);

        // These are the first columns of the two 4-pixel gaps: 56 + 28 is 84 and 144 + 28 is 172.
        // The line fills rows 2 to 19, which makes it 18 pixels high. The rows just outside it and
        // the column to its right must show the background, so a line that is too long or too wide
        // fails here.
        for (const auto x : { 84, 172 })
        {
            EXPECT_EQ (image.getPixelAt (x, 1).getARGB(), c.background) << x;
            EXPECT_EQ (image.getPixelAt (x, 2).getARGB(), c.separator) << x;
            EXPECT_EQ (image.getPixelAt (x, 19).getARGB(), c.separator) << x;
            EXPECT_EQ (image.getPixelAt (x, 20).getARGB(), c.background) << x;
            EXPECT_EQ (image.getPixelAt (x + 1, 10).getARGB(), c.background) << x;
        }

        // Column 199 is the last of the 200, and row 23 the last of the 24. The background has to
        // reach the right and bottom edges beyond the last button.
        EXPECT_EQ (image.getPixelAt (199, 12).getARGB(), c.background);
        EXPECT_EQ (image.getPixelAt (199, 23).getARGB(), c.background);
    }
}

TEST (LeftToolbar, OpenAndSavePostTheirCodes)
{
    struct Case
    {
        const char* name;
        int x;
        bool standalone;
        leftToolbarEditorTest::Sent sent;
    };

    // Opening posts 36 in both kinds of host. The save button depends on the host: 38 when
    // stand-alone, 39 in a plug-in.
    for (const auto& c : std::vector<Case> {
             { "open", 0, true, { 36 } },
             { "open in the plug-in", 0, false, { 36 } },
             { "save stand-alone", 28, true, { 38 } },
             { "save as in the plug-in", 28, false, { 39 } },
         })
    {
        for (const auto* themeName : leftToolbarEditorTest::themeNames)
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + themeName);
            testSupport::ScopedTheme theme (themeName);
            leftToolbarEditorTest::Toolbar fixture;
            // Written after the toolbar was built, so the two save rows pass only if the button
            // looks at the flag when it is clicked, not when it is constructed.
            fixture.processor.getContext().isStandalone = c.standalone;
            fixture.clickAt (c.x);
            EXPECT_EQ (fixture.sent, c.sent);
        }
    }
}

TEST (LeftToolbar, TimelineButtonFirstUncoversTheArrangementThenClosesIt)
{
    for (const auto* themeName : leftToolbarEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        leftToolbarEditorTest::Toolbar fixture;
        // Both flags on means the arrangement is open but lies under the media explorer. The first
        // click then only uncovers it: 45 alone, no stop for the players, and the selection kept.
        fixture.set (projectIdentifiers::mediaExplorerActive, true);
        fixture.set (projectIdentifiers::timelineActive, true);
        fixture.setSelection (true, { 1, 2, 3, 4 });

        fixture.clickAt (144);
        EXPECT_EQ (fixture.sent, (leftToolbarEditorTest::Sent { 45 }));
        EXPECT_TRUE (fixture.processor.getContext().selectionActive);
        EXPECT_TRUE (fixture.playerEvents.empty());

        // The receiver of 45 closes the media explorer.
        fixture.set (projectIdentifiers::mediaExplorerActive, false);
        // Removes the 45 of the first click, so the comparison below covers the second click
        // alone.
        fixture.sent.clear();
        fixture.clickAt (144);

        // The stop comes before the closing code 27, so whoever handles 27 finds the stop already
        // sent. Unlike the first click, this one also ends the selection and sets its four corners
        // to -1.
        EXPECT_EQ (fixture.sent, (leftToolbarEditorTest::Sent { leftToolbarEditorTest::stopPlayers, 27 }));
        EXPECT_EQ (fixture.playerEvents, (std::vector<std::array<int, 5>> { { 3, 1, 0, 0, 0 } }));
        EXPECT_FALSE (fixture.processor.getContext().selectionActive);
        EXPECT_EQ (fixture.corners(), (std::array<int, 4> { -1, -1, -1, -1 }));
    }
}

TEST (LeftToolbar, SidePanelButtonsSendWhatTheRulesSay)
{
    using Panel = SidePanelRules::Panel;
    using Flags = SidePanelRules::PanelFlags;
    using leftToolbarEditorTest::stopPlayers;

    struct Case
    {
        const char* name;
        int x;
        Panel panel;
        Flags flags; ///< boxEdited, pageEdited, timelineActive, mediaExplorerActive
        leftToolbarEditorTest::Sent sent;
    };

    // Each button toggles its own panel after closing whatever is in its way. In the second row
    // the box editor and the media explorer are both flagged open, so 23 closes the editor and
    // then 45 closes the explorer itself. In the last row 25 closes the page editor, the players
    // are stopped, and 26 opens the arrangement.
    for (const auto& c : std::vector<Case> {
             { "media explorer opens", 56, Panel::mediaExplorer, {}, { 44 } },
             { "media explorer closes the box editor first", 56, Panel::mediaExplorer, { true, false, false, true }, { 23, 45 } },
             { "edit box opens", 88, Panel::boxEditor, {}, { 22 } },
             { "edit box closes the page editor first", 88, Panel::boxEditor, { false, true, false, false }, { 25, 22 } },
             { "edit box closes", 88, Panel::boxEditor, { true, false, false, false }, { 23 } },
             { "edit page closes the box editor first", 116, Panel::pageEditor, { true, false, false, false }, { 23, 24 } },
             { "edit page closes", 116, Panel::pageEditor, { false, true, false, false }, { 25 } },
             { "arrangement opens, stopping the players", 144, Panel::arranger, { false, true, false, false }, { 25, stopPlayers, 26 } },
         })
    {
        SCOPED_TRACE (c.name);
        leftToolbarEditorTest::Toolbar fixture;
        // All four flags are written, the false ones too, so a row does not depend on the defaults
        // of a new processor.
        fixture.set (projectIdentifiers::boxEdited, c.flags.boxEdited);
        fixture.set (projectIdentifiers::pageEdited, c.flags.pageEdited);
        fixture.set (projectIdentifiers::timelineActive, c.flags.timelineActive);
        fixture.set (projectIdentifiers::mediaExplorerActive, c.flags.mediaExplorerActive);

        fixture.clickAt (c.x);
        // Compared twice on purpose: the written list fixes the codes themselves, so a changed
        // rule is noticed, and the rule's own output shows that the button follows the rule for
        // the same flags.
        EXPECT_EQ (fixture.sent, c.sent);
        EXPECT_EQ (fixture.sent, leftToolbarEditorTest::rulesFor (c.panel, c.flags));
    }
}

TEST (LeftToolbar, EditBoxDropsASingleBoxSelectionInTheArrangement)
{
    struct Case
    {
        const char* name;
        bool timelineActive;
        bool selectionActive;
        std::array<int, 4> corners;
        bool activeAfter;
    };

    // Only the first row changes anything, since it needs an open arrangement, an active selection
    // and equal corners all at once. Each of the next two rows breaks one of these conditions, and
    // the last starts with the selection already inactive.
    for (const auto& c : std::vector<Case> {
             { "one box in the arrangement", true, true, { 2, 3, 2, 3 }, false },
             { "two boxes in the arrangement", true, true, { 2, 3, 3, 3 }, true },
             { "one box, no arrangement", false, true, { 2, 3, 2, 3 }, true },
             { "an inactive selection", true, false, { 2, 3, 2, 3 }, false },
         })
    {
        SCOPED_TRACE (c.name);
        leftToolbarEditorTest::Toolbar fixture;
        fixture.set (projectIdentifiers::timelineActive, c.timelineActive);
        fixture.setSelection (c.selectionActive, c.corners);

        fixture.clickAt (88);
        EXPECT_EQ (fixture.processor.getContext().selectionActive, c.activeAfter);
        EXPECT_EQ (fixture.corners(), c.corners); // the corners stay as they were
        // The same single code in all four rows: with the arrangement open this button posts no 27
        // first, whereas the main menu's Box Editor item does.
        EXPECT_EQ (fixture.sent, (leftToolbarEditorTest::Sent { 22 }));
    }
}

TEST (LeftToolbar, SelectedLooksFollowCodesPostedByOthers)
{
    struct Case
    {
        ModalTypes open, close;
        int x;
    };

    for (const auto& c : { Case { ModalTypes::OpenBoxEditor, ModalTypes::CloseBoxEditor, 88 },
                           Case { ModalTypes::OpenPageEditor, ModalTypes::ClosePageEditor, 116 },
                           Case { ModalTypes::OpenTimeline, ModalTypes::CloseTimeline, 144 },
                           Case { ModalTypes::OpenMediaExplorer, ModalTypes::CloseMediaExplorer, 56 } })
    {
        SCOPED_TRACE ((int) c.open);
        leftToolbarEditorTest::Toolbar fixture;
        auto& bus = fixture.processor.getContext().modalEvents;
        // Collects the start positions of all selected buttons rather than asking about one, so a
        // second button lighting up by mistake fails the comparison too.
        const auto selectedButtons = [&fixture] {
            std::vector<int> xs;

            for (const auto x : { 0, 28, 56, 88, 116, 144, 176 })
                if (fixture.buttonAt (x)->isSelected())
                    xs.push_back (x);

            return xs;
        };

        // On the message thread the look changes at once.
        bus.emit (c.open);
        EXPECT_EQ (selectedButtons(), std::vector<int> { c.x });

        // Codes that are not about a side panel change nothing.
        for (const auto other : { ModalTypes::OpenProject, ModalTypes::SaveProject, ModalTypes::GridCommand,
                                  ModalTypes::SelectionChanged, ModalTypes::ProjectReloaded })
            bus.emit (other);

        EXPECT_EQ (selectedButtons(), std::vector<int> { c.x });

        // From another thread it arrives through the message thread.
        std::thread emitter ([&bus, &c] { bus.emit (c.close); });
        // Joined before looking, so the code has certainly been emitted. The look must still be
        // the old one, because this thread has not yet run its message loop; deliverPosted then
        // does that.
        emitter.join();
        EXPECT_EQ (selectedButtons(), std::vector<int> { c.x });
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_TRUE (selectedButtons().empty());
    }
}

TEST (LeftToolbar, ACodeFromElsewhereArrivingAfterTheToolbarWentDoesNothing)
{
    // Built without the fixture, because the toolbar has to be destroyed while the processor and
    // its bus live on.
    TsAudioProcessor processor;
    auto toolbar = std::make_unique<LeftToolbarEditor> (processor);
    std::thread emitter ([&processor] { processor.getContext().modalEvents.emit (ModalTypes::OpenBoxEditor); });
    emitter.join();
    // The order matters: the code is already waiting for the message thread when the toolbar goes,
    // and only afterwards is it delivered. A delivery that still used the toolbar would reach
    // freed memory.
    toolbar.reset();
    EXPECT_TRUE (testSupport::deliverPosted());
}

TEST (LeftToolbar, TimerLightsSoundsOffAndLocksTheArrangementWhileTheTransportRuns)
{
    for (const auto timelineActive : { true, false })
    {
        SCOPED_TRACE (timelineActive ? "arrangement open" : "arrangement closed");
        leftToolbarEditorTest::PlayingToolbar fixture;
        auto& toolbar = fixture.toolbar;

        // The sounding flag as the last block left it.
        fixture.processor.samplePlayer.sounding = true;
        // The timer function is called directly, here and below, so the result does not depend on
        // waiting for a real tick.
        toolbar.timerCallback();
        EXPECT_TRUE (toolbar.soundsOffBtn.isSelected());
        fixture.processor.samplePlayer.sounding = false;
        toolbar.timerCallback();
        EXPECT_FALSE (toolbar.soundsOffBtn.isSelected());

        // The transport starts: the arrangement button is locked.
        fixture.processor.loopPlayer.rebuildTimeline();
        // The block has to run before the published transport reports running. The button is still
        // free after it, because the lock is set by the timer tick and not by the audio side.
        fixture.runBlock();
        ASSERT_TRUE (fixture.processor.loopPlayer.getPublishedTransport().running);
        EXPECT_FALSE (toolbar.timelineBtn.isDisabled());
        // Opened after the start: an empty arrangement would end the transport at once.
        fixture.set (projectIdentifiers::timelineActive, timelineActive);
        toolbar.timerCallback();
        EXPECT_TRUE (toolbar.lastTransportActive);
        EXPECT_TRUE (toolbar.timelineBtn.isDisabled());

        // While locked, a click does nothing.
        fixture.sent.clear();
        fixture.clickAt (144);
        EXPECT_TRUE (fixture.sent.empty());

        // It stops: the button is free again and shows the open arrangement
        // (its selected look had never been set: only the timer sets it here).
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        // The stop event alone is not enough: the published transport changes when the next block
        // has applied it, and only then can the tick unlock the button.
        fixture.runBlock();
        ASSERT_FALSE (fixture.processor.loopPlayer.getPublishedTransport().running);
        toolbar.timerCallback();
        EXPECT_FALSE (toolbar.lastTransportActive);
        EXPECT_FALSE (toolbar.timelineBtn.isDisabled());
        EXPECT_EQ (toolbar.timelineBtn.isSelected(), timelineActive);
    }
}

TEST (LeftToolbar, SoundsOffSilencesASampleAndThePreviewWithinOneBlock)
{
    for (const auto* themeName : leftToolbarEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        leftToolbarEditorTest::PlayingToolbar fixture;
        auto& context = fixture.processor.getContext();
        auto& samples = fixture.processor.samplePlayer;
        // 4 * 44100 frames are four seconds, while a block is 512 frames. The samples therefore
        // cannot run out during the test, and silence can only come from the stop.
        testSupport::addSampleSlot (context, 10, 4 * 44100, 44100.0, [] (int) { return 0.25f; });
        testSupport::addSampleSlot (context, Context::previewSlotId, 4 * 44100, 44100.0, [] (int) { return 0.25f; });

        // Nothing plays: sounds off changes nothing.
        EXPECT_EQ (fixture.runBlock(), 0.0f);
        fixture.clickAt (176);
        EXPECT_EQ (fixture.runBlock(), 0.0f);
        fixture.toolbar.timerCallback();
        EXPECT_FALSE (fixture.toolbar.soundsOffBtn.isSelected());

        samples.play (10, 127, 0, 0, 0, false);
        samples.play (Context::previewSlotId, 127, 0, 0, 0, false);
        // Two samples at 0.25 add up to about 0.5, while one alone would stay near 0.25. Passing
        // 0.4 proves that both are sounding.
        ASSERT_GT (fixture.runBlock(), 0.4f);
        fixture.toolbar.timerCallback();
        EXPECT_TRUE (fixture.toolbar.soundsOffBtn.isSelected());

        fixture.clickAt (176);
        // Sounds off works without a modal code and without a stop or play event. The list was
        // never cleared, so this covers the earlier click in silence as well.
        EXPECT_TRUE (fixture.sent.empty());
        EXPECT_EQ (fixture.runBlock(), 0.0f);

        {
            // The slots are shared with the audio side, so they are read under their lock. The
            // extra braces release it before the timer tick below.
            const juce::ScopedLock lock (context.slotLock);
            EXPECT_FALSE (context.getSlot (10).playing);
            EXPECT_FALSE (context.getSlot (Context::previewSlotId).playing);
            EXPECT_FALSE (context.getSlot (10).fading);
        }

        // Lit until the next tick after the silence.
        EXPECT_TRUE (fixture.toolbar.soundsOffBtn.isSelected());
        fixture.toolbar.timerCallback();
        EXPECT_FALSE (fixture.toolbar.soundsOffBtn.isSelected());
    }
}

TEST (LeftToolbar, Screenshots)
{
    for (const auto* themeName : leftToolbarEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        leftToolbarEditorTest::Toolbar fixture;
        fixture.processor.getContext().modalEvents.emit (ModalTypes::OpenBoxEditor);
        fixture.processor.samplePlayer.sounding = true;
        fixture.toolbar.timerCallback();
        ASSERT_TRUE (fixture.toolbar.editBoxBtn.isSelected());
        ASSERT_TRUE (fixture.toolbar.soundsOffBtn.isSelected());

        const auto image = testSupport::renderEnlarged (fixture.toolbar, 4);
        ASSERT_TRUE (testSupport::writeScreenshot (image, "toolbar-" + juce::String (themeName).toLowerCase() + ".png"));

        // The selected buttons look unlike the plain ones next to them.
        const auto plain = testSupport::renderComponent (fixture.toolbar);
        // The picture held in plain was drawn with the edit box button selected. Only that
        // button's state changes between the two renderings, as sounds off stays lit, so a
        // difference must come from its selected look.
        fixture.processor.getContext().modalEvents.emit (ModalTypes::CloseBoxEditor);
        EXPECT_FALSE (testSupport::sameImage (plain, testSupport::renderComponent (fixture.toolbar)));
    }
}
