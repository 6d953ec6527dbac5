/*
 * Drives the settings dialog on a real processor, from its construction and layout through
 * loading, saving and size texts to the two clearing actions and painting. The Rig opens the
 * content in an overlay, sends clicks and records events, confirm questions and closes, while
 * small scoped helpers redirect the cache folder, hook the database load or log settings changes.
 * Clearing is asynchronous: a question is answered by the test, then the content's timer polls
 * until the loader or the start-up load is done. Lifetimes matter throughout, because the helpers
 * hold references to the processor's state and must end before it.
 */
#include "ui/dialogs/SettingsContent.h"

#include "model/Identifiers.h"
#include "model/SampleInfoCache.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/components/DialogOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace settingsContentTest
{
namespace
{
namespace ids = projectIdentifiers;

const char* const themeNames[] = { "Light", "Dark" };

// Two names that clearing must accept as cache files: 64 characters and ".wav". The second repeats
// its 16 characters 4 times, 16 * 4 = 64. The clearing test sets "notes.txt" beside them, which
// must stay.
const juce::String cacheNameA = juce::String::repeatedString ("a", 64) + ".wav";
const juce::String cacheNameB = juce::String::repeatedString ("0123456789abcdef", 4) + ".wav";

/** Installs the media-database load hook before any Context exists and
    removes it once the test's processor is gone.
*/
class ScopedLoadHook
{
public:
    // The hook is one static slot of Context, so two of these alive together would overwrite each
    // other, and the first to end would clear it for both.
    explicit ScopedLoadHook (std::function<void()> hook) { Context::mediaDbLoadHook = std::move (hook); }
    ~ScopedLoadHook() { Context::mediaDbLoadHook = nullptr; }

    // A copy would empty the shared hook when it ended, while the first object was still in use.
    ScopedLoadHook (const ScopedLoadHook&) = delete;
    ScopedLoadHook& operator= (const ScopedLoadHook&) = delete;
};

/** A question the content put to the confirm callback. */
struct Question
{
    juce::String title, message, confirmText;
    // Kept uncalled, so the test chooses the moment and the value of the answer, even after the
    // content has been destroyed.
    std::function<void (bool)> answer;
};

/** A real processor and, in an editor-sized window with the popup layer the
    selects open in, the dialog layer in which the content opens as the host
    opens it: settings loaded, 390 × 250, "Project Settings", onClose hiding
    the layer. Records the modal and Launchpad events, theme changes and the
    confirm questions.
*/
class Rig
{
public:
    // The callbacks installed here capture this. They therefore have to be unsubscribed, or die
    // with the processor, before the Rig's members go, which destroy() sees to.
    Rig()
    {
        window.add (overlay, window.editor().getLocalBounds());
        // isOpen() must be false until open() shows the layer.
        overlay.setVisible (false);

        auto& context = processor->getContext();
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            // Recorded before the hook runs, so a hook that calls count() already sees this event.
            modals.push_back ({ type, payload });
            if (onModal)
                onModal (type);
        });
        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            launchpadTypes.push_back (event.type);
            log.add ("launchpad " + juce::String (event.type));
        });
        processor->themeChangedCallback = [this] {
            ++themeChanges;
            log.add ("theme changed");
        };
        // Stores the question and returns at once without an answer; nothing is confirmed until a
        // test calls answer itself.
        processor->confirmCallback = [this] (juce::String title, juce::String message, juce::String confirmText,
                                             std::function<void (bool)> answer) {
            questions.push_back ({ title, message, confirmText, std::move (answer) });
        };
    }

    ~Rig() { destroy(); }

    /** The content first, then the processor. */
    void destroy()
    {
        // Lets a test call destroy() early; the destructor's second call then finds no processor
        // and does nothing.
        if (processor == nullptr)
            return;

        // The content was built on *processor, so it has to go while the processor still exists. A
        // test may have reset it already, which is harmless here.
        content.reset();
        auto& context = processor->getContext();
        // Unsubscribing needs the context alive, and doing it before the reset keeps events raised
        // during the processor's shutdown away from this object.
        context.modalEvents.unsubscribe (modalId);
        context.launchpadEvents.unsubscribe (launchpadId);
        processor.reset();
    }

    void open()
    {
        // Runs on each open, so values left in the fields by an earlier, closed session are
        // replaced from the tree.
        content->loadSettings();
        overlay.open (content.get(), 390.0f, 250.0f, "Project Settings");
        // Closing only hides the layer and detaches the content. The object lives on with its
        // fields and timer, which the reopening test and the "closed while waiting" row both
        // depend on.
        content->onClose = [this] {
            ++closes;
            log.add ("closed");
            overlay.setVisible (false);
            overlay.removeChildComponent (content.get());
        };
    }

    // Both conditions matter: a visible layer without the content, or an attached content in a
    // hidden layer, doesn't count as open.
    bool isOpen() const { return overlay.isVisible() && content->getParentComponent() == &overlay; }

    static void click (juce::Component& component)
    {
        testSupport::MouseDriver (component).click (component.getLocalBounds().getCentre().toFloat());
    }

    /** Opens the select's popup with a click and clicks the row of id. */
    void pick (zet::Select& select, int id)
    {
        // Rows are found by id, not by position: theme id 2 sits at index 1, and the zoom ids are
        // values such as 15000.
        click (select);
        // A fatal assertion in a helper ends only that helper. After a failed pick() the calling
        // test goes on and will usually fail at its next check as well.
        ASSERT_TRUE (window.overlay().isVisible()) << "the popup opened";
        auto& rows = select.list.list;

        for (int i = 0; i < rows.getNumRows(); ++i)
        {
            if (rows.getRowId (i) == id)
            {
                ASSERT_NE (rows.getRow (i), nullptr);
                click (*rows.getRow (i));
                return;
            }
        }

        FAIL() << "no item " << id;
    }

    int count (ModalTypes type) const
    {
        return (int) std::count_if (modals.begin(), modals.end(), [type] (const auto& m) { return m.first == type; });
    }

    juce::ValueTree& settings() { return processor->getContext().settings; }
    AppSettings& app() { return processor->getContext().appSettings; }

    // Declared before content, whose initialiser dereferences it; members are initialised in the
    // order of their declaration.
    std::unique_ptr<TsAudioProcessor> processor { std::make_unique<TsAudioProcessor>() };
    testSupport::PopupHost window;
    zet::DialogOverlay overlay;
    std::unique_ptr<SettingsContent> content { std::make_unique<SettingsContent> (*processor) };

    std::vector<std::pair<ModalTypes, juce::var>> modals;
    // Optional hook a test sets to observe state at the very moment an event is raised.
    std::function<void (ModalTypes)> onModal;
    std::vector<int> launchpadTypes;
    std::vector<Question> questions;
    // One ordered trace of Launchpad events, theme changes and closes. Modal events join it only
    // through onModal, and settings changes only when a SettingsRecorder is given this same log.
    juce::StringArray log;
    int themeChanges = 0;
    int closes = 0;

