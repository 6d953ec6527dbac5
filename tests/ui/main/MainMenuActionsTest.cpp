// What the main menu's items do: the codes they post, the settings they
// write, the dialog openers, the browser, the Launchpad events, the sounds
// they stop and the application quit.

#include "MainMenuRig.h"

#include "PlayingProcessor.h"
#include "app/CustomStandaloneFilterApp.h"
#include "model/SidePanelRules.h"
#include "support/ComponentDriver.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace mainMenuActionsTest
{
namespace
{
namespace ids = projectIdentifiers;
using mainMenuRig::Pad;

using Codes = std::vector<int>;

/** The modal codes SidePanelRules::menu gives. */
Codes rulesFor (SidePanelRules::Panel panel, SidePanelRules::PanelFlags flags)
{
    // Takes the modal code of each action without looking at its kind, so it suits rules that
    // answer with modal events only. The order is kept, because closing codes have to come before
    // opening ones.
    Codes codes;

    for (const auto& action : SidePanelRules::menu (panel, flags))
        codes.push_back ((int) action.modalType);

    return codes;
}

/** The largest magnitude of one block of the prepared processor. */
float runBlock (TsAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A new juce::AudioBuffer holds undefined samples, so without clearing it the measured level
    // could be leftover memory instead of the processor's output.
    buffer.clear();
    processor.processBlock (buffer, midi);
    return std::max (buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512));
}

// Returns the ids in slot order, copied under the slot lock. Callers can compare the list, order
// included, without holding the lock themselves.
std::vector<int> slotIds (Context& context)
{
    const juce::ScopedLock lock (context.slotLock);
    std::vector<int> result;

    for (const auto& slot : context.slots)
        result.push_back (slot.boxId);

    return result;
}

// Chosen against the limits used below: one sample at 0.25 passes 0.2 but not 0.4, and two
// together reach about 0.5 and pass both.
constexpr float level = 0.25f;
} // namespace
} // namespace mainMenuActionsTest

