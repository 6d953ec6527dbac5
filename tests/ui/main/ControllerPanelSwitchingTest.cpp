// Also writes controller-panel-switching-<theme>.png beside the test
// executable (the page editor open), for a person to look at.

#include "ui/main/ControllerPanelEditor.h"

#include "PlayingProcessor.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace controllerPanelSwitchingTest
{
namespace
{
namespace ids = projectIdentifiers;

// The case names further down use the codes' numbers: 22 and 23 open and close the box editor, 24
// and 25 the page editor, 26 and 27 the timeline, 44 and 45 the explorer.
constexpr auto openBox = ModalTypes::OpenBoxEditor;
constexpr auto closeBox = ModalTypes::CloseBoxEditor;
constexpr auto openPage = ModalTypes::OpenPageEditor;
constexpr auto closePage = ModalTypes::ClosePageEditor;
constexpr auto openTimeline = ModalTypes::OpenTimeline;
constexpr auto closeTimeline = ModalTypes::CloseTimeline;
constexpr auto openExplorer = ModalTypes::OpenMediaExplorer;
constexpr auto closeExplorer = ModalTypes::CloseMediaExplorer;

/** Records, in one list and in order, what the panel's switching shows the
    rest of the program: writes to the settings tree ("key=value"), Launchpad
    events ("lp <kind> <index> <velocity> <offset>") and modal codes
    ("modal <code>"). Message thread only.
*/
struct Observer : juce::ValueTree::Listener
{
    explicit Observer (Context& contextToWatch) : context (contextToWatch)
    {
        context.settings.addListener (this);
        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            // Once set, the flag stays set, so a single call from another thread is still seen at
            // the end of the test.
            offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
            log.push_back ("lp " + std::to_string (e.type) + " " + std::to_string (e.index) + " "
                           + std::to_string ((int) e.velocity) + " " + std::to_string (e.sampleOffset));
        });
        // The bus calls this handler inside emit, while the panel posts its own handling. A code
        // therefore stands in the log before the panel has acted on it.
        modalId = context.modalEvents.subscribe ([this] (ModalTypes code, const juce::var&) {
            offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
            log.push_back ("modal " + std::to_string ((int) code));
        });
    }

    // The handlers hold this, so both subscriptions and the listener have to go before the
    // observer does.
    ~Observer() override
    {
        context.modalEvents.unsubscribe (modalId);
        context.launchpadEvents.unsubscribe (launchpadId);
        context.settings.removeListener (this);
    }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // A ValueTree also reports changes in its child trees, and this keeps to the settings' own
        // properties. A boolean is logged as 1 or 0, as in "boxEdited=1".
        if (tree == context.settings)
            log.push_back (property.toString().toStdString() + "=" + tree[property].toString().toStdString());
    }

    // Compares whole lines, so "modal 4" does not count "modal 45".
    int countOf (const std::string& line) const
    {
        return (int) std::count (log.begin(), log.end(), line);
    }

    /** The "panelType" values written, in order. */
    std::vector<std::string> panelTypeWrites() const
    {
        std::vector<std::string> writes;

        // rfind from position 0 asks whether the line starts with the text. "panelType=" has 10
        // characters, so "panelType=3" yields "3".
        for (const auto& line : log)
            if (line.rfind ("panelType=", 0) == 0)
                writes.push_back (line.substr (10));

        return writes;
    }

    // Has to outlive the observer, whose destructor still uses it.
    Context& context;
    int launchpadId = -1;
    int modalId = -1;
    bool offMessageThread = false;
    std::vector<std::string> log;
};

/** A processor, its controller panel at 1077 × 687, and an observer that
    starts recording after the given codes have set the scene.
*/
struct Switching
{
    // Wide enough for the grid and a side panel beside it, as the program shows them while one is
    // open.
    Switching() { panel.setSize (1077, 687); }

    /** Runs the codes one by one, delivers what they posted (the 45 that a
        closing explorer announces) and forgets what was recorded.
    */
    void setUp (const std::vector<ModalTypes>& codes)
    {
        for (auto code : codes)
            panel.dispatchControllerPanelEvent (code, {});

        // The delivery has to come before the clear. A 45 still queued would otherwise be handled
        // in the middle of the test proper.
        ASSERT_TRUE (testSupport::deliverPosted());
        observer.log.clear();
    }