private:
    int modalId = -1;
    int launchpadId = -1;
};

/** Records every settings property change as "key=value", in order, into a log. */
class SettingsRecorder : public juce::ValueTree::Listener
{
public:
    // Listens to the very tree object passed in, since JUCE registers listeners on a ValueTree
    // object and not on the data it shares. Pass the context's own tree, as Rig::settings() does,
    // because removal in the destructor must go through the same object.
    SettingsRecorder (juce::ValueTree& treeToWatch, juce::StringArray& logToFill) : tree (treeToWatch), log (logToFill)
    {
        tree.addListener (this);
    }

    ~SettingsRecorder() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& key) override
    {
        // The value is read after the change, and flags come out as "0" or "1". A removed property
        // is reported here too, as the key and "=" with nothing behind it.
        log.add (key.toString() + "=" + changed.getProperty (key).toString());
    }

private:
    // References only: tree and log must outlive the recorder, so declare it after the Rig or the
    // array it fills.
    juce::ValueTree& tree;
    juce::StringArray& log;
};

/** Points the cache folder elsewhere for one test and back afterwards. */
class ScopedCacheFolder
{
public:
    ScopedCacheFolder (AppSettings& appToUse, const juce::String& path) : app (appToUse), previous (app.cacheFolder)
    {
        app.cacheFolder = path;
    }

    ~ScopedCacheFolder() { app.cacheFolder = previous; }

    ScopedCacheFolder (const ScopedCacheFolder&) = delete;
    ScopedCacheFolder& operator= (const ScopedCacheFolder&) = delete;

private:
    // Must stay declared before previous, which is initialised by reading through it.
    AppSettings& app;
    juce::String previous;
};

// The content is all zero bytes, since only the length counts for these tests. The result is false
// if the file could not be written, so callers assert on it.
bool writeBytes (const juce::File& file, size_t size)
{
    juce::MemoryBlock bytes (size, true);
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

/** A file of size bytes that occupies (almost) no disk: a hole and one byte. */
bool writeSparse (const juce::File& file, juce::int64 size)
{
    // A FileOutputStream opens an existing file at its end and keeps the old data, so a longer
    // leftover would keep its length.
    file.deleteFile();
    juce::FileOutputStream out (file);

    // Moving to size - 1 and writing one byte gives exactly size: for 1 GiB the byte goes to
    // offset 1073741823. size must be at least 1.
    if (! out.openedOk() || ! out.setPosition (size - 1))
        return false;

    // flush() returns nothing, so the comma runs it first and then asks for the status; an error
    // that appears only on flushing still makes the result false.
    return out.writeByte (0) && (out.flush(), out.getStatus().wasOk());
}

/** The media database of the test's application-data folder. */
juce::File mediaDbFile()
{
    return AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile (SampleInfoCache::databaseFileName);
}

/** Writes a database of one analysed file, before any processor reads it. */
void writeMediaDb()
{
    // The folder may not exist yet when no processor has run, and the save below needs it.
    mediaDbFile().getParentDirectory().createDirectory();
    SampleInfoCache db;
    db.databaseFile = mediaDbFile();
    MediaExplorerFileData data;
    data.parsed = true;
    db.store ("/music/one.wav", data);
    // Stops only this helper on failure; the caller continues and meets the absent database in its
    // own checks.
    ASSERT_TRUE (db.save());
    ASSERT_TRUE (mediaDbFile().existsAsFile());
}

// Takes the database's lock because the start-up load and a background save may work on the same
// entries while a test counts them.
size_t mediaDbEntries (TsAudioProcessor& processor)
{
    auto& db = processor.getContext().mediaDb;
    const juce::ScopedLock lock (db.lock);
    return db.entries.size();
}

/** The number of pixels of the image near colour inside area. */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // The right and bottom edges are exclusive, so neighbouring areas share no pixel.
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++n;

    return n;
}

// The margin counts once above and once below, and rounding comes after the sum, so a fractional
// margin isn't rounded twice.
int buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (variant, 0);
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}
} // namespace
} // namespace settingsContentTest

//==============================================================================
TEST (SettingsContentControls, StartWithTheirItemsStylesAndFields)
{
    // Built without Rig::open(), so the checks see the state before any load. relativePaths starts
    // false here, while a load with the setting absent ends with true.
    TsAudioProcessor processor;
    SettingsContent content (processor);

    EXPECT_FALSE (content.onClose);
    // Compares addresses: the content must work on the context's own tree and the shared theme
    // instance, not on copies that Save would change unseen.
    EXPECT_EQ (&content.settings, &processor.getContext().settings);
    EXPECT_EQ (&content.themes, &zet::Themes::getInstance());
    EXPECT_EQ (content.launchpadType, 1);
    EXPECT_EQ (content.theme, "Light");
    EXPECT_EQ (content.windowScale, 10000);
    EXPECT_TRUE (content.latencyCom);
    EXPECT_TRUE (content.strictMode);
    EXPECT_FALSE (content.relativePaths);
    EXPECT_TRUE (content.autoConvertTempo);
    EXPECT_TRUE (content.cacheSizeText.isEmpty());
    EXPECT_TRUE (content.mediaDbSizeText.isEmpty());

    struct Items
    {
        const char* name;
        zet::Select* select;
        std::vector<std::pair<juce::String, int>> items;
        int selected;
    };

    // The ids are the stored values themselves, so 150% has the id 15000. Only the controller
    // select starts with an item chosen; zoom and theme have -1, no selection, until a load sets
    // them.
    const std::vector<Items> selects {
        { "Controller", &content.launchpadTypeCombo, { { "No controller", 1 }, { "Launchpad X/Pro/MK3", 3 } }, 1 },
        { "Zoom",
          &content.rescaleCombo,
          { { "75%", 7500 },
            { "85%", 8500 },
            { "100%", 10000 },
            { "125%", 12500 },
            { "150%", 15000 },
            { "175%", 17500 },
            { "200%", 20000 },
            { "225%", 22500 },
            { "250%", 25000 },
            { "275%", 27500 },
            { "300%", 30000 },
            { "400%", 40000 },
            { "500%", 50000 } },
          -1 },
        { "Theme", &content.themeCombo, { { "Light", 1 }, { "Dark", 2 } }, -1 },
    };

    for (const auto& s : selects)
    {
        SCOPED_TRACE (s.name);
        auto& rows = s.select->list.list;
        // Fatal, because the loop below uses the row index on the expected items.
        ASSERT_EQ (rows.getNumRows(), (int) s.items.size());

        for (int i = 0; i < rows.getNumRows(); ++i)
        {
            ASSERT_NE (rows.getRow (i), nullptr);
            EXPECT_EQ (rows.getRow (i)->text, s.items[(size_t) i].first);
            EXPECT_EQ (rows.getRowId (i), s.items[(size_t) i].second);
        }

        EXPECT_EQ (s.select->selectedId, s.selected);
        EXPECT_EQ (s.select->variant, 0);
    }

    EXPECT_EQ (content.launchpadTypeCombo.text, "No controller");

    struct Buttons
    {
        zet::Button* button;
        const char* text;
        int variant;
        bool toggle;
    };

    // Variant, icon use and text for each button. Only the three toggles show an icon, with 22 for
    // selected and 23 for unselected; the plain buttons keep 0 for both.
    const std::vector<Buttons> buttons {
        { &content.latencyCheckbox, "Latency Compensation", 9, true },
        { &content.relativePathsCheckbox, "Use Relative Paths", 9, true },
        { &content.autoConvertTempoCheckbox, "Auto-Convert Tempo", 9, true },
        { &content.clearCacheBtn, "Clear Cache", 12, false },
        { &content.clearMediaDbBtn, "Clear Media DB", 12, false },
        { &content.closeBtn, "Close", 0, false },
        { &content.saveBtn, "Save", 1, false },
    };

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.text);
        EXPECT_EQ (b.button->text, b.text);
        EXPECT_EQ (b.button->variant, b.variant);
        EXPECT_EQ (b.button->showIcon, b.toggle);
        EXPECT_EQ (b.button->selectedIcon, b.toggle ? 22 : 0);
        EXPECT_EQ (b.button->unselectedIcon, b.toggle ? 23 : 0);
        EXPECT_FALSE (b.button->isDisabled());
    }

    // Children in the order they are set up, all visible.
    const std::vector<juce::Component*> order { &content.launchpadTypeCombo, &content.rescaleCombo,
                                                &content.themeCombo, &content.latencyCheckbox,
                                                &content.relativePathsCheckbox, &content.autoConvertTempoCheckbox,
                                                &content.clearCacheBtn, &content.clearMediaDbBtn,
                                                &content.closeBtn, &content.saveBtn };
    // A control added to the content must also be added to this list, at the place where it is set
    // up.
    ASSERT_EQ (content.getNumChildComponents(), (int) order.size());

    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (content.getChildComponent ((int) i), order[i]) << i;
        EXPECT_TRUE (order[i]->isVisible()) << i;
    }
}