//==============================================================================
TEST (MainMenuActions, ItemsPostCallOrOpenWhatTheirRowSays)
{
    struct Case
    {
        int index;
        const char* item;
        mainMenuActionsTest::Codes modal;
        juce::StringArray dialogs;
        const char* pageEnd; ///< the end of the page handed to the browser, or null
        std::vector<mainMenuRig::Pad> pads;
    };

    // Each row names every effect its item may have; an empty column means that effect must be
    // absent. Refresh MIDI Grid Device, for example, may send its one pad event but no code,
    // dialog or page.
    const std::vector<Case> cases {
        { 0, "New Project", { 35 }, {}, nullptr, {} },
        { 0, "Reload Project", { 37 }, {}, nullptr, {} },
        { 0, "Open Project", { 36 }, {}, nullptr, {} },
        { 0, "Save", { 38 }, {}, nullptr, {} },
        { 0, "Save As", { 39 }, {}, nullptr, {} },
        { 0, "Render Audio", { 40 }, {}, nullptr, {} },
        { 0, "Export Project", { 46 }, {}, nullptr, {} },
        { 0, "Exit", {}, {}, nullptr, {} }, // no application object here
        { 1, "Project Settings", {}, { "settings" }, nullptr, {} },
        { 1, "Refresh MIDI Grid Device", {}, {}, nullptr, { { 9, 1, 127, 0 } } },
        { 3, "Project Notes", {}, { "notes" }, nullptr, {} },
        { 3, "Online Help", {}, {}, "/manual", {} },
        { 3, "User Panel", {}, {}, "/user-panel", {} },
        { 3, "About", {}, { "about" }, nullptr, {} },
        { 4, "Show Example Dialog", {}, { "example" }, nullptr, {} },
        { 4, "Debug Sample Processor", {}, {}, nullptr, {} },
        { 4, "Debug Undo", {}, {}, nullptr, {} },
        { 4, "Debug Sample Load", {}, {}, nullptr, {} },
        { 4, "Debug BPM / Settings", {}, {}, nullptr, {} },
        { 4, "Debug Buffers", {}, {}, nullptr, {} },
        { 4, "Show Log", {}, {}, nullptr, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        mainMenuRig::Rig rig;
        // One line is put in the log before the item is chosen. The size must still be 1
        // afterwards, so both an item that clears the log and one that adds to it would be
        // noticed.
        rig.processor.getContext().textLog.add ("a line");
        rig.choose (c.index, c.item);

        EXPECT_EQ (rig.modal, c.modal);
        EXPECT_EQ (rig.dialogs, c.dialogs);
        EXPECT_EQ (rig.pads, c.pads);
        EXPECT_TRUE (rig.writes.isEmpty());
        EXPECT_EQ (rig.processor.getContext().textLog.size(), 1);

        if (c.pageEnd == nullptr)
        {
            EXPECT_TRUE (rig.pages.isEmpty());
            continue;
        }

        // Fatal because the first page is read right after it. The end alone would not show a
        // wrong site, so the whole address is also compared with what webSitePage builds.
        ASSERT_EQ (rig.pages.size(), 1);
        EXPECT_TRUE (rig.pages[0].startsWith ("https://")) << rig.pages[0];
        EXPECT_TRUE (rig.pages[0].endsWith (c.pageEnd)) << rig.pages[0];
        EXPECT_EQ (rig.pages[0], MainMenu::webSitePage (c.pageEnd));
    }

    // Without openers (no dialog host yet) the dialog items do nothing.
    for (const auto& c : cases)
    {
        if (c.dialogs.isEmpty())
            continue;

        SCOPED_TRACE (juce::String (c.item) + " without an opener");
        mainMenuRig::Rig rig;
        auto& p = rig.processor;
        // Empties all four openers in one chained assignment. An item that called its opener
        // without checking would throw here, as calling an empty std::function does.
        p.showSettingsDialog = p.showProjectInfoDialog = p.showAboutDialog = p.showExampleDialog = nullptr;
        rig.choose (c.index, c.item);
        EXPECT_TRUE (rig.dialogs.isEmpty());
        EXPECT_TRUE (rig.modal.empty());
    }
}

TEST (MainMenuActions, WebPagesLeaveOnlyAsHttps)
{
    struct Case
    {
        const char* address;
        bool opened;
    };

    for (const auto& c : { Case { "https://www.example.org/manual", true }, Case { "https://localhost/user-panel", true },
                           Case { "http://www.example.org/manual", false }, Case { "HTTPS://www.example.org/", false },
                           Case { "file:///etc/passwd", false }, Case { "javascript:alert(1)", false },
                           Case { "https://", false }, Case { "", false }, Case { "ftp://example.org", false } })
    {
        SCOPED_TRACE (c.address);
        mainMenuRig::Rig rig;
        EXPECT_EQ (rig.menu.openWebPage (c.address), c.opened);
        // The return value and the list of opened pages must agree: an accepted address is passed
        // on unchanged, and a refused one leaves nothing.
        EXPECT_EQ (rig.pages, c.opened ? juce::StringArray (c.address) : juce::StringArray());
    }

    EXPECT_TRUE (MainMenu::webSitePage ("/manual").startsWith ("https://"));
    // The path brings its own leading slash, so a site address that also ended in one would
    // produce "//manual".
    EXPECT_FALSE (MainMenu::webSitePage ("/manual").contains ("//manual"));
}

TEST (MainMenuActions, APageNoBrowserOpensIsShownInAnAlert)
{
    mainMenuRig::Rig rig;
    std::vector<std::pair<juce::String, juce::String>> alerts;
    // Catches the alert instead of showing it, which lets the test read the title and the text.
    rig.processor.alertCallback = [&alerts] (juce::String title, juce::String message) { alerts.push_back ({ title, message }); };

    const auto page = MainMenu::webSitePage ("/manual");
    // Fatal because the handler is called on the next line, and calling an empty std::function
    // throws. The call plays the part of a browser that could not open the page.
    ASSERT_TRUE (rig.menu.webPages.onNotOpened != nullptr);
    rig.menu.webPages.onNotOpened (page);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "Web Page");
    EXPECT_TRUE (alerts[0].second.endsWith ("\n\n" + page)) << alerts[0].second;
}