    Context& context() { return processor.getContext(); }

    // A key that was never written reads as false, so a fresh project gives no letters.
    bool flag (const juce::Identifier& key) { return VarReader::readBool (context().settings, key, false); }

    /** b "boxEdited", p "pageEdited", t "timelineActive", m "mediaExplorerActive", c "blockControllerInput". */
    std::string keys()
    {
        std::string s;
        // The table's order is the order of the letters in the result, so the expected strings
        // must follow it: "btc" and never "cbt".
        const std::pair<char, juce::Identifier> table[] = { { 'b', ids::boxEdited },
                                                            { 'p', ids::pageEdited },
                                                            { 't', ids::timelineActive },
                                                            { 'm', ids::mediaExplorerActive },
                                                            { 'c', ids::blockControllerInput } };

        for (const auto& [letter, key] : table)
            if (flag (key))
                s += letter;

        return s;
    }

    /** Visible side panels: b box editor, p page editor, t timeline, m media explorer. */
    std::string shown()
    {
        return letters (panel.boxEditor.isVisible(), panel.pageEditor.isVisible(), panel.timeline.isVisible(),
                        panel.mediaExplorer.isVisible());
    }

    /** Activated side panels, same letters (the box editor: its Launchpad listener). */
    std::string activated()
    {
        // The box editor's own active flag means something else, namely that a box is chosen,
        // which takes a grid press. Its subscription id is therefore read here, with -1 for none.
        return letters (panel.boxEditor.launchpadListenerId != -1, panel.pageEditor.active, panel.timeline.active,
                        panel.mediaExplorer.active);
    }

    // Writes the letters in a fixed order, so that shown() and activated() can be compared as
    // plain strings.
    static std::string letters (bool box, bool page, bool timeline, bool explorer)
    {
        return std::string (box ? "b" : "") + (page ? "p" : "") + (timeline ? "t" : "") + (explorer ? "m" : "");
    }

    // The order of the three members matters. The panel needs the processor, and the observer
    // comes last so that the panel's construction is not recorded. They are destroyed the other
    // way round, the observer first.
    TsAudioProcessor processor;
    ControllerPanelEditor panel { processor };
    Observer observer { processor.getContext() };
};

/** Records Context::panelType as another settings listener sees it while
    "panelType" is written, beside the written value. (A tree calls its
    listeners newest first: this one runs before the processor's.)
*/
struct MirrorWatch : juce::ValueTree::Listener
{
    explicit MirrorWatch (Context& contextToWatch) : context (contextToWatch) { context.settings.addListener (this); }
    ~MirrorWatch() override { context.settings.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // Pairs the value just written with the mirror at that same moment, before the processor's
        // own listener has had its turn.
        if (property == ids::panelType)
            seen.emplace_back ((int) tree[property], context.panelType.load());
    }

    Context& context;
    std::vector<std::pair<int, int>> seen; ///< (written, mirror)
};

// ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper and not the
// test.
void writePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (testSupport::writeScreenshot (image, name)) << name;
}
} // namespace
} // namespace controllerPanelSwitchingTest