TEST (SettingsContentControls, LayOutInBothThemes)
{
    for (const auto* themeName : settingsContentTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        TsAudioProcessor processor;
        SettingsContent content (processor);
        content.setSize (390, 250);

        // Heights come from the active theme's styles and so are read inside the loop, after the
        // theme has been set; positions and widths are the same in both themes.
        const auto sh = juce::roundToInt (zet::Themes::getInstance().theme->getSelectStyle (0, 0).height);
        const auto ch = settingsContentTest::buttonHeight (9);
        const auto sq = settingsContentTest::buttonHeight (12);
        const auto closeH = settingsContentTest::buttonHeight (0);
        const auto saveH = settingsContentTest::buttonHeight (1);
        // A height of 0 on both sides would let the bounds comparison pass with invisible
        // controls.
        ASSERT_GT (sh, 0);
        ASSERT_GT (ch, 0);

        // Close and Save share the top edge derived from Close's height, though Save has a height
        // of its own. Across, Close covers 205 to 285 and Save 295 to 375, leaving 10 between them
        // and 15 to the right edge of 390.
        const struct
        {
            const char* name;
            juce::Component* control;
            juce::Rectangle<int> bounds;
        } rows[] = {
            { "controller", &content.launchpadTypeCombo, { 80, 15, 180, sh } },
            { "zoom", &content.rescaleCombo, { 80, 45, 90, sh } },
            { "theme", &content.themeCombo, { 80, 75, 90, sh } },
            { "latency", &content.latencyCheckbox, { 15, 115, 160, ch } },
            { "auto-convert", &content.autoConvertTempoCheckbox, { 15, 145, 180, ch } },
            { "relative", &content.relativePathsCheckbox, { 200, 115, 180, ch } },
            { "clear cache", &content.clearCacheBtn, { 15, 180, 100, sq } },
            { "clear media db", &content.clearMediaDbBtn, { 200, 180, 110, sq } },
            { "close", &content.closeBtn, { 390 - 185, 250 - closeH - 5, 80, closeH } },
            { "save", &content.saveBtn, { 390 - 95, 250 - closeH - 5, 80, saveH } },
        };

        for (const auto& row : rows)
            EXPECT_EQ (row.control->getBounds(), row.bounds) << row.name;
    }
}