TEST (MainMenuActions, ExitAsksTheRunningApplicationToQuit)
{
    mainMenuRig::Rig rig;

    // No application object (a plug-in): nothing happens.
    ASSERT_EQ (juce::JUCEApplicationBase::getInstance(), nullptr);
    rig.choose (0, "Exit");
    EXPECT_TRUE (rig.modal.empty());

    int quits = 0;
    {
        // Constructing the object makes it JUCE's running application, and the closing brace ends
        // that again. Exit is thus tried before, during and after an application exists, and only
        // the middle try may count.
        juce::CustomStandaloneFilterApp app;
        // Counts the request to quit, so the test can see it without the test program ending.
        app.quitHandler = [&quits] { ++quits; };
        rig.choose (0, "Exit");
        EXPECT_EQ (quits, 1);
    }

    rig.choose (0, "Exit");
    EXPECT_EQ (quits, 1);
}

TEST (MainMenuActions, SidePanelItemsSendWhatTheMenuRulesSay)
{
    using Panel = SidePanelRules::Panel;
    using Flags = SidePanelRules::PanelFlags;

    struct Case
    {
        const char* name;
        const char* item;
        Panel panel;
        Flags flags; ///< boxEdited, pageEdited, timelineActive, mediaExplorerActive
        mainMenuActionsTest::Codes sent;
    };

    // Closing codes come first, then the panel's own code. With page editor, arrangement and media
    // explorer open, Box Editor sends 27, 25 and 45 to close them and then 22 to open. If the box
    // editor is itself open beside the arranger, the item sends 27 and then 23, and nothing opens.
    for (const auto& c : std::vector<Case> {
             { "media explorer opens", "Media Explorer", Panel::mediaExplorer, {}, { 44 } },
             { "media explorer closes the editors first, page before box", "Media Explorer", Panel::mediaExplorer, { true, true, false, false }, { 25, 23, 44 } },
             { "media explorer closes, the arranger stays", "Media Explorer", Panel::mediaExplorer, { false, false, true, true }, { 45 } },
             { "box editor opens", "Box Editor", Panel::boxEditor, {}, { 22 } },
             { "box editor closes everything first", "Box Editor", Panel::boxEditor, { false, true, true, true }, { 27, 25, 45, 22 } },
             { "box editor open only closes", "Box Editor", Panel::boxEditor, { true, false, false, false }, { 23 } },
             { "box editor open with the arranger", "Box Editor", Panel::boxEditor, { true, false, true, false }, { 27, 23 } },
             { "page editor opens after the box editor closes", "Page Editor", Panel::pageEditor, { true, false, false, false }, { 23, 24 } },
             { "page editor open only closes", "Page Editor", Panel::pageEditor, { false, true, false, false }, { 25 } },
             { "arranger opens", "Arranger", Panel::arranger, {}, { 26 } },
             { "arranger under the media explorer is uncovered", "Arranger", Panel::arranger, { false, false, true, true }, { 45 } },
             { "arranger closes", "Arranger", Panel::arranger, { false, false, true, false }, { 27 } },
             { "arranger opens, closing the media explorer", "Arranger", Panel::arranger, { true, false, false, true }, { 23, 45, 26 } },
         })
    {
        SCOPED_TRACE (c.name);
        mainMenuRig::Rig rig;
        rig.set (projectIdentifiers::boxEdited, c.flags.boxEdited);
        rig.set (projectIdentifiers::pageEdited, c.flags.pageEdited);
        rig.set (projectIdentifiers::timelineActive, c.flags.timelineActive);
        rig.set (projectIdentifiers::mediaExplorerActive, c.flags.mediaExplorerActive);
        // Writing the four flags is recorded as well, so the records are emptied here. What the
        // checks see afterwards was caused by the item alone.
        rig.forget();

        rig.choose (2, c.item);
        EXPECT_EQ (rig.modal, c.sent);
        EXPECT_EQ (rig.modal, mainMenuActionsTest::rulesFor (c.panel, c.flags));
        EXPECT_TRUE (rig.writes.isEmpty()); // the receivers of the codes write the settings
    }
}

TEST (MainMenuActions, SidePanelItemsUseTheSnapshotOfTheLastBuild)
{
    mainMenuRig::Rig rig;
    rig.set (projectIdentifiers::boxEdited, true);
    // The view is kept, and its action is called after the setting has changed. Choosing the item
    // anew could build a fresh menu and hide the difference.
    const auto view = rig.build (2);

    // The setting changes while the menu is open: the item still acts on what it showed.
    rig.set (projectIdentifiers::boxEdited, false);
    mainMenuRig::findItem (view, "Box Editor").action();
    // 23 closes the box editor that was open when the menu was built. Had the item read the
    // setting again, it would have found the editor closed and sent 22 to open it.
    EXPECT_EQ (rig.modal, (mainMenuActionsTest::Codes { 23 }));
}