//==============================================================================
TEST (ControllerPanelSwitching, EachCodeFollowsTheTable)
{
    namespace t = controllerPanelSwitchingTest;

    // keys: b "boxEdited", p "pageEdited", t "timelineActive", m "mediaExplorerActive",
    // c "blockControllerInput"; shown and activated: b box editor, p page
    // editor, t timeline, m media explorer. toggles: Launchpad events 101.
    struct Case
    {
        const char* name;
        // Codes run beforehand to set the scene; what they log is dropped.
        std::vector<ModalTypes> before;
        ModalTypes code;
        const char* keys;
        const char* shown;
        const char* activated;
        // The opposite of the grid's takesFocusAtNextTick(): true while the box editor or the page
        // editor is open.
        bool gridKeepsFocusAway;
        int toggles;
        bool announcesExplorerClosed;
        // A relayout shows as "panelType" written as 3 and then as 1, and a code that changes
        // nothing must write neither.
        bool relayouts;
    };

    // Keys, visibility and activation are separate states. With the timeline and then the box
    // editor open the keys are "btc". Code 44 clears b and c and adds m, which gives "tm". The
    // timeline keeps its key and stays activated, but only the explorer is shown, so closing the
    // explorer can bring the timeline back.
    const Case cases[] = {
        { "22 opens the box editor", {}, t::openBox, "bc", "b", "b", true, 1, false, true },
        { "22 closes the explorer", { t::openExplorer }, t::openBox, "bc", "b", "b", true, 1, true, true },
        { "22 hides the timeline, which keeps its key", { t::openTimeline }, t::openBox, "btc", "b", "bt", true, 1, false, true },
        { "22 while the page editor is open leaves it open", { t::openPage }, t::openBox, "bpc", "bp", "bp", true, 1, false, true },
        { "23 closes the box editor", { t::openBox }, t::closeBox, "", "", "", false, 1, false, true },
        { "23 brings the timeline back", { t::openTimeline, t::openBox }, t::closeBox, "t", "t", "t", false, 1, false, true },
        { "23 shows the timeline under the page editor", { t::openTimeline, t::openPage, t::openBox }, t::closeBox, "ptc", "pt", "pt", true, 1, false, true },
        { "24 opens the page editor", {}, t::openPage, "pc", "p", "p", true, 1, false, true },
        { "24 closes the explorer, the timeline stays hidden", { t::openTimeline, t::openExplorer }, t::openPage, "ptc", "p", "pt", true, 1, true, true },
        { "25 closes the page editor", { t::openPage }, t::closePage, "", "", "", false, 1, false, true },
        { "25 brings the timeline back", { t::openTimeline, t::openPage }, t::closePage, "t", "t", "t", false, 1, false, true },
        { "25 with the box editor still open", { t::openBox, t::openPage }, t::closePage, "bc", "b", "b", true, 1, false, true },
        { "26 opens the timeline", {}, t::openTimeline, "t", "t", "t", false, 0, false, true },
        { "26 under the box editor waits hidden", { t::openBox }, t::openTimeline, "btc", "b", "bt", true, 0, false, true },
        { "26 under the page editor waits hidden", { t::openPage }, t::openTimeline, "ptc", "p", "pt", true, 0, false, true },
        { "26 closes the explorer", { t::openExplorer }, t::openTimeline, "t", "t", "t", false, 0, true, true },
        { "27 closes the timeline", { t::openTimeline }, t::closeTimeline, "", "", "", false, 0, false, true },
        { "27 under the box editor", { t::openTimeline, t::openBox }, t::closeTimeline, "bc", "b", "b", true, 0, false, true },
        { "44 opens the explorer", {}, t::openExplorer, "m", "m", "m", false, 0, false, true },
        { "44 displaces the box editor and hides the timeline", { t::openTimeline, t::openBox }, t::openExplorer, "tm", "m", "tm", false, 0, false, true },
        { "44 displaces the page editor", { t::openPage }, t::openExplorer, "m", "m", "m", false, 0, false, true },
        { "44 displaces both editors", { t::openBox, t::openPage }, t::openExplorer, "m", "m", "m", false, 0, false, true },
        { "a second 44 closes the explorer", { t::openExplorer }, t::openExplorer, "", "", "", false, 0, false, true },
        { "a second 44 brings the timeline back", { t::openTimeline, t::openExplorer }, t::openExplorer, "t", "t", "t", false, 0, false, true },
        { "45 closes the explorer and brings the timeline back", { t::openTimeline, t::openExplorer }, t::closeExplorer, "t", "t", "t", false, 0, false, true },
        { "45 while the explorer is hidden", {}, t::closeExplorer, "", "", "", false, 0, false, false },
        { "45 while the timeline is shown", { t::openTimeline }, t::closeExplorer, "t", "t", "t", false, 0, false, false },
        { "other codes are ignored", { t::openBox }, ModalTypes::SetWindowTitle, "bc", "b", "b", true, 0, false, false },
        { "a grid command is not the panel's", { t::openExplorer }, ModalTypes::GridCommand, "m", "m", "m", false, 0, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor and panel for each case, as the scenes assume that every side panel
        // starts closed.
        t::Switching s;
        s.setUp (c.before);
        s.panel.dispatchControllerPanelEvent (c.code, {});

        EXPECT_EQ (s.keys(), c.keys);
        EXPECT_EQ (s.shown(), c.shown);
        EXPECT_EQ (s.activated(), c.activated);
        EXPECT_EQ (! s.panel.grid.takesFocusAtNextTick(), c.gridKeepsFocusAway);
        // Event 101 belongs to the box editor's and the page editor's own opening and closing
        // codes. When the explorer displaces them, none is sent.
        EXPECT_EQ (s.observer.countOf ("lp 101 0 0 0"), c.toggles);
        // Counted before anything posted is delivered, so the announcement must have been emitted
        // during the dispatch itself.
        EXPECT_EQ (s.observer.countOf ("modal 45"), c.announcesExplorerClosed ? 1 : 0);
        const auto relayoutWrites = c.relayouts ? std::vector<std::string> { "3", "1" } : std::vector<std::string> {};
        EXPECT_EQ (s.observer.panelTypeWrites(), relayoutWrites);

        // The announced 45 comes back to the panel later and changes nothing.
        const auto keys = s.keys(), shown = s.shown(), activated = s.activated();
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (s.keys(), keys);
        EXPECT_EQ (s.shown(), shown);
        EXPECT_EQ (s.activated(), activated);
        EXPECT_FALSE (s.observer.offMessageThread);
    }
}

// Compares the complete log, so a missing, additional or swapped write fails. In every case the
// relayout's two writes come last, so whoever reacts to them finds the keys already settled.
TEST (ControllerPanelSwitching, WritesAndEventsComeInTheirOrder)
{
    namespace t = controllerPanelSwitchingTest;

    struct Case
    {
        const char* name;
        std::vector<ModalTypes> before;
        ModalTypes code;
        std::vector<std::string> log;
    };

    const Case cases[] = {
        { "box editor opened", {}, t::openBox, { "boxEdited=1", "lp 101 0 0 0", "blockControllerInput=1", "panelType=3", "panelType=1" } },
        { "box editor closed", { t::openBox }, t::closeBox, { "boxEdited=0", "lp 101 0 0 0", "blockControllerInput=0", "panelType=3", "panelType=1" } },
        { "page editor opened over the explorer", { t::openExplorer }, t::openPage, { "pageEdited=1", "lp 101 0 0 0", "blockControllerInput=1", "mediaExplorerActive=0", "modal 45", "panelType=3", "panelType=1" } },
        // "timelineEdited" is true from the timeline's construction on; opening it clears its selection, which refreshes the grid.
        { "timeline opened", {}, t::openTimeline, { "timelineActive=1", "lp 16 0 0 0", "panelType=3", "panelType=1" } },
        { "timeline closed", { t::openTimeline }, t::closeTimeline, { "timelineActive=0", "timelineEdited=0", "panelType=3", "panelType=1" } },
        { "explorer opened over the box editor", { t::openBox }, t::openExplorer, { "mediaExplorerActive=1", "boxEdited=0", "blockControllerInput=0", "panelType=3", "panelType=1" } },
        { "explorer closed", { t::openExplorer }, t::closeExplorer, { "mediaExplorerActive=0", "panelType=3", "panelType=1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        t::Switching s;
        s.setUp (c.before);
        s.panel.dispatchControllerPanelEvent (c.code, {});
        EXPECT_EQ (s.observer.log, c.log);
    }
}

TEST (ControllerPanelSwitching, AHiddenExplorerAskedToCloseOnlyClearsItsKey)
{
    // As at start-up with a stale key: no relayout, nothing announced.
    controllerPanelSwitchingTest::Switching s;
    // Sets the key alone, without an event, so the explorer stays hidden while its key claims that
    // it is open.
    s.context().settings.setProperty (projectIdentifiers::mediaExplorerActive, true, nullptr);
    s.observer.log.clear();

    // Goes over the bus and not through a direct dispatch. The code is therefore logged at once,
    // and the key is cleared later, when the posted handling runs.
    s.context().modalEvents.emit (ModalTypes::CloseMediaExplorer, {});
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (s.observer.log, (std::vector<std::string> { "modal 45", "mediaExplorerActive=0" }));

    // closeMediaExplorer itself does nothing while the explorer is hidden.
    s.observer.log.clear();
    // Unlike the event's handler, the method does not even touch the key when there is nothing to
    // close.
    s.panel.closeMediaExplorer();
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (s.observer.log.empty());
}

TEST (ControllerPanelSwitching, ClosingTheExplorerForAnotherPanelAnnouncesItWithoutRelayout)
{
    controllerPanelSwitchingTest::Switching s;
    s.setUp ({ ModalTypes::OpenMediaExplorer });
    ASSERT_TRUE (s.panel.mediaExplorer.active);

    // The key is cleared before the 45 goes out, so whoever hears the announcement already reads
    // false. There is no "panelType" write because the relayout is left to the code that opens the
    // other panel.
    s.panel.closeMediaExplorer();
    EXPECT_FALSE (s.panel.mediaExplorer.isVisible());
    EXPECT_FALSE (s.panel.mediaExplorer.active);
    EXPECT_EQ (s.observer.log, (std::vector<std::string> { "mediaExplorerActive=0", "modal 45" }));

    // The 45 reaches the panel's own handler, which finds the explorer hidden.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (s.observer.log, (std::vector<std::string> { "mediaExplorerActive=0", "modal 45" }));
    EXPECT_FALSE (s.panel.mediaExplorer.isVisible());
}

// The timeline's opening clears its clip selection, and with it the grid
// highlight, which is the grid selection.
TEST (ControllerPanelSwitching, OpeningTheBoxEditorOrTheTimelineClearsTheGridSelection)
{
    // Which of the four opening codes drop the grid selection.
    struct Case
    {
        ModalTypes code;
        bool cleared;
    };

    const Case cases[] = { { ModalTypes::OpenBoxEditor, true }, { ModalTypes::OpenPageEditor, false }, { ModalTypes::OpenTimeline, true }, { ModalTypes::OpenMediaExplorer, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.code);
        controllerPanelSwitchingTest::Switching s;
        auto& context = s.context();
        // Selects left 1, top 2, right 3 and bottom 4, four different numbers, so that swapped
        // edges would be noticed.
        testSupport::selectBoxes (context, 1, 2, 3, 4);
        s.panel.dispatchControllerPanelEvent (c.code, {});

        EXPECT_EQ (context.selectionActive, ! c.cleared);
        const std::vector<int> bounds { context.selectionLeft, context.selectionTop, context.selectionRight,
                                        context.selectionBottom };
        // A cleared selection is inactive and also has its four edges at -1; both have to change
        // together.
        const auto expected = c.cleared ? std::vector<int> { -1, -1, -1, -1 } : std::vector<int> { 1, 2, 3, 4 };
        EXPECT_EQ (bounds, expected);
    }
}

// Opening the box editor or the page editor sends Launchpad event 101, on which the grid drops its
// edited box. The second half is the counterpart: the timeline's opening does send event 16, yet
// the edited box stays 12.
TEST (ControllerPanelSwitching, EditorTogglesMakeTheGridForgetItsEditedBox)
{
    for (const auto code : { ModalTypes::OpenBoxEditor, ModalTypes::OpenPageEditor })
    {
        SCOPED_TRACE ((int) code);
        controllerPanelSwitchingTest::Switching s;
        s.panel.grid.activate(); // the shown grid listens; the main editor activates it
        // The call is not a mere query, as it also marks the box it finds. The assertion makes
        // sure that there is an edited box to forget.
        ASSERT_NE (s.panel.grid.boxNumberAt (290, 167), -1); // pad 12 becomes the edited box
        s.panel.dispatchControllerPanelEvent (code, {});
        EXPECT_EQ (s.panel.grid.editedBox(), -1);
    }

    // The timeline and the explorer send no toggle.
    for (const auto code : { ModalTypes::OpenTimeline, ModalTypes::OpenMediaExplorer })
    {
        SCOPED_TRACE ((int) code);
        controllerPanelSwitchingTest::Switching s;
        s.panel.grid.activate(); // the shown grid listens; the main editor activates it
        ASSERT_NE (s.panel.grid.boxNumberAt (290, 167), -1); // pad 12 becomes the edited box
        s.panel.dispatchControllerPanelEvent (code, {});
        EXPECT_EQ (s.panel.grid.editedBox(), 12);
    }
}

// Puts one entry in the box clipboard and sets page 5, so both effects of the opening can be seen:
// the clipboard is emptied, and the page editor starts on the page from the settings.
TEST (ControllerPanelSwitching, OpeningThePageEditorStartsAFreshSession)
{
    controllerPanelSwitchingTest::Switching s;
    auto& context = s.context();
    context.clipboardBoxes.push_back (juce::var (1));
    context.settings.setProperty (projectIdentifiers::pageNo, 5, nullptr);

    s.panel.dispatchControllerPanelEvent (ModalTypes::OpenPageEditor, {});
    EXPECT_TRUE (context.clipboardBoxes.empty());
    EXPECT_EQ (s.panel.pageEditor.pageNo, 5);
    EXPECT_TRUE (s.panel.pageEditor.active);
}

TEST (ControllerPanelSwitching, TheGridTakesTheFocusAtItsNextTickOnlyWithNoEditorOpen)
{
    struct Case
    {
        const char* name;
        std::vector<ModalTypes> codes;
        bool grabsAtTick;
    };

    // What counts is whether an editor is open after the last code. Closing the page editor while
    // the box editor is still open must not give the grid the focus, while the explorer displaces
    // the editor and so does.
    const Case cases[] = {
        { "box editor open", { ModalTypes::OpenBoxEditor }, false },
        { "page editor open", { ModalTypes::OpenPageEditor }, false },
        { "box editor closed", { ModalTypes::OpenBoxEditor, ModalTypes::CloseBoxEditor }, true },
        { "page editor closed", { ModalTypes::OpenPageEditor, ModalTypes::ClosePageEditor }, true },
        { "page editor closed, box editor open", { ModalTypes::OpenBoxEditor, ModalTypes::OpenPageEditor, ModalTypes::ClosePageEditor }, false },
        { "explorer opened over an editor", { ModalTypes::OpenBoxEditor, ModalTypes::OpenMediaExplorer }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        controllerPanelSwitchingTest::Switching s;

        for (auto code : c.codes)
            s.panel.dispatchControllerPanelEvent (code, {});

        // The tick asks for the focus and marks it asked when it was not.
        EXPECT_EQ (s.panel.grid.takesFocusAtNextTick(), c.grabsAtTick);
        // Called directly instead of waiting for the timer. A request for the focus is used up by
        // one tick, so the flag is false afterwards in every case.
        s.panel.grid.timerCallback();
        EXPECT_FALSE (s.panel.grid.takesFocusAtNextTick());
    }
}

//==============================================================================
TEST (ControllerPanelRelayout, TheProcessorsPanelMirrorNeverTakesTheRelayoutValue)
{
    // "panelType" as written, then Context::panelType after each write.
    const std::vector<std::pair<int, int>> writes { { 1, 1 }, { 3, 1 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 4 }, { 3, 4 }, { 1, 1 } };
    // No panel is built here: keeping the mirror is the processor's own work, done when the
    // settings change.
    TsAudioProcessor processor;
    auto& context = processor.getContext();

    // The value 3 marks a relayout and leaves the mirror alone: after 2 it stays 2, and after 4 it
    // stays 4. The other values are copied over.
    for (const auto& [written, mirrored] : writes)
    {
        context.settings.setProperty (projectIdentifiers::panelType, written, nullptr);
        // Read straight after the write, with no message loop in between, so the mirror must
        // follow within setProperty.
        EXPECT_EQ (context.panelType.load(), mirrored) << "after " << written;
    }
}

TEST (ControllerPanelRelayout, EveryListenerSeesThePanelMirrorAtOneDuringARelayout)
{
    controllerPanelSwitchingTest::Switching s;
    playingProcessor::prepare (s.processor);
    // Created after the processor, so it is called before the processor's listener and sees the
    // mirror at its earliest.
    controllerPanelSwitchingTest::MirrorWatch watch (s.context());

    s.panel.forceRelayout();
    // Two writes and the mirror at 1 both times: not even a listener called first finds the
    // relayout value there.
    EXPECT_EQ (watch.seen, (std::vector<std::pair<int, int>> { { 3, 1 }, { 1, 1 } }));
    EXPECT_EQ ((int) s.context().settings[projectIdentifiers::panelType], 1);
}

// Runs blocks on a second thread while this one switches panels without pause, and counts how
// often the blocks find the mirror at something other than 1.
TEST (ControllerPanelRelayout, BlocksNeverSeeTheRelayoutValueWhileThePanelSwitches)
{
    controllerPanelSwitchingTest::Switching s;
    playingProcessor::prepare (s.processor);
    auto& context = s.context();

    // The two threads share these flags and counters, so they are atomic.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> otherPanel { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            // Looked at before and again after the block, so that a wrong value is noticed on
            // either side of the processing.
            if (context.panelType.load() != 1)
                ++otherPanel;

            buffer.clear();
            s.processor.processBlock (buffer, midi);

            if (context.panelType.load() != 1)
                ++otherPanel;

            ++blocks;
        }
    });

    // Makes sure that the thread is really processing before the switching starts.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&blocks] { return blocks.load() > 10; }));

    // Every code of the panel, over and over, until many blocks ran meanwhile.
    const ModalTypes cycle[] = { ModalTypes::OpenBoxEditor, ModalTypes::CloseBoxEditor, ModalTypes::OpenPageEditor,
                                 ModalTypes::ClosePageEditor, ModalTypes::OpenTimeline, ModalTypes::OpenMediaExplorer,
                                 ModalTypes::CloseMediaExplorer, ModalTypes::CloseTimeline };
    const auto blocksAtStart = blocks.load();
    int relayouts = 0;

    // Runs at least 200 rounds, which is 25 passes through the cycle, and goes on until 200 more
    // blocks have been processed. The limit of 10000 rounds ends the loop even if the blocks are
    // slow.
    for (int round = 0; round < 10000 && (round < 200 || blocks.load() < blocksAtStart + 200); ++round)
    {
        // The 8 is the length of cycle and has to change with it. Dispatching directly switches at
        // once on this thread, without waiting for a posted event.
        s.panel.dispatchControllerPanelEvent (cycle[round % 8], {});
        relayouts = round + 1;
    }

    stop = true;
    // Joined before the counters are judged, so that no block is still running.
    audio.join();
    ASSERT_TRUE (testSupport::deliverPosted());

    EXPECT_GE (relayouts, 200);
    EXPECT_GE (blocks.load(), blocksAtStart + 200) << "the blocks ran while the panel switched";
    EXPECT_EQ (otherPanel.load(), 0);
}

// The box editor listens to the Launchpad only while it is open, so the same press must leave it
// untouched once it is closed or displaced.
TEST (ControllerPanelSwitching, AGridPressSelectsABoxOnlyWhileTheBoxEditorIsOpen)
{
    struct Case
    {
        const char* name;
        std::vector<ModalTypes> codes;
        bool selects;
    };

    const std::vector<Case> cases {
        { "box editor open", { controllerPanelSwitchingTest::openBox }, true },
        { "box editor closed again", { controllerPanelSwitchingTest::openBox, controllerPanelSwitchingTest::closeBox }, false },
        { "page editor open", { controllerPanelSwitchingTest::openPage }, false },
        { "box editor displaced by the explorer", { controllerPanelSwitchingTest::openBox, controllerPanelSwitchingTest::openExplorer }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        controllerPanelSwitchingTest::Switching s;
        s.setUp (c.codes);
        // The event is handled within emit, so the result can be read on the next line. Pad 12 is
        // counted from 0, which makes it box 13.
        s.context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 12, 127, 0 });

        EXPECT_EQ (s.panel.boxEditor.active, c.selects);
        // Without a selection the index keeps its initial 0, so 0 alone does not tell whether a
        // box is chosen; active does.
        EXPECT_EQ (s.panel.boxEditor.boxIndex, c.selects ? 12 : 0);
        EXPECT_EQ (s.panel.boxEditor.getEmptyEditor().isVisible(), c.selects) << "the default project's box 13 is empty";
    }
}

//==============================================================================
TEST (ControllerPanelSwitching, Screenshots)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme theme (name);
        zet::ZETLookAndFeel lookAndFeel;
        // Declared after the theme and the look-and-feel, so the panel is destroyed while both
        // still exist.
        controllerPanelSwitchingTest::Switching s;
        s.panel.setLookAndFeel (&lookAndFeel);
        s.panel.dispatchControllerPanelEvent (ModalTypes::OpenPageEditor, {});
        // One tick by hand fills in the tempo display, as no message loop runs before the picture
        // is taken.
        s.panel.tempo.timerCallback();

        const auto image = testSupport::renderComponent (s.panel);
        // Let go before the assertions, so that an early return leaves no look-and-feel set.
        s.panel.setLookAndFeel (nullptr);
        ASSERT_TRUE (s.panel.pageEditor.isVisible());
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 1077, 687));
        controllerPanelSwitchingTest::writePng (image, "controller-panel-switching-" + juce::String (name).toLowerCase()
                                                           + ".png");
    }
}