//==============================================================================
TEST (SettingsContentLoad, ReadsEverySettingIntoFieldsAndControls)
{
    namespace ids = projectIdentifiers;
    // Pairs raw tree values with the state they must produce. Fields and selects are listed apart
    // because they can differ: "Solar" stays in the theme field while the select shows item 2.
    struct Row
    {
        const char* name;
        juce::var launchpadType, windowScale, theme, latencyCom, relativePaths, autoConvertTempo;
        int expectedType, expectedScale;
        const char* expectedTheme;
        int expectedThemeId;
        bool expectedLatency, expectedRelative, expectedAutoConvert;
        const char* typeText;
        const char* scaleText;
    };

    // Void on purpose; a key with this value is removed from the tree before the load.
    const juce::var missing;
    // The text row proves conversion: "50000" must load as 50000 and "0" as false. In the last row
    // type, zoom and theme must fall back to 1, 10000 and "Light", not keep what the previous row
    // left in the same content.
    const std::vector<Row> rows {
        { "set", 3, 15000, "Dark", false, true, false, 3, 15000, "Dark", 2, false, true, false, "Launchpad X/Pro/MK3", "150%" },
        { "other set", 1, 7500, "Light", true, false, true, 1, 7500, "Light", 1, true, false, true, "No controller", "75%" },
        { "as text", "3", "50000", "Dark", "0", "1", "0", 3, 50000, "Dark", 2, false, true, false, "Launchpad X/Pro/MK3", "500%" },
        // A zoom no item offers (config.ini allows any value from 7500 to
        // 50000) shows no item; another theme name reads as Dark in the select.
        { "outside the items", 3, 11000, "Solar", true, true, true, 3, 11000, "Solar", 2, true, true, true, "Launchpad X/Pro/MK3", "" },
        { "missing", missing, missing, missing, missing, missing, missing, 1, 10000, "Light", 1, true, true, true, "No controller", "100%" },
    };

    settingsContentTest::Rig rig;
    auto& s = rig.settings();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const std::pair<juce::Identifier, juce::var> keys[] = {
            { ids::launchpadType, row.launchpadType },
            { ids::windowScale, row.windowScale },
            { ids::theme, row.theme },
            { ids::latencyCom, row.latencyCom },
            { ids::relativePaths, row.relativePaths },
            { ids::autoConvertTempo, row.autoConvertTempo },
        };

        for (const auto& [key, value] : keys)
        {
            // A property holding a void value still exists in a ValueTree, which is a different
            // case from an absent one.
            if (value.isVoid())
                s.removeProperty (key, nullptr);
            else
                s.setProperty (key, value, nullptr);
        }

        // Wrong values planted before the load, so that the checks below prove that strictMode and
        // both texts were really set again.
        rig.content->strictMode = true;
        rig.content->cacheSizeText = "stale";
        rig.content->mediaDbSizeText = "stale";
        rig.open();
        auto& c = *rig.content;

        EXPECT_EQ (c.launchpadType, row.expectedType);
        EXPECT_EQ (c.launchpadTypeCombo.selectedId, row.expectedType);
        EXPECT_EQ (c.launchpadTypeCombo.text, row.typeText);
        EXPECT_EQ (c.windowScale, row.expectedScale);
        // The select accepts an id no item has: with 11000, selectedId is 11000 and the text is
        // empty.
        EXPECT_EQ (c.rescaleCombo.selectedId, row.expectedScale);
        EXPECT_EQ (c.rescaleCombo.text, row.scaleText);
        EXPECT_EQ (c.theme, row.expectedTheme);
        EXPECT_EQ (c.themeCombo.selectedId, row.expectedThemeId);
        EXPECT_EQ (c.themeCombo.text, row.expectedThemeId == 1 ? "Light" : "Dark");
        EXPECT_EQ (c.latencyCom, row.expectedLatency);
        EXPECT_EQ (c.latencyCheckbox.isSelected(), row.expectedLatency);
        EXPECT_EQ (c.relativePaths, row.expectedRelative);
        EXPECT_EQ (c.relativePathsCheckbox.isSelected(), row.expectedRelative);
        EXPECT_EQ (c.autoConvertTempo, row.expectedAutoConvert);
        EXPECT_EQ (c.autoConvertTempoCheckbox.isSelected(), row.expectedAutoConvert);
        EXPECT_FALSE (c.strictMode);
        EXPECT_NE (c.cacheSizeText, "stale");
        EXPECT_NE (c.mediaDbSizeText, "stale");

        // Loading notifies nobody and writes nothing.
        EXPECT_TRUE (rig.launchpadTypes.empty());
        EXPECT_EQ (rig.themeChanges, 0);
        EXPECT_TRUE (rig.modals.empty());
        // Closes the dialog for the next row. The event lists are never emptied, so an event from
        // this click would fail the next row's checks.
        rig.click (c.closeBtn);
    }
}

//==============================================================================
TEST (SettingsContentSave, UntouchedSaveOnlyClearsStrictMode)
{
    namespace ids = projectIdentifiers;
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    s.setProperty (ids::theme, "Light", nullptr);
    s.setProperty (ids::launchpadType, 3, nullptr);
    s.setProperty (ids::strictMode, true, nullptr);
    // Copies the data itself; a plain ValueTree copy would share it and change along with the
    // save.
    const auto before = s.createCopy();

    rig.open();
    ASSERT_TRUE (rig.isOpen());
    juce::StringArray changes;
    // Starts after open(), so only Save's changes are logged. Writing a value equal to the old one
    // raises no change, which is why a single entry is expected even if Save sets other keys too.
    const settingsContentTest::SettingsRecorder recorder (s, changes);
    rig.click (rig.content->saveBtn);

    EXPECT_TRUE (rig.launchpadTypes.empty()) << "no LaunchpadEvent";
    EXPECT_EQ (rig.themeChanges, 0);
    EXPECT_EQ (s[ids::theme].toString(), "Light");
    EXPECT_EQ (changes, juce::StringArray ("strictMode=0"));
    EXPECT_FALSE ((bool) s[ids::strictMode]);
    ASSERT_EQ (rig.modals.size(), 1u);
    EXPECT_EQ (rig.modals[0].first, ModalTypes::SettingsSaved);
    EXPECT_TRUE (rig.modals[0].second.isVoid());
    EXPECT_EQ (rig.closes, 1);
    EXPECT_FALSE (rig.isOpen());

    // Everything but strictMode must equal the earlier copy, including properties this test never
    // names.
    auto expected = before.createCopy();
    expected.setProperty (ids::strictMode, false, nullptr);
    EXPECT_TRUE (s.isEquivalentTo (expected));
}

TEST (SettingsContentSave, DarkThenCloseLeavesLight)
{
    namespace ids = projectIdentifiers;
    // The theme in use belongs to the shared zet::Themes instance; the later check that Close left
    // it alone needs "Light" as the start.
    const testSupport::ScopedTheme light ("Light");
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    s.setProperty (ids::theme, "Light", nullptr);

    rig.open();
    // Id 2 is "Dark". The pick must change the field and the select's text, but neither the tree
    // nor the active theme.
    rig.pick (rig.content->themeCombo, 2);
    EXPECT_EQ (rig.content->theme, "Dark");
    EXPECT_EQ (rig.content->themeCombo.text, "Dark");

    rig.click (rig.content->closeBtn);
    EXPECT_EQ (rig.closes, 1);
    EXPECT_FALSE (rig.isOpen());
    EXPECT_EQ (s[ids::theme].toString(), "Light");
    EXPECT_EQ (rig.themeChanges, 0);
    EXPECT_TRUE (rig.modals.empty()) << "Close saves nothing";
    EXPECT_EQ (zet::Themes::getInstance().theme->name, "Light");

    // The content still holds "Dark" from the dropped edit; loading again must overwrite it from
    // the tree.
    rig.open();
    EXPECT_EQ (rig.content->theme, "Light");
    EXPECT_EQ (rig.content->themeCombo.selectedId, 1);
    EXPECT_EQ (rig.content->themeCombo.text, "Light");
}