TEST (MainMenuActions, CloseSidePanelsPostsTheClosingCodesInOrder)
{
    struct Case
    {
        bool timeline, page, box, media;
        mainMenuActionsTest::Codes sent;
    };

    // The order is fixed as timeline, page, box, media explorer, which gives 27, 25, 23, 45.
    // Closed panels are left out and the rest keep their order, so page and media explorer alone
    // give 25, 45.
    for (const auto& c : { Case { false, false, false, false, {} }, Case { true, true, true, true, { 27, 25, 23, 45 } },
                           Case { false, true, false, true, { 25, 45 } }, Case { true, false, true, false, { 27, 23 } } })
    {
        mainMenuRig::Rig rig;
        // The flags are set on the menu object itself, without building a menu or touching the
        // settings: closeSidePanels works from what the menu remembers.
        rig.menu.timelineActive = c.timeline;
        rig.menu.pageEdited = c.page;
        rig.menu.boxEdited = c.box;
        rig.menu.mediaExplorerActive = c.media;
        rig.menu.closeSidePanels();
        EXPECT_EQ (rig.modal, c.sent);
    }
}

TEST (MainMenuActions, ZoomStepsThroughTheLevels)
{
    struct Case
    {
        juce::var scale; ///< void: the key is absent
        std::optional<int> zoomIn, zoomOut;
    };

    // An absent scale acts like 10000. The ends have only one direction: 7500 cannot go down and
    // 50000 cannot go up. A value that is not one of the levels is treated like the lowest, so
    // 9000, 0 and -12500 all offer 8500 for Zoom In and disable Zoom Out.
    for (const auto& c : { Case { 10000, 12500, 8500 }, Case { {}, 12500, 8500 }, Case { 7500, 8500, std::nullopt },
                           Case { 50000, std::nullopt, 40000 }, Case { 40000, 50000, 30000 },
                           Case { 9000, 8500, std::nullopt }, Case { 0, 8500, std::nullopt },
                           Case { -12500, 8500, std::nullopt } })
    {
        SCOPED_TRACE (c.scale.toString());

        for (const auto* itemText : { "Zoom In", "Zoom Out" })
        {
            SCOPED_TRACE (itemText);
            mainMenuRig::Rig rig;

            if (c.scale.isVoid())
                rig.settings().removeProperty (projectIdentifiers::windowScale, nullptr);
            else
                rig.set (projectIdentifiers::windowScale, c.scale);

            rig.forget();
            const auto view = rig.build (2);
            const auto chosen = mainMenuRig::findItem (view, itemText);
            const auto& expected = juce::String (itemText) == "Zoom In" ? c.zoomIn : c.zoomOut;
            EXPECT_EQ (chosen.isEnabled, expected.has_value());

            // The level is the one found when the menu was built.
            rig.set (projectIdentifiers::windowScale, 20000);
            // The scale is now 20000, but the action must still use the level from the build.
            // Starting from 10000, Zoom In writes 12500, whatever is stored at this moment.
            rig.forget();
            // Called directly, even when the item is disabled, so the action has to guard itself
            // and cannot rely on the menu refusing the click.
            chosen.action();

            if (expected)
            {
                EXPECT_EQ (rig.writes, juce::StringArray ("windowScale"));
                EXPECT_EQ (rig.settings()[projectIdentifiers::windowScale], juce::var (*expected));
            }
            else
            {
                // A disabled item's action writes nothing.
                EXPECT_TRUE (rig.writes.isEmpty());
                EXPECT_EQ (rig.settings()[projectIdentifiers::windowScale], juce::var (20000));
            }

            EXPECT_TRUE (rig.modal.empty());
        }
    }
}