TEST (SettingsContentSave, WritesEachSettingInItsOrder)
{
    namespace ids = projectIdentifiers;
    const testSupport::ScopedTheme light ("Light");
    // Without a document folder Save would leave relativePaths as it was, and the expected log
    // would lack that entry.
    const testSupport::ScopedTempFolder docFolder ("doc");
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    // All start values differ from the saved ones, since an unchanged property raises no event and
    // would be missing from the log.
    s.setProperty (ids::launchpadType, 1, nullptr);
    s.setProperty (ids::windowScale, 10000, nullptr);
    s.setProperty (ids::theme, "Light", nullptr);
    s.setProperty (ids::latencyCom, true, nullptr);
    s.setProperty (ids::strictMode, true, nullptr);
    s.setProperty (ids::relativePaths, false, nullptr);
    s.setProperty (ids::autoConvertTempo, true, nullptr);
    s.setProperty (ids::docFolder, docFolder.folder.getFullPathName(), nullptr);

    rig.open();
    auto& c = *rig.content;
    rig.pick (c.launchpadTypeCombo, 3);
    rig.pick (c.rescaleCombo, 15000);
    rig.pick (c.themeCombo, 2);
    rig.click (c.latencyCheckbox);
    rig.click (c.relativePathsCheckbox);
    rig.click (c.autoConvertTempoCheckbox);

    EXPECT_EQ (c.launchpadType, 3);
    EXPECT_EQ (c.windowScale, 15000);
    EXPECT_EQ (c.theme, "Dark");
    EXPECT_FALSE (c.latencyCom);
    EXPECT_TRUE (c.relativePaths);
    EXPECT_FALSE (c.autoConvertTempo);
    EXPECT_TRUE (rig.log.isEmpty()) << "the controls write nothing";

    // Writing into the Rig's own log puts settings changes, events, the theme callback and closing
    // into one sequence.
    const settingsContentTest::SettingsRecorder recorder (s, rig.log);
    rig.onModal = [&rig] (ModalTypes type) { rig.log.add ("modal " + juce::String ((int) type)); };
    rig.click (c.saveBtn);

    // Order is what this test protects: each notification directly follows the setting it belongs
    // to, the modal event comes after the last setting, and closing ends the sequence. 16 and 6
    // are the numeric event values and change if those types are renumbered.
    const juce::StringArray expected { "launchpadType=3", "launchpad 16", "windowScale=15000", "theme=Dark",
                                       "theme changed", "latencyCom=0", "strictMode=0", "relativePaths=1",
                                       "autoConvertTempo=0", "modal 6", "closed" };
    EXPECT_EQ (rig.log, expected) << rig.log.joinIntoString (", ");
    EXPECT_EQ (rig.launchpadTypes, std::vector<int> { LaunchpadEvent::refreshAfterHistory });

    // The machine-wide three reach "config.ini".
    const auto ini = rig.app().iniFile.loadFileAsString();
    EXPECT_TRUE (ini.contains ("theme=Dark")) << ini;
    EXPECT_TRUE (ini.contains ("windowScale=15000")) << ini;
    EXPECT_TRUE (ini.contains ("autoConvertTempo=0")) << ini;
}

TEST (SettingsContentSave, AutoConvertTempoRewritesConfigIni)
{
    namespace ids = projectIdentifiers;
    // For a start value of true the file must go from otherLine, "autoConvertTempo=1", to line,
    // "autoConvertTempo=0"; the second row runs the other way.
    const struct
    {
        bool before;
        const char* line;
        const char* otherLine;
    } rows[] = { { true, "autoConvertTempo=0", "autoConvertTempo=1" }, { false, "autoConvertTempo=1", "autoConvertTempo=0" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.line);
        settingsContentTest::Rig rig;
        rig.settings().setProperty (ids::autoConvertTempo, row.before, nullptr);
        // AppSettings holds its own flag beside the tree's. Setting both and saving first makes
        // the old line certain to be in the file before the click.
        rig.app().autoConvertTempo = row.before;
        ASSERT_TRUE (rig.app().save());
        ASSERT_TRUE (rig.app().iniFile.loadFileAsString().contains (row.otherLine));

        rig.open();
        rig.click (rig.content->autoConvertTempoCheckbox);
        rig.click (rig.content->saveBtn);

        EXPECT_EQ (rig.app().autoConvertTempo, ! row.before);
        EXPECT_EQ ((bool) rig.settings()[ids::autoConvertTempo], ! row.before);
        // Split into lines so that the entry must match as a whole, and the old entry must have
        // been replaced.
        const auto lines = juce::StringArray::fromLines (rig.app().iniFile.loadFileAsString());
        EXPECT_TRUE (lines.contains (row.line)) << lines.joinIntoString ("|");
        EXPECT_FALSE (lines.contains (row.otherLine));
    }
}

TEST (SettingsContentSave, RelativePathsWithoutDocFolderStay)
{
    namespace ids = projectIdentifiers;
    // Tested from off and from on, as a Save that always stored one fixed value would pass one of
    // them.
    for (const bool before : { false, true })
    {
        SCOPED_TRACE (before ? "on" : "off");
        settingsContentTest::Rig rig;
        auto& s = rig.settings();
        s.setProperty (ids::docFolder, "", nullptr);
        s.setProperty (ids::relativePaths, before, nullptr);
        s.setProperty (ids::latencyCom, true, nullptr);
        s.setProperty (ids::strictMode, true, nullptr);

        rig.open();
        rig.click (rig.content->relativePathsCheckbox);
        // A second, permitted change, which shows that keeping relativePaths doesn't stop the rest
        // of the save.
        rig.click (rig.content->latencyCheckbox);
        EXPECT_EQ (rig.content->relativePaths, ! before);
        rig.click (rig.content->saveBtn);

        EXPECT_EQ ((bool) s[ids::relativePaths], before) << "nothing to be relative to";
        // Everything else is saved and the dialog closes.
        EXPECT_FALSE ((bool) s[ids::latencyCom]);
        EXPECT_FALSE ((bool) s[ids::strictMode]);
        EXPECT_EQ (rig.count (ModalTypes::SettingsSaved), 1);
        EXPECT_EQ (rig.closes, 1);
    }
}

TEST (SettingsContentSave, MissingWindowScaleGetsTheZoomShown)
{
    namespace ids = projectIdentifiers;
    settingsContentTest::Rig rig;
    // With the key gone, the load falls back to 10000. Save must store that value, since reading a
    // missing property as int would give 0 below.
    rig.settings().removeProperty (ids::windowScale, nullptr);
    rig.open();
    EXPECT_EQ (rig.content->rescaleCombo.text, "100%");
    rig.click (rig.content->saveBtn);
    EXPECT_EQ ((int) rig.settings()[ids::windowScale], 10000);
}

TEST (SettingsContentSave, SaveWithoutOnCloseDoesNothing)
{
    namespace ids = projectIdentifiers;
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    s.setProperty (ids::latencyCom, true, nullptr);
    s.setProperty (ids::strictMode, true, nullptr);
    rig.open();
    // open() installs the callback, so it can be removed only now. Without it, both buttons must
    // have no effect on the settings and raise no modal event.
    rig.content->onClose = nullptr;
    rig.click (rig.content->latencyCheckbox);
    // Taken after the checkbox click, with latencyCom and strictMode both still true in the tree;
    // a Save that ran would change both.
    const auto before = s.createCopy();

    rig.click (rig.content->saveBtn);
    rig.click (rig.content->closeBtn);

    EXPECT_TRUE (s.isEquivalentTo (before));
    EXPECT_TRUE (rig.modals.empty());
}

//==============================================================================
TEST (SettingsContentSizes, CacheTextAcrossTheThresholds)
{
    constexpr juce::int64 kib = 1024;

    // The step to the next unit is at 1024, and larger units show one decimal. 2 MiB plus half a
    // MiB gives "2.5 MB"; 1048575 bytes stay in KB, and 1023.999 rounds to "1024.0 KB".
    const struct
    {
        const char* name;
        std::vector<juce::int64> sizes;
        const char* expected;
    } rows[] = {
        { "empty", {}, "0 bytes" },
        { "one byte", { 1 }, "1 byte" },
        { "two bytes", { 1, 1 }, "2 bytes" },
        { "below a KiB", { 1023 }, "1023 bytes" },
        { "a KiB", { 1024 }, "1.0 KB" },
        { "1000 and 600", { 1000, 600 }, "1.6 KB" },
        { "below a MiB", { kib * kib - 1 }, "1024.0 KB" },
        { "a MiB", { kib * kib }, "1.0 MB" },
        { "2.5 MiB", { kib * kib * 2, kib * kib / 2 }, "2.5 MB" },
        { "a GiB", { kib * kib * kib }, "1.0 GB" },
    };

    settingsContentTest::Rig rig;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder folder ("cache");
        int n = 0;

        for (const auto size : row.sizes)
        {
            const auto file = folder.folder.getChildFile ("f" + juce::String (++n));
            // Only the 1 GiB row is above the 4 MiB limit; writing it in full would need that much
            // memory for the zero block.
            ASSERT_TRUE (size > 4 * kib * kib ? settingsContentTest::writeSparse (file, size)
                                              : settingsContentTest::writeBytes (file, (size_t) size));
            ASSERT_EQ (file.getSize(), size);
        }

        // Ends before the temporary folder does, so the settings never point at a folder already
        // removed.
        const settingsContentTest::ScopedCacheFolder cache (rig.app(), folder.folder.getFullPathName());
        rig.content->updateCacheSize();
        EXPECT_EQ (rig.content->cacheSizeText, row.expected);
    }
}

TEST (SettingsContentSizes, CacheCountsOnlyFilesDirectlyInside)
{
    const testSupport::ScopedTempFolder root ("cacheroot");
    const auto folder = root.folder.getChildFile ("cache");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (settingsContentTest::writeBytes (folder.getChildFile ("a.wav"), 1000));
    ASSERT_TRUE (settingsContentTest::writeBytes (folder.getChildFile (".hidden"), 500));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // 100000 bytes one level down would push the text far above the expected "1.5 KB", which comes
    // from 1000 + 500 = 1500 bytes.
    ASSERT_TRUE (settingsContentTest::writeBytes (folder.getChildFile ("sub").getChildFile ("deep.wav"), 100000));
    const auto plainFile = root.folder.getChildFile ("plain");
    ASSERT_TRUE (settingsContentTest::writeBytes (plainFile, 5000));

    const struct
    {
        const char* name;
        juce::String path;
        const char* expected;
    } rows[] = {
        { "files directly inside, hidden ones too", folder.getFullPathName(), "1.5 KB" },
        { "no cache folder", "", "0 bytes" },
        { "missing folder", root.folder.getChildFile ("gone").getFullPathName(), "0 bytes" },
        { "a file", plainFile.getFullPathName(), "0 bytes" },
        { "not absolute", "cache", "0 bytes" },
    };

    settingsContentTest::Rig rig;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const settingsContentTest::ScopedCacheFolder cache (rig.app(), row.path);
        // Starting from "stale" shows that even the rows with nothing to count set the text to "0
        // bytes".
        rig.content->cacheSizeText = "stale";
        rig.content->updateCacheSize();
        EXPECT_EQ (rig.content->cacheSizeText, row.expected);
    }

    // The static helper returns the plain byte sum, which the rounded "1.5 KB" can't prove
    // exactly.
    EXPECT_EQ (SettingsContent::sizeOfFilesIn (folder), 1500);
}

TEST (SettingsContentSizes, MediaDbText)
{
    const auto file = settingsContentTest::mediaDbFile();

    const struct
    {
        const char* name;
        int size; // -1: missing, -2: a folder in its place
        const char* expected;
    } rows[] = {
        { "missing", -1, "0 bytes" },
        { "1500 bytes", 1500, "1.5 KB" },
        { "one byte", 1, "1 byte" },
        { "a folder", -2, "0 bytes" },
    };

    settingsContentTest::Rig rig;
    // The database loads in the background at start-up; the rows below delete and replace its
    // file, so that load has to be over.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor->getContext().mediaDbLoaded.load(); }));
    // Confirms that the processor and the mediaDbFile() helper use the same folder; otherwise the
    // rows would measure a file the dialog never looks at.
    ASSERT_EQ (rig.app().appDataFolder, file.getParentDirectory());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Recursive, because a row may have left a folder where the file belongs.
        file.deleteRecursively();

        if (row.size >= 0)
        {
            ASSERT_TRUE (settingsContentTest::writeBytes (file, (size_t) row.size));
        }
        else if (row.size == -2)
        {
            ASSERT_TRUE (file.createDirectory());
        }

        rig.content->mediaDbSizeText = "stale";
        rig.content->updateMediaDbSize();
        EXPECT_EQ (rig.content->mediaDbSizeText, row.expected);
    }

    // The final row ends with a folder at the database path, which would stand in the way of later
    // tests.
    file.deleteRecursively();
}