TEST (MainMenuActions, ThemeItemsSwitchWhenNeededAndAlwaysRefreshThePage)
{
    struct Case
    {
        juce::var stored; ///< void: the key is absent
        const char* item;
        bool switches;
        const char* after; ///< "theme" afterwards; null: absent
    };

    // An absent theme counts as Light. Choosing Light then switches nothing and leaves the key
    // absent, while choosing Dark writes it. Choosing the theme already stored does not switch
    // either.
    for (const auto& c : { Case { "Light", "Light Theme", false, "Light" }, Case { "Light", "Dark Theme", true, "Dark" },
                           Case { "Dark", "Dark Theme", false, "Dark" }, Case { "Dark", "Light Theme", true, "Light" },
                           Case { {}, "Light Theme", false, nullptr }, Case { {}, "Dark Theme", true, "Dark" } })
    {
        SCOPED_TRACE (c.stored.toString() + ", " + c.item);
        // The items change the theme for the whole program. Being declared before the rig, this
        // guard ends after it, once per row, so one row's theme does not carry over into the next.
        testSupport::ScopedTheme keep ("Light");
        mainMenuRig::Rig rig;

        if (c.stored.isVoid())
            rig.settings().removeProperty (projectIdentifiers::theme, nullptr);
        else
            rig.set (projectIdentifiers::theme, c.stored);

        rig.forget();
        rig.choose (2, c.item);

        EXPECT_EQ (rig.dialogs, c.switches ? juce::StringArray ("theme changed") : juce::StringArray());
        // Expected in every row, including those where no theme is switched: the refresh does not
        // depend on a change.
        EXPECT_EQ (rig.pads, (std::vector<mainMenuRig::Pad> { { 16, 0, 0, 0 } }));

        if (c.after == nullptr)
        {
            EXPECT_FALSE (rig.settings().hasProperty (projectIdentifiers::theme));
        }
        else
        {
            EXPECT_EQ (rig.settings()[projectIdentifiers::theme].toString(), c.after);
        }

        if (c.switches)
        {
            EXPECT_EQ (rig.processor.getCurrentThemeName(), c.after);
        }
    }
}

TEST (MainMenuActions, TurnOffAllSoundsSilencesEverySlotButLeavesTheTransport)
{
    mainMenuRig::Rig rig;
    auto& processor = rig.processor;
    auto& context = processor.getContext();
    playingProcessor::prepare (processor);
    const auto fill = [] (int) { return mainMenuActionsTest::level; };
    testSupport::addSampleSlot (context, 10, 4 * 44100, 44100.0, fill);
    testSupport::addSampleSlot (context, Context::previewSlotId, 4 * 44100, 44100.0, fill);

    processor.loopPlayer.rebuildTimeline();
    // The transport starts only when a block is processed after the rebuild, so this block must
    // run before its published state is checked.
    mainMenuActionsTest::runBlock (processor);
    ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);

    processor.samplePlayer.play (10, 127, 0, 0, 0, false);
    processor.samplePlayer.play (Context::previewSlotId, 127, 0, 0, 0, false);
    // Only both samples together, about 0.5, get past 0.4. One of them alone would fail here,
    // before the item is tried.
    ASSERT_GT (mainMenuActionsTest::runBlock (processor), 0.4f);

    rig.forget();
    rig.choose (1, "Turn off All Sounds");
    EXPECT_EQ (mainMenuActionsTest::runBlock (processor), 0.0f);
    EXPECT_FALSE (playingProcessor::slotPlays (context, 10));
    EXPECT_FALSE (playingProcessor::slotPlays (context, Context::previewSlotId));
    // Both slots are still there in their old order: the item stops them from playing but removes
    // none, not even the preview, which Audio Settings does remove.
    EXPECT_EQ (mainMenuActionsTest::slotIds (context), (std::vector<int> { 10, Context::previewSlotId }));

    // The players' own states stay: the transport still runs.
    EXPECT_TRUE (processor.loopPlayer.getPublishedTransport().running);
    EXPECT_TRUE (rig.modal.empty());
    EXPECT_TRUE (rig.pads.empty());
    // Done while the rig still owns the processor, to match the prepare call above.
    processor.releaseResources();
}

TEST (MainMenuActions, AudioSettingsStopsThePlayersAndDropsThePreviewSlot)
{
    struct Case
    {
        const char* name;
        bool preview;
        bool opener;
    };

    for (const auto& c : { Case { "with a preview", true, true }, Case { "without a preview", false, true },
                           Case { "with a preview, no dialog to open", true, false } })
    {
        SCOPED_TRACE (c.name);
        mainMenuRig::Rig rig;
        auto& processor = rig.processor;
        auto& context = processor.getContext();
        processor.isStandalone = true;
        playingProcessor::prepare (processor);
        const auto fill = [] (int) { return mainMenuActionsTest::level; };
        testSupport::addSampleSlot (context, 10, 4 * 44100, 44100.0, fill);

        if (c.preview)
            testSupport::addSampleSlot (context, Context::previewSlotId, 4 * 44100, 44100.0, fill);

        // Added after the preview, so the preview slot lies between 10 and 11. Removing it has to
        // close the gap and keep both neighbours in order.
        testSupport::addSampleSlot (context, 11, 4 * 44100, 44100.0, fill);

        processor.loopPlayer.rebuildTimeline();
        mainMenuActionsTest::runBlock (processor);
        ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);

        if (c.preview)
        {
            // Only the preview plays here, so the limit is 0.2: one sample gives about 0.25.
            processor.samplePlayer.play (Context::previewSlotId, 127, 0, 0, 0, false);
            ASSERT_GT (mainMenuActionsTest::runBlock (processor), 0.2f);
        }

        // The dialog opens once the preview slot has gone.
        std::vector<int> slotsWhenOpened;

        // The opener notes the slots at the moment it is called. A preview dropped only after the
        // dialog had opened would show up in that list, although the final list would look right.
        if (c.opener)
            processor.showAudioSettings = [&] { slotsWhenOpened = mainMenuActionsTest::slotIds (context); };
        else
            processor.showAudioSettings = nullptr;

        rig.forget();
        rig.choose (1, "Audio Settings");

        const std::vector<int> others { 10, 11 };
        // Checked in all three rows: the preview slot goes even when there is no dialog to open,
        // and nothing else is lost when there was no preview.
        EXPECT_EQ (mainMenuActionsTest::slotIds (context), others);

        if (c.opener)
        {
            EXPECT_EQ (slotsWhenOpened, others);
        }

        // The next block applies the stops: silence, and the transport is stopped.
        EXPECT_EQ (mainMenuActionsTest::runBlock (processor), 0.0f);
        // Here the transport stops along with the sound, unlike Turn off All Sounds, which leaves
        // it running. A second block follows to show that nothing starts again.
        EXPECT_FALSE (processor.loopPlayer.getPublishedTransport().running);
        EXPECT_EQ (mainMenuActionsTest::runBlock (processor), 0.0f);
        EXPECT_TRUE (rig.modal.empty());
        EXPECT_TRUE (rig.writes.isEmpty());
        processor.releaseResources();
    }
}

TEST (MainMenuActions, DeveloperItemsSwitchThePanelAndClearTheLog)
{
    struct Case
    {
        juce::var panelType; ///< void: absent
        const char* item;
        int written;
    };

    // The number written depends on the item alone: 4 for Developer Tools and 1 for Controller
    // Panel, whatever was stored before, even if the key was absent.
    for (const auto& c : { Case { 1, "Developer Tools", 4 }, Case { {}, "Developer Tools", 4 },
                           Case { 2, "Controller Panel", 1 }, Case { 4, "Controller Panel", 1 } })
    {
        // One side has to be a juce::String, because two plain character pointers cannot be added.
        SCOPED_TRACE (c.item + juce::String (" from ") + c.panelType.toString());
        mainMenuRig::Rig rig;

        if (c.panelType.isVoid())
            rig.settings().removeProperty (projectIdentifiers::panelType, nullptr);
        else
            rig.set (projectIdentifiers::panelType, c.panelType);

        rig.forget();
        rig.choose (4, c.item);
        // Exactly one write of this one key; a second write or a change to another setting would
        // lengthen the list.
        EXPECT_EQ (rig.writes, juce::StringArray ("panelType"));
        EXPECT_EQ (rig.settings()[projectIdentifiers::panelType], juce::var (c.written));
        EXPECT_TRUE (rig.modal.empty());
        EXPECT_TRUE (rig.pads.empty());
    }

    mainMenuRig::Rig rig;
    auto& log = rig.processor.getContext().textLog;
    // Two lines, so an item that removed only one of them would still leave the log non-empty and
    // fail.
    log.add ("one");
    log.add ("two");
    rig.choose (4, "Clear Log");
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (rig.writes.isEmpty());
    EXPECT_TRUE (rig.modal.empty());
}