//==============================================================================
TEST (SettingsContentClearCache, DeletesOnlyCacheNamedFilesOnceTheLoaderIsIdle)
{
    // answer is the reply to the confirm question. closeAtOnce matters only together with a busy
    // loader, where the wait is sure to be still running when Close is clicked.
    const struct
    {
        const char* name;
        bool loaderBusy;
        bool answer;
        bool closeAtOnce; // the dialog closed while the wait runs
    } rows[] = {
        { "idle loader", false, true, false },
        { "busy loader", true, true, false },
        { "closed while waiting", true, true, true },
        { "answered no", false, false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder folder ("cache");
        const auto notes = folder.folder.getChildFile ("notes.txt");
        const auto cacheA = folder.folder.getChildFile (settingsContentTest::cacheNameA);
        const auto cacheB = folder.folder.getChildFile (settingsContentTest::cacheNameB);
        ASSERT_TRUE (settingsContentTest::writeBytes (notes, 100));
        ASSERT_TRUE (settingsContentTest::writeBytes (cacheA, 2000));
        ASSERT_TRUE (settingsContentTest::writeBytes (cacheB, 3000));

        settingsContentTest::Rig rig;
        const settingsContentTest::ScopedCacheFolder cache (rig.app(), folder.folder.getFullPathName());
        auto& loader = rig.processor->getSampleLoader();
        auto& c = *rig.content;

        // Whether cache files were still there at each hide of the spinner.
        std::vector<bool> hiddenWithFilesLeft;
        // Looks at the disk at the moment of the event. A check after the wait couldn't tell
        // whether the spinner had gone while files were still being deleted.
        rig.onModal = [&] (ModalTypes type) {
            if (type == ModalTypes::HideSpinner)
                hiddenWithFilesLeft.push_back (cacheA.exists() || cacheB.exists());
        };

        rig.open();
        // 100 + 2000 + 3000 = 5100 bytes, and 5100 / 1024 is about 4.98, so the text count
        // includes "notes.txt" although clearing must not touch it.
        EXPECT_EQ (c.cacheSizeText, "5.0 KB"); // 5100 bytes

        if (row.loaderBusy)
        {
            // Job 2 waits for the audio device, which a headless processor never prepares.
            loader.startLoadAllBoxes();
            ASSERT_TRUE (loader.isBusy());
        }

        rig.click (c.clearCacheBtn);
        ASSERT_EQ (rig.questions.size(), 1u);
        EXPECT_EQ (rig.questions[0].title, "Clear Cache");
        EXPECT_EQ (rig.questions[0].message, "Are you sure you want to clear the cache?");
        EXPECT_EQ (rig.questions[0].confirmText, "OK");
        EXPECT_TRUE (rig.modals.empty()) << "nothing before the answer";

        // The answer runs the dialog's reply directly, so its immediate effects can be checked on
        // the next lines without running the message loop.
        rig.questions[0].answer (row.answer);

        if (! row.answer)
        {
            EXPECT_TRUE (rig.modals.empty());
            EXPECT_FALSE (c.isClearingCache());
            EXPECT_FALSE (c.isTimerRunning());
            EXPECT_FALSE (c.clearCacheBtn.isDisabled());
            EXPECT_TRUE (cacheA.exists() && cacheB.exists() && notes.exists());
            // A refusal must leave no spinner, timer, disabled button or deleted file, so nothing
            // is left to wait for in this row.
            continue;
        }

        ASSERT_EQ (rig.count (ModalTypes::ShowSpinner), 1);
        EXPECT_EQ (rig.modals[0].second["title"].toString(), "Clearing cache...");
        EXPECT_EQ (rig.modals[0].second["message"].toString(), "");
        // The button stays disabled for the whole wait, so a second clearing can't be started on
        // top of the first.
        EXPECT_TRUE (c.clearCacheBtn.isDisabled());
        EXPECT_TRUE (c.isTimerRunning());
        EXPECT_EQ (c.getTimerInterval(), 100);

        if (row.closeAtOnce)
            rig.click (c.closeBtn);

        if (row.loaderBusy)
        {
            // Polls while the other job runs start nothing and hide nothing.
            c.timerCallback();
            // Called by hand, so two polls happen at a known point while the loader is still busy,
            // without depending on timer speed.
            c.timerCallback();
            EXPECT_TRUE (cacheA.exists() && cacheB.exists());
            EXPECT_EQ (rig.count (ModalTypes::HideSpinner), 0);
            EXPECT_TRUE (c.clearCacheBtn.isDisabled());
            // Lets the waiting job finish; only then may the clearing job start and the files go.
            loader.devicePrepared = true;
        }

        // Runs the message loop so the content's own timer can poll. This must work in the closed
        // row as well, since closing detaches the content without destroying it.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&c] { return ! c.isClearingCache(); }, 10000));

        EXPECT_FALSE (cacheA.exists());
        EXPECT_FALSE (cacheB.exists());
        EXPECT_TRUE (notes.existsAsFile()) << "only cache-named files go";
        ASSERT_FALSE (hiddenWithFilesLeft.empty());
        // Counts the hides that found a cache file still there; none may have.
        EXPECT_EQ (std::count (hiddenWithFilesLeft.begin(), hiddenWithFilesLeft.end(), true), 0)
            << "the spinner hides only after the job ended";
        EXPECT_EQ (rig.count (ModalTypes::HideSpinner), 1);
        EXPECT_FALSE (c.clearCacheBtn.isDisabled());
        EXPECT_FALSE (c.isTimerRunning());
        // Only the 100 bytes of "notes.txt" remain, and the text is refreshed even when the dialog
        // was closed during the wait.
        EXPECT_EQ (c.cacheSizeText, "100 bytes");
        EXPECT_FALSE (loader.isBusy());
    }
}

TEST (SettingsContentClearCache, AnswerAfterTheContentWentDoesNothing)
{
    const testSupport::ScopedTempFolder folder ("cache");
    const auto cacheA = folder.folder.getChildFile (settingsContentTest::cacheNameA);
    ASSERT_TRUE (settingsContentTest::writeBytes (cacheA, 10));

    settingsContentTest::Rig rig;
    const settingsContentTest::ScopedCacheFolder cache (rig.app(), folder.folder.getFullPathName());
    rig.open();
    rig.click (rig.content->clearCacheBtn);
    // Both questions are open at once, because the recording callback returns without an answer.
    rig.click (rig.content->clearMediaDbBtn);
    ASSERT_EQ (rig.questions.size(), 2u);
    EXPECT_EQ (rig.questions[1].title, "Clear Media Database");

    // The Rig still holds both answers, so they outlive the content they came from. Calling them
    // must neither reach the destroyed object nor start a job or raise an event.
    rig.content.reset();

    for (auto& question : rig.questions)
        question.answer (true);

    EXPECT_TRUE (rig.modals.empty());
    EXPECT_TRUE (cacheA.exists());
    EXPECT_FALSE (rig.processor->getSampleLoader().isBusy());
}

//==============================================================================
TEST (SettingsContentClearMediaDb, DeletesTheFileAndNothingIsWrittenBack)
{
    for (const bool answer : { true, false })
    {
        SCOPED_TRACE (answer ? "yes" : "no");
        // Written before the Rig exists, because the processor reads the file when it starts.
        settingsContentTest::writeMediaDb();
        const auto file = settingsContentTest::mediaDbFile();

        {
            // Lives in its own scope: at the closing brace the processor and its Context end, so
            // the checks behind it see what was saved at exit.
            settingsContentTest::Rig rig;
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor->getContext().mediaDbLoaded.load(); }));
            ASSERT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), 1u);

            // A change waiting to be saved at exit.
            rig.processor->getContext().mediaDb.store ("/music/two.wav", {});
            // The second record exists only in memory so far. It makes the database dirty, so an
            // exit after clearing would write the file again if the dirty state were kept.
            ASSERT_TRUE (rig.processor->getContext().mediaDb.isDirty());

            rig.open();
            EXPECT_NE (rig.content->mediaDbSizeText, "0 bytes");
            rig.click (rig.content->clearMediaDbBtn);
            ASSERT_EQ (rig.questions.size(), 1u);
            EXPECT_EQ (rig.questions[0].title, "Clear Media Database");
            EXPECT_EQ (rig.questions[0].message,
                       "This will delete the entire media database. All media folders will need to be scanned again.");
            EXPECT_EQ (rig.questions[0].confirmText, "OK");
            rig.questions[0].answer (answer);

            EXPECT_EQ (file.exists(), ! answer);
            // One entry loaded plus one stored make 2 after a refusal; a confirmed clearing
            // empties the memory as well as the disk.
            EXPECT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), answer ? 0u : 2u);
            EXPECT_EQ (rig.processor->getContext().mediaDb.isDirty(), ! answer);
            EXPECT_EQ (rig.content->mediaDbSizeText == "0 bytes", answer);
            // The load is already over here, so the clearing is complete when answer() returns and
            // nothing is left for the timer.
            EXPECT_FALSE (rig.content->isMediaDbClearPending());
        }

        // The Context is gone: it saved only what was left to save.
        EXPECT_EQ (file.exists(), ! answer);

        if (! answer)
        {
            // Read through a fresh object, so the 2 entries must come from disk: the refused
            // clearing did not cost the unsaved record.
            SampleInfoCache reread;
            reread.load (file);
            EXPECT_EQ (reread.entries.size(), 2u);
        }

        // The path is shared by all tests and by the next round, which has to start from its own
        // file.
        file.deleteRecursively();
    }
}

TEST (SettingsContentClearMediaDb, ASaveUnderWayDoesNotBringTheFileBack)
{
    settingsContentTest::writeMediaDb();
    const auto file = settingsContentTest::mediaDbFile();

    {
        settingsContentTest::Rig rig;
        auto& mediaDb = rig.processor->getContext().mediaDb;
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor->getContext().mediaDbLoaded.load(); }));

        // Enough records that the save is still writing when the answer comes.
        for (int i = 0; i < 20000; ++i)
            mediaDb.store ("/music/loop " + juce::String (i) + ".wav", {});

        rig.open();
        rig.click (rig.content->clearMediaDbBtn);
        ASSERT_EQ (rig.questions.size(), 1u);

        // The order is the point of the test: the save begins first, the clearing comes while it
        // may still be writing, and only then is the save awaited. A save that finished late would
        // otherwise put the file back.
        mediaDb.saveInBackground();
        rig.questions[0].answer (true);
        mediaDb.waitForBackgroundSave();

        EXPECT_FALSE (file.exists());
        EXPECT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), 0u);
    }

    // Checked again after the processor ended, since the exit save is another moment at which the
    // file could return.
    EXPECT_FALSE (file.exists());
    file.deleteRecursively();
}

TEST (SettingsContentClearMediaDb, DuringASlowStartUpLoadActsAfterIt)
{
    settingsContentTest::writeMediaDb();
    const auto file = settingsContentTest::mediaDbFile();
    juce::WaitableEvent release;
    // Holds the start-up load until the test signals. The 20-second limit lets the load end even
    // if no signal comes. The event is declared first because the hook refers to it.
    const settingsContentTest::ScopedLoadHook hook ([&release] { release.wait (20000); });

    {
        settingsContentTest::Rig rig;

        // A failed assertion below still lets the load end before the processor waits for it.
        struct Releaser
        {
            juce::WaitableEvent& event;
            // Declared after the Rig and so destroyed before it: the signal is sent before the
            // processor's destructor waits for the load. After a normal run it is only a second,
            // harmless signal.
            ~Releaser() { event.signal(); }
        } const releaser { release };

        auto& context = rig.processor->getContext();
        // Proves the hook is holding the load; otherwise the test would only repeat the ordinary
        // clearing.
        ASSERT_FALSE (context.mediaDbLoaded.load());

        rig.open();
        rig.click (rig.content->clearMediaDbBtn);
        ASSERT_EQ (rig.questions.size(), 1u);
        rig.questions[0].answer (true);

        // Not yet: the load would refill the database.
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (rig.content->isMediaDbClearPending());
        EXPECT_TRUE (rig.content->isTimerRunning());
        // A poll while the load is still held must change nothing; the clearing stays pending.
        rig.content->timerCallback();
        EXPECT_TRUE (file.existsAsFile());

        release.signal();
        // From here the content's own timer has to notice the finished load and carry out the
        // clearing.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.content->isMediaDbClearPending(); }, 10000));

        EXPECT_TRUE (context.mediaDbLoaded.load());
        EXPECT_FALSE (file.exists());
        // The load read one record from the file, so 0 entries mean that the clearing came after
        // it, not before.
        EXPECT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), 0u) << "cleared after the load read the file";
        EXPECT_FALSE (context.mediaDb.isDirty());
        EXPECT_EQ (rig.content->mediaDbSizeText, "0 bytes");
        EXPECT_FALSE (rig.content->isTimerRunning());
    }

    EXPECT_FALSE (file.exists()) << "nothing written back at exit";
}

//==============================================================================
TEST (SettingsContentPaint, BackgroundAndLabelsInBothThemes)
{
    const struct
    {
        const char* theme;
        juce::uint32 background;
    } rows[] = { { "Light", 0xffececec }, { "Dark", 0xff404144 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.theme);
        // The theme goes into the shared instance for drawing and into the tree below for the
        // select, so both agree when the dialog opens.
        const testSupport::ScopedTheme theme (row.theme);
        settingsContentTest::Rig rig;
        rig.settings().setProperty (projectIdentifiers::theme, row.theme, nullptr);
        rig.open();
        // The sample points and label areas are fixed coordinates for this width.
        ASSERT_EQ (rig.content->getWidth(), 390);

        const auto image = testSupport::renderComponent (*rig.content);
        const auto text = zet::Themes::getInstance().theme->textColor;

        // Points clear of the controls: right of the selects, which end at x = 80 + 180 = 260,
        // between the checkbox and button rows, and inside the 15-pixel left margin.
        for (const auto point : { juce::Point<int> (350, 60), juce::Point<int> (300, 160), juce::Point<int> (5, 245) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(), row.background) << point.toString();

        // Each label area left of the controls holds text pixels.
        const struct
        {
            const char* name;
            juce::Rectangle<int> area;
        } labels[] = {
            { "Controller", { 15, 15, 65, 25 } },
            { "Zoom", { 15, 45, 65, 25 } },
            { "Theme", { 15, 75, 65, 25 } },
            { "cache size", { 125, 180, 70, 25 } },
            { "media db size", { 320, 180, 70, 25 } },
        };

        // Asks for more than 8 pixels near the text colour instead of exact glyphs, so smoothed
        // edges and small font differences don't matter.
        for (const auto& label : labels)
            EXPECT_GT (settingsContentTest::pixelsNear (image, label.area, text, 40), 8) << label.name;

        // The dialog as the host shows it, for the reviewer.
        const auto frame = rig.overlay.getFrame().getBounds().expanded (12);
        // The frame with its 12-pixel border may reach past the editor, so the cut is limited to
        // the window's own area.
        const auto shot = rig.window.snapshot (zet::Themes::getInstance().theme->windowBackgroundColor)
                              .getClippedImage (frame.getIntersection (rig.window.editor().getLocalBounds()));
        EXPECT_TRUE (testSupport::writeScreenshot (shot, juce::String ("SettingsContent-ProjectSettings-") + row.theme + ".png"));
    }
}
