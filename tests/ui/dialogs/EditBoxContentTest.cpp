/*
 * Drives an EditBoxContent dialog with simulated mouse and key input and checks what Apply writes
 * into the selected boxes of a real project. BoxRig holds the processor, a window on a stub
 * processor and the content. A typical test builds a project, selects boxes, calls open(), uses
 * some controls, clicks Apply and then compares the boxes' JSON. Each control that is used leaves
 * a pending change, which enables Apply; Apply and Cancel both end in onClose, and reset() empties
 * the form. Text fields report edits through posted messages, so pending values follow typing only
 * once those messages are delivered.
 */
#include "ui/dialogs/EditBoxContent.h"

#include "DialogHostRig.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/KeyCodes.h"
#include "model/LaunchpadEvent.h"
#include "model/NamedColour.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/GridSelection.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "zetgui/components/DialogOverlay.h"
#include "zetgui/components/WidgetOverlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace editBoxContentTest
{
namespace
{
using Window = dialogHostRig::Window;

/** A processor with a project, the window and the dialog opened in it the
    way the host opens it (reset, the groups, then the overlay), and what the
    dialog sends: Launchpad events and closings.
*/
struct BoxRig
{
    // Takes pairs of box id and JSON text. Ids count from 1 along rows of eight columns, so box 10
    // is column 1, row 1 counted from zero (1 * 8 + 1 + 1).
    explicit BoxRig (const std::vector<std::pair<int, const char*>>& boxes = {})
    {
        context.replaceProjectData (testSupport::makePagesProject (boxes));
        // Subscribed after the project is in place, so launchpadKinds holds only what is sent from
        // here on, and a test can compare the whole vector, which also checks how many events
        // came.
        launchpadId = context.launchpadEvents.subscribe ([this] (const LaunchpadEvent& event) {
            launchpadKinds.push_back (event.type);
        });
    }

    // The body runs before any member is destroyed. content goes before window, so a popup a test
    // left open is closed first, and the handler that captures this is taken off a context that
    // outlives launchpadKinds.
    ~BoxRig()
    {
        window.widgetOverlay.close();
        context.launchpadEvents.unsubscribe (launchpadId);
    }

    // The flags say whether loop and sample boxes are to be edited; the rig does not derive them
    // from the selection, so a test passes them itself. Calling it again on the same rig starts
    // from an empty form, which the table-driven tests rely on between cases.
    void open (bool loops = true, bool samples = true)
    {
        content.reset();
        content.enableGroups (loops, samples);
        window.dialogOverlay.open (&content, (float) EditBoxContent::dialogWidth,
                                   (float) EditBoxContent::dialogHeight, "Edit Box Content");
        // Takes the host's part when the dialog asks to close: the layer is hidden and the content
        // is detached but not destroyed, so tests can still read its controls and open it again.
        content.onClose = [this] {
            ++closes;
            window.dialogOverlay.setVisible (false);
            window.dialogOverlay.removeChildComponent (&content);
        };
    }

    // Both conditions are needed, since the layer could be visible without this content in it, or
    // the content could still be attached to a hidden layer.
    bool isOpen() const { return window.dialogOverlay.isVisible() && content.getParentComponent() != nullptr; }

    // Enters before it clicks, so the target sees the pointer arrive first, as it would from a
    // real mouse.
    static void click (juce::Component& target)
    {
        testSupport::MouseDriver mouse (target);
        const auto centre = target.getLocalBounds().toFloat().getCentre();
        mouse.enter (centre);
        mouse.click (centre);
    }

    /** Opens a select and clicks the row of id in its popup. */
    void pick (zet::Select& select, int id)
    {
        // The popup's rows are looked up by id and not by position, because the two can differ: in
        // the duration list row 14 has id 32. A failed ASSERT or FAIL leaves this helper but not
        // the calling test, which goes on with its next statement.
        click (select);
        ASSERT_TRUE (select.isPopupOpen());
        auto& list = select.list.list;

        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRowId (i) == id)
                return click (*list.getRow (i));

        FAIL() << "no row " << id;
    }

    // Same steps for the select with a search box, whose rows sit one level deeper, inside its
    // filter.
    void pick (zet::SearchableSelect& select, int id)
    {
        click (select);
        ASSERT_TRUE (select.isPopupOpen());
        auto& list = select.filter.list.list;

        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRowId (i) == id)
                return click (*list.getRow (i));

        FAIL() << "no row " << id;
    }

    /** Opens the colour picker and clicks the swatch of palette position. */
    void pickColour (int position)
    {
        click (content.colorPicker);
        ASSERT_TRUE (content.colorPicker.isPopupOpen());
        const auto& items = content.colourItems;
        // The argument is a value stored in colourItems, not a cell number. The grid has 16 cells,
        // yet 22 is a valid argument, so the value is first turned into its index in the list. It
        // must be in the list, or the index is one past the last cell.
        const auto index = (int) std::distance (items.begin(), std::find (items.begin(), items.end(), position));
        auto& grid = content.colorPicker.getGrid();
        testSupport::MouseDriver mouse (grid);
        const auto centre = grid.getCellBounds (index).getCentre();
        mouse.move (centre);
        mouse.click (centre);
    }

    /** Opens the icon picker and clicks the third icon of the grid's second row. */
    void pickIcon()
    {
        click (content.iconPicker);
        ASSERT_TRUE (content.iconPicker.isPopupOpen());
        auto& grid = content.iconPicker.getFilter().grid;
        testSupport::MouseDriver mouse (grid);
        // The point is in the grid's own coordinates and tied to its cell size and spacing, so a
        // change to the grid's layout needs a new point here.
        mouse.move ({ 85.0f, 53.0f });
        mouse.click ({ 85.0f, 53.0f });
    }

    /** Drags a knob sideways from where it points by dx pixels. */
    static void dragKnob (zet::Knob& knob, float dx)
    {
        // The change comes from the sideways distance, not from where the drag starts: -127 pixels
        // take the volume knob from its resting 100 to 50.
        testSupport::MouseDriver mouse (knob);
        const auto centre = knob.getGeometry().centre;
        mouse.move (centre);
        mouse.press (centre);
        mouse.drag (centre + juce::Point<float> (dx, 0.0f));
        mouse.release (centre + juce::Point<float> (dx, 0.0f));
    }

    /** Types text into a field as keys and lets the field's change messages arrive. */
    static void type (zet::TextField& field, const juce::String& text)
    {
        // All keys go in before any change message is delivered, so the dialog judges the finished
        // text. With "3,600" it does not take the valid beginning "3" on the way.
        for (const auto c : text)
            field.editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));

        // TextEditor tells its listeners of an edit through a posted message, so without this the
        // pending values would still be the old ones when the test looks at them.
        EXPECT_TRUE (testSupport::deliverPosted());
    }

    /** Empties a field as a person does: select all, delete. */
    static void clear (zet::TextField& field)
    {
        // The select-all shortcut uses the platform's command modifier, so the same key press
        // works on macOS and elsewhere.
        field.editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        field.editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        EXPECT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (field.getText(), "");
    }

    juce::var box (int id) { return context.getBoxData (id); }
    // Compared as exact text, so the tests fix the order of the keys as well as their values. A
    // key that is new to a box comes after those it already had.
    std::string json (int id) { return testSupport::toJson (box (id)); }
    bool applyEnabled() const { return ! content.applyBtn.isDisabled(); }

    // Declared first because context is a reference into it and content is built on it; it is also
    // the last member to be destroyed.
    TsAudioProcessor processor;
    Context& context = processor.getContext();
    // The window needs a processor of its own to be an editor for; the dialog works on the real
    // one above.
    testSupport::StubProcessor stub;
    Window window { stub };
    // Declared after window, so it is destroyed first and detaches itself from a dialog layer that
    // still exists.
    EditBoxContent content { processor };
    // The type of each Launchpad event, in the order sent.
    std::vector<int> launchpadKinds;
    int launchpadId = -1;
    // How often the dialog has asked to close; it keeps counting over repeated calls of open().
    int closes = 0;
};

/** Pixels in area that differ clearly from the colour at its top left: text drawn there. */
int textPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // The top left pixel stands for the background, so the area has to start beside the text. If
    // it started on a letter, the count would be of background pixels instead.
    const auto ground = image.getPixelAt (area.getX(), area.getY());
    auto count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), ground, 40))
                ++count;

    return count;
}

const std::vector<const char*> themeNames { "Light", "Dark" };
} // namespace
} // namespace editBoxContentTest

using editBoxContentTest::BoxRig;

//==============================================================================
TEST (EditBoxDialog, OffersTheTablesAndStartsWithApplyDisabled)
{
    // open() is left out on purpose here: it resets the form, and this test looks at the state the
    // constructor leaves, with its initial selections still in place.
    BoxRig r;
    auto& c = r.content;

    EXPECT_EQ (c.getWidth(), EditBoxContent::dialogWidth);
    EXPECT_EQ (c.getHeight(), EditBoxContent::dialogHeight);
    EXPECT_TRUE (c.applyBtn.isDisabled());
    EXPECT_FALSE (c.getPending().anyChanged());

    struct Count
    {
        const char* what;
        int rows, expected;
    };

    // The key list has one row more than there are keys: the first row, "-" with id 0, stands for
    // no key.
    const Count counts[] = {
        { "outputs", c.outputsCombo.list.list.getNumRows(), 16 },
        { "groups", c.groupCombo.list.list.getNumRows(), 8 },
        { "durations", c.durationCombo.list.list.getNumRows(), 15 },
        { "keys", c.keyCombo.list.list.getNumRows(), KeyCodes::numKeys + 1 },
        { "instruments", c.instrumentCombo.filter.list.list.getNumRows(), 61 },
        { "colours", c.colorPicker.getGrid().getNumItems(), 16 },
    };

    for (const auto& n : counts)
        EXPECT_EQ (n.rows, n.expected) << n.what;

    // Output pairs past the device's channels are marked; a headless processor has two.
    ASSERT_EQ (r.processor.samplePlayer.outputChannels, 2);
    // Row i names channels 2i + 1 and 2i + 2, so row 15 reads 31 / 32. With two channels only row
    // 0 goes unmarked.
    EXPECT_EQ (c.outputsCombo.list.list.getRow (0)->text.toStdString(), "1 / 2");
    EXPECT_EQ (c.outputsCombo.list.list.getRow (1)->text.toStdString(), "3 / 4 !");
    EXPECT_EQ (c.outputsCombo.list.list.getRow (15)->text.toStdString(), "31 / 32 !");
    EXPECT_EQ (c.keyCombo.list.list.getRow (0)->text.toStdString(), "-");
    EXPECT_EQ (c.keyCombo.list.list.getRowId (0), 0);
    EXPECT_EQ (c.durationCombo.list.list.getRowId (14), 32);

    // The initial selections of the set-up mark nothing as changed.
    EXPECT_EQ (c.outputsCombo.selectedId, 0);
    EXPECT_EQ (c.groupCombo.selectedId, 1);
    EXPECT_EQ (c.durationCombo.selectedId, 1);
    EXPECT_EQ (c.iconPicker.getSelectedIcon(), 0);
}

// Covers the two static steps by themselves: normalising drops blanks and surplus commas, and the
// check then wants every id to lie in 1 to 512.
TEST (EditBoxDialog, ChokeTextIsNormalisedAndCheckedAgainstTheBoxRange)
{
    struct Case
    {
        const char* typed;
        const char* normalised;
        bool valid;
    };

    // One bad id refuses the whole list, as in "1,0,2". A text of commas alone normalises to an
    // empty list, which is valid. The twenty-digit number is larger than a 64-bit integer can
    // hold, and must be refused and not wrap round into the range.
    const Case cases[] = {
        { ",1,,2,", "1,2", true },
        { " 3 , 4 ", "3,4", true },
        { "", "", true },
        { ",,,", "", true },
        { "512", "512", true },
        { "513", "513", false },
        { "3,600", "3,600", false },
        { "0", "0", false },
        { "1,0,2", "1,0,2", false },
        { "99999999999999999999", "99999999999999999999", false },
    };

    for (const auto& c : cases)
    {
        const auto normalised = EditBoxContent::normaliseChokeText (c.typed);
        EXPECT_EQ (normalised.toStdString(), c.normalised) << c.typed;
        EXPECT_EQ (EditBoxContent::isValidChokeText (normalised), c.valid) << c.typed;
    }
}

// The fields drop characters they do not accept, so an exponent never survives as one:
// "1e99999999999" loses its "e" and becomes a plain run of digits.
TEST (EditBoxDialog, ANumberOfAnyExponentOrLengthTypedIsRefusedOrCutToTheField)
{
    struct Case
    {
        juce::String typed;
        juce::String chokeShown; ///< what the choke field keeps of it: refused, out of range
        int tempo; ///< the tempo taken from its first three digits
    };

    // For "3,1E+2147483648" the choke field keeps digits and the comma, giving "3,12147483648",
    // while the tempo field keeps digits only and stops at three, giving 312. The 120 nines of the
    // last case are cut to the choke field's 100 characters.
    const Case cases[] = {
        { "1e99999999999", "199999999999", 199 },
        { "1e-99999999999", "199999999999", 199 },
        { "2e2147483648", "22147483648", 221 },
        { "3,1E+2147483648", "3,12147483648", 312 },
        { juce::String::repeatedString ("9", 120) + "e-120", juce::String::repeatedString ("9", 100), 999 },
    };

    BoxRig r;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.substring (0, 30));
        // Opening again resets both fields, so each case types into empty ones.
        r.open();
        BoxRig::type (r.content.chokeField, c.typed);
        EXPECT_EQ (r.content.chokeField.getText(), c.chokeShown);
        EXPECT_FALSE (r.content.getPending().choke.changed);
        // Checked before the tempo is typed, because a valid tempo enables Apply whatever the
        // choke field holds.
        EXPECT_FALSE (r.applyEnabled());

        BoxRig::type (r.content.tempoField, c.typed);
        EXPECT_EQ (r.content.tempoField.getText(), juce::String (c.tempo));
        EXPECT_TRUE (r.content.getPending().obpm.changed);
        EXPECT_EQ (r.content.getPending().obpm.value, c.tempo);
    }
}

//==============================================================================
TEST (EditBoxDialog, ApplyStaysDisabledUntilAControlIsUsedAndAfterEveryReset)
{
    struct Case
    {
        const char* control;
        std::function<void (BoxRig&)> use;
    };

    // One entry for each control that can mark a change. The instrument entry picks id 0, so zero
    // has to count as a choice and not as nothing chosen.
    const Case cases[] = {
        { "icon", [] (BoxRig& r) { r.pickIcon(); } },
        { "colour", [] (BoxRig& r) { r.pickColour (5); } },
        { "outputs", [] (BoxRig& r) { r.pick (r.content.outputsCombo, 3); } },
        { "volume", [] (BoxRig& r) { BoxRig::dragKnob (r.content.volumeKnob, -20.0f); } },
        { "pan", [] (BoxRig& r) { BoxRig::dragKnob (r.content.panKnob, 20.0f); } },
        { "group", [] (BoxRig& r) { r.pick (r.content.groupCombo, 4); } },
        { "duration", [] (BoxRig& r) { r.pick (r.content.durationCombo, 16); } },
        { "tempo", [] (BoxRig& r) { BoxRig::type (r.content.tempoField, "98"); } },
        { "loop", [] (BoxRig& r) { BoxRig::click (r.content.loopCheckbox); } },
        { "choke", [] (BoxRig& r) { BoxRig::type (r.content.chokeField, "7"); } },
        { "velocity", [] (BoxRig& r) { BoxRig::click (r.content.enableVelCheckbox); } },
        { "note off", [] (BoxRig& r) { BoxRig::click (r.content.noteOffCheckbox); } },
        { "instrument", [] (BoxRig& r) { r.pick (r.content.instrumentCombo, 0); } },
        { "key", [] (BoxRig& r) { r.pick (r.content.keyCombo, 21); } },
    };

    BoxRig r;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        r.open();
        EXPECT_FALSE (r.applyEnabled());
        c.use (r);
        EXPECT_TRUE (r.applyEnabled());
        EXPECT_TRUE (r.content.getPending().anyChanged());

        // Undoes the use through reset() directly, without Apply, and so shows that the button
        // follows the pending values back to disabled.
        r.content.reset();
        EXPECT_FALSE (r.applyEnabled());
        EXPECT_FALSE (r.content.getPending().anyChanged());
    }

    // What does not count as a use: a tempo of 0 and a choke list out of range.
    r.open();
    // "00" has only accepted characters but reads as 0, which is not a tempo; in "3,600" the 600
    // lies above 512.
    BoxRig::type (r.content.tempoField, "00");
    BoxRig::type (r.content.chokeField, "3,600");
    EXPECT_FALSE (r.applyEnabled());
}

TEST (EditBoxDialog, ResetEmptiesEveryControl)
{
    BoxRig r;
    r.open();
    r.pickIcon();
    r.pickColour (2);
    r.pick (r.content.outputsCombo, 2);
    r.pick (r.content.keyCombo, 21);
    r.pick (r.content.instrumentCombo, 0);
    BoxRig::dragKnob (r.content.volumeKnob, -30.0f);
    BoxRig::type (r.content.tempoField, "120");
    BoxRig::type (r.content.chokeField, "1,2");
    BoxRig::click (r.content.loopCheckbox);
    // Makes sure the knob did show a value before the reset, since the check for an empty text
    // below would otherwise pass without proving anything.
    ASSERT_NE (r.content.volumeKnob.getValueText(), "");

    r.content.reset();
    auto& c = r.content;

    EXPECT_EQ (c.iconPicker.getSelectedIcon(), -1);
    EXPECT_FALSE (c.colorPicker.hasSelection());
    // Nothing chosen is -1 and not 0, because 0 is the id of a real row in the outputs and key
    // lists. The constructor's selections (0, 1 and 1) do not come back either.
    EXPECT_EQ (c.outputsCombo.selectedId, -1);
    EXPECT_EQ (c.outputsCombo.text, "");
    EXPECT_EQ (c.groupCombo.selectedId, -1);
    EXPECT_EQ (c.durationCombo.selectedId, -1);
    EXPECT_EQ (c.keyCombo.selectedId, -1);
    EXPECT_EQ (c.keyCombo.text, "");
    EXPECT_EQ (c.instrumentCombo.text, "");
    EXPECT_EQ (c.volumeKnob.value, 100);
    EXPECT_EQ (c.volumeKnob.getValueText(), "") << "no value shown until moved";
    EXPECT_EQ (c.panKnob.value, 0);
    EXPECT_EQ (c.panKnob.getValueText(), "");
    EXPECT_EQ (c.tempoField.getText(), "");
    EXPECT_EQ (c.chokeField.getText(), "");
    EXPECT_FALSE (c.loopCheckbox.isSelected());
}

//==============================================================================
TEST (EditBoxDialog, AKeyRenamesTheBoxWhereItsNameHoldsTheOldKey)
{
    struct Case
    {
        const char* box;
        int newKey;
        const char* name;
        int key; ///< -1: no "key" left
    };

    // The key in a name is replaced where the text of the box's old key stands between other
    // words. Key 34 reads "Am" and 21 reads "Cm", so "Bass Am 120" becomes "Bass Cm 120". Id 0
    // takes the word out and removes the property. In the third case the new name ends after the
    // word that follows the key. "Bass Am" has nothing after the key, and the last box has no old
    // key, so both names stay while the property is still set.
    const Case cases[] = {
        { R"({"type": 6, "name": "Bass Am 120", "key": 34})", 21, "Bass Cm 120", 21 },
        { R"({"type": 6, "name": "Bass Am 120", "key": 34})", 0, "Bass 120", -1 },
        { R"({"type": 5, "name": "Keys C 98 Lo", "key": 1})", 62, "Keys C#m7 98", 62 },
        { R"({"type": 6, "name": "Bass Am", "key": 34})", 21, "Bass Am", 21 },
        { R"({"type": 2, "name": "Pad Am 90", "key": 34})", 21, "Pad Cm 90", 21 },
        { R"({"type": 6, "name": "Bass Am 120"})", 21, "Bass Am 120", 21 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.box);
        // A rig for each case, as the box under test is part of the project the rig is built with.
        BoxRig r ({ { 10, c.box } });
        testSupport::selectBoxes (r.context, 1, 1, 1, 1); // box 10: column 1, row 1
        r.open();
        r.pick (r.content.keyCombo, c.newKey);
        BoxRig::click (r.content.applyBtn);

        const auto box = r.box (10);
        EXPECT_EQ (box[projectIdentifiers::name].toString().toStdString(), c.name);

        if (c.key < 0)
            EXPECT_FALSE (box.hasProperty (projectIdentifiers::key));
        else
            EXPECT_EQ ((int) box[projectIdentifiers::key], c.key);
    }
}

TEST (EditBoxDialog, ATypedChokeListGoesIntoTheSampleBoxesOnly)
{
    BoxRig r ({ { 1, R"({"type": 5, "name": "Kick"})" },
                { 2, R"({"type": 6, "name": "Loop"})" },
                { 3, R"({"type": 5, "name": "Snare", "choke": [9]})" },
                { 4, R"({"type": 2, "name": "Note"})" } });
    // The bounds are left, top, right and bottom, counted from zero and inclusive, so columns 0 to
    // 3 of row 0 are boxes 1 to 4.
    testSupport::selectBoxes (r.context, 0, 0, 3, 0);
    r.open();

    // The field takes only digits and commas, and a comma at a time counts.
    BoxRig::type (r.content.chokeField, ",1,,2,");
    // The field keeps the text as typed; it is normalised on its way into the boxes, not while the
    // user is still typing.
    EXPECT_EQ (r.content.chokeField.getText(), ",1,,2,");
    EXPECT_TRUE (r.applyEnabled());
    BoxRig::click (r.content.applyBtn);

    EXPECT_EQ (r.json (1), R"({"type": 5, "name": "Kick", "choke": [1, 2]})");
    // The list replaces the box's former [9]; the two are not merged.
    EXPECT_EQ (r.json (3), R"({"type": 5, "name": "Snare", "choke": [1, 2]})");
    EXPECT_EQ (r.json (2), R"({"type": 6, "name": "Loop"})");
    EXPECT_EQ (r.json (4), R"({"type": 2, "name": "Note"})");

    // Emptying the field after an edit writes an empty list.
    r.open();
    BoxRig::type (r.content.chokeField, "5");
    // type() and clear() each deliver their own messages, so a pending [5] exists first and the
    // empty list then replaces it. The tempo behaves differently: its last valid value outlives an
    // emptied field.
    BoxRig::clear (r.content.chokeField);
    BoxRig::click (r.content.applyBtn);
    EXPECT_EQ (r.json (1), R"({"type": 5, "name": "Kick", "choke": []})");

    // A list with an id out of range is not taken.
    r.open();
    BoxRig::type (r.content.chokeField, "3,600");
    // The refused list leaves Apply disabled, so another control has to be used before the click
    // can do anything. The loop value does not reach box 1, which is a sample box.
    BoxRig::click (r.content.loopCheckbox);
    BoxRig::click (r.content.applyBtn);
    EXPECT_EQ (r.json (1), R"({"type": 5, "name": "Kick", "choke": []})");
}

TEST (EditBoxDialog, AColourOnTwoLoopsAndANoteBoxColoursAllThreeAndOneUndoRestoresThem)
{
    const std::vector<std::pair<int, const char*>> boxes {
        { 1, R"({"type": 6, "name": "Loop A", "color": 3, "vol": 80})" },
        { 2, R"({"type": 6, "name": "Loop B", "color": 4})" },
        { 3, R"({"type": 2, "name": "Note", "color": 7})" },
    };
    BoxRig r (boxes);
    testSupport::selectBoxes (r.context, 0, 0, 2, 0);
    // Taken before the edit, so the check below is on the difference and does not depend on what
    // building the project leaves on the stack.
    const auto undoBefore = r.context.history.getUndoStack().size();
    r.open();
    r.pickColour (22);
    EXPECT_EQ (r.content.colorPicker.getSelectedId(), 22);
    BoxRig::click (r.content.applyBtn);

    // Only the changed control is written: the volume of 80 stays, although the dialog has a
    // volume knob of its own.
    EXPECT_EQ (r.json (1), R"({"type": 6, "name": "Loop A", "color": 22, "vol": 80})");
    EXPECT_EQ (r.json (2), R"({"type": 6, "name": "Loop B", "color": 22})");
    EXPECT_EQ (r.json (3), R"({"type": 2, "name": "Note", "color": 22})");
    EXPECT_EQ (r.json (4), R"({"type": 0})") << "an unselected box stays";
    EXPECT_EQ (r.context.history.getUndoStack().size(), undoBefore + 1) << "one snapshot for the whole edit";
    // A single refresh for the whole edit, not one per box.
    EXPECT_EQ (r.launchpadKinds, std::vector<int> { LaunchpadEvent::refreshAfterHistory });
    EXPECT_FALSE (r.isOpen());
    EXPECT_EQ (r.closes, 1);
    EXPECT_FALSE (r.applyEnabled());

    ASSERT_TRUE (r.context.undoHistory());
    EXPECT_EQ (r.json (1), R"({"type": 6, "name": "Loop A", "color": 3, "vol": 80})");
    EXPECT_EQ (r.json (2), R"({"type": 6, "name": "Loop B", "color": 4})");
    EXPECT_EQ (r.json (3), R"({"type": 2, "name": "Note", "color": 7})");
}

TEST (EditBoxDialog, VolumeFiftyMovesEveryLoopAndSampleSlotWithItsOwnPanAndOutput)
{
    struct Box
    {
        int id;
        const char* json;
        int pan, out;
        bool hasSlot;
    };

    // The last box is of type 2: its own JSON takes the new volume, but the slot with its id must
    // be left alone.
    const Box boxes[] = {
        { 1, R"({"type": 6, "pan": -40, "out": 2})", -40, 2, true },
        { 2, R"({"type": 5, "pan": 60, "out": 1})", 60, 1, true },
        { 3, R"({"type": 5})", 0, 0, true },
        { 4, R"({"type": 2, "pan": 30, "out": 3})", 30, 3, true }, // a note box's slot is not its own
    };

    std::vector<std::pair<int, const char*>> project;

    for (const auto& b : boxes)
        project.emplace_back (b.id, b.json);

    BoxRig r (project);

    // Each box gets a slot under its own id, so that the slot lookup below finds one.
    for (const auto& b : boxes)
        testSupport::addSampleSlot (r.context, b.id, 64, 44100.0, [] (int) { return 0.0f; });

    testSupport::selectBoxes (r.context, 0, 0, 3, 0);
    r.open();
    BoxRig::dragKnob (r.content.volumeKnob, -127.0f);
    // Stops here if the drag missed 50, as every gain below is worked out from that volume.
    ASSERT_EQ (r.content.volumeKnob.value, 50);
    BoxRig::click (r.content.applyBtn);

    for (const auto& b : boxes)
    {
        SCOPED_TRACE (b.id);
        EXPECT_EQ ((int) r.box (b.id)[projectIdentifiers::vol], 50);
        EXPECT_EQ ((int) r.box (b.id)[projectIdentifiers::pan], b.pan) << "pan stays";

        const auto& slot = r.context.slots[(size_t) r.context.indexOfSlot (b.id)];
        const auto ownBox = b.id != 4;
        // Pan lowers the side opposite to it and leaves the other at the volume. Pan -40 gives
        // left 0.5 and right (100 - 40) * 0.5 / 100 = 0.3; pan 60 gives left 0.2 and right 0.5.
        // The note box's slot keeps gains of 1 and output 0, although the box itself has pan 30
        // and out 3.
        const auto expectedLeft = ownBox ? (b.pan > 0 ? (float) (100 - b.pan) * 0.5f / 100.0f : 0.5f) : 1.0f;
        const auto expectedRight = ownBox ? (b.pan < 0 ? (float) (100 + b.pan) * 0.5f / 100.0f : 0.5f) : 1.0f;
        EXPECT_FLOAT_EQ (slot.gainLeft, expectedLeft);
        EXPECT_FLOAT_EQ (slot.gainRight, expectedRight);
        EXPECT_EQ (slot.output, ownBox ? b.out : 0);
    }
}

TEST (EditBoxDialog, TheLoopAndSampleKeysGoOnlyIntoTheirKinds)
{
    BoxRig r ({ { 1, R"({"type": 6})" }, { 2, R"({"type": 5})" }, { 3, R"({"type": 2})" } });
    testSupport::selectBoxes (r.context, 0, 0, 2, 0);
    r.open();
    r.pick (r.content.groupCombo, 3);
    r.pick (r.content.durationCombo, 16);
    BoxRig::type (r.content.tempoField, "12");
    BoxRig::clear (r.content.tempoField); // an earlier valid tempo stays pending
    // Opposite clicks cancel out in value but not as a change, so "loop": false is written and not
    // left out.
    BoxRig::click (r.content.loopCheckbox);
    BoxRig::click (r.content.loopCheckbox); // twice: false, but changed
    BoxRig::click (r.content.enableVelCheckbox);
    BoxRig::click (r.content.noteOffCheckbox);
    r.pick (r.content.instrumentCombo, 0);
    r.pick (r.content.outputsCombo, 5);
    BoxRig::click (r.content.applyBtn);

    // The keys come in the dialog's own order and not in the order of use: "out" was picked last
    // and is written first. Output and instrument go into all three kinds, group to loop only into
    // type 6, velocity and note off only into type 5.
    EXPECT_EQ (r.json (1), R"({"type": 6, "out": 5, "instrument": 0, "group": 3, "length": 16, "obpm": 12, "loop": false})");
    EXPECT_EQ (r.json (2), R"({"type": 5, "out": 5, "instrument": 0, "enableVel": true, "off": true})");
    EXPECT_EQ (r.json (3), R"({"type": 2, "out": 5, "instrument": 0})");
}

TEST (EditBoxDialog, WithoutASelectionApplyChangesNothingButStillResetsAndCloses)
{
    struct Case
    {
        const char* what;
        bool active;
        int left, top, right, bottom;
    };

    // Either an inactive selection or a negative bound means that nothing is selected, even where
    // the other bounds are valid.
    const Case cases[] = {
        { "inactive", false, 0, 0, 1, 1 },
        { "negative left", true, -1, 0, 1, 1 },
        { "negative bottom", true, 0, 0, 1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BoxRig r ({ { 1, R"({"type": 6, "color": 3})" } });
        testSupport::selectBoxes (r.context, c.left, c.top, c.right, c.bottom);
        // Set after selectBoxes(), so that the value of the case is the one in force when Apply
        // runs.
        r.context.selectionActive = c.active;
        r.open();
        r.pickColour (5);
        BoxRig::click (r.content.applyBtn);

        EXPECT_EQ (r.json (1), R"({"type": 6, "color": 3})");
        // No undo snapshot is taken when there is nothing to edit, so the user does not get an
        // undo step without effect.
        EXPECT_FALSE (r.context.history.canUndo());
        EXPECT_TRUE (r.launchpadKinds.empty());
        EXPECT_EQ (r.closes, 1);
        EXPECT_FALSE (r.content.getPending().anyChanged());
        EXPECT_FALSE (r.applyEnabled());
    }
}

// The pending colour is dropped: no box is written and no Launchpad refresh is sent.
TEST (EditBoxDialog, CancelClosesAndKeepsTheBoxes)
{
    BoxRig r ({ { 1, R"({"type": 6, "color": 3})" } });
    testSupport::selectBoxes (r.context, 0, 0, 0, 0);
    r.open();
    r.pickColour (5);
    BoxRig::click (r.content.cancelBtn);

    EXPECT_EQ (r.closes, 1);
    EXPECT_FALSE (r.isOpen());
    EXPECT_EQ (r.json (1), R"({"type": 6, "color": 3})");
    EXPECT_TRUE (r.launchpadKinds.empty());
}

// The page number and the selection bounds come from data the dialog does not control, so Apply
// has to bring them into range before it uses them as indices.
TEST (EditBoxDialog, OutsideProjectValuesNeverReachPastThePages)
{
    struct Case
    {
        const char* what;
        juce::var pageNo;
        int right, bottom;
    };

    const Case cases[] = {
        { "page 9 reads as 0", 9, 0, 0 },
        { "page -1 reads as 0", -1, 0, 0 },
        { "bounds past the grid stop at it", 0, 12, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BoxRig r ({ { 1, R"({"type": 6, "color": 3})" }, { 64, R"({"type": 6, "color": 3})" } });
        r.context.settings.setProperty (projectIdentifiers::pageNo, c.pageNo, nullptr);
        testSupport::selectBoxes (r.context, 0, 0, c.right, c.bottom);

        // A box that is not an object is skipped.
        r.context.projectData[projectIdentifiers::pages][0].getArray()->set (1, 7);
        // The number placed at index 1 is in box 2's place. Only the last case selects that cell,
        // and there Apply has to step over it and still reach the boxes after it.
        r.open();
        r.pickColour (5);
        BoxRig::click (r.content.applyBtn);

        EXPECT_EQ ((int) r.box (1)[projectIdentifiers::color], 5);
        EXPECT_EQ ((int) r.context.projectData[projectIdentifiers::pages][0][1], 7);
        // Box 64 is column 7, row 7 (7 * 8 + 7 + 1). The bounds 12 and 20 are cut back to the grid
        // and so include it; the other cases select box 1 alone.
        EXPECT_EQ ((int) r.box (64)[projectIdentifiers::color], c.right > 7 ? 5 : 3);
    }
}

//==============================================================================
TEST (EditBoxDialog, EnableGroupsFollowsTheSelectedKinds)
{
    struct Case
    {
        const char* what;
        bool loops, samples;
    };

    const Case cases[] = {
        { "loops", true, false },
        { "samples", false, true },
        { "both", true, true },
        { "neither", false, false },
    };

    // enableGroups() is called directly, without open(). Each case sets the groups from whatever
    // the one before left, so controls have to come back on as well as go off.
    BoxRig r;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        r.content.enableGroups (c.loops, c.samples);
        auto& e = r.content;

        for (const auto* control : std::initializer_list<const zet::ButtonBase*> { &e.groupCombo, &e.durationCombo, &e.loopCheckbox })
            EXPECT_EQ (control->isDisabled(), ! c.loops);

        EXPECT_EQ (e.tempoField.editor.isEnabled(), c.loops);
        // The text fields are no ButtonBase, so they are checked apart: the editor must stop
        // taking input, and state, 0 for enabled and 1 for disabled, must agree with it.
        EXPECT_EQ (e.tempoField.state, c.loops ? 0 : 1);

        for (const auto* control : std::initializer_list<const zet::ButtonBase*> { &e.enableVelCheckbox, &e.noteOffCheckbox })
            EXPECT_EQ (control->isDisabled(), ! c.samples);

        EXPECT_EQ (e.chokeField.editor.isEnabled(), c.samples);
        EXPECT_EQ (e.chokeField.state, c.samples ? 0 : 1);

        // Instrument and key serve both kinds, so they go off only when neither loops nor samples
        // are selected.
        for (const auto* control : std::initializer_list<const zet::ButtonBase*> { &e.instrumentCombo, &e.keyCombo })
            EXPECT_EQ (control->isDisabled(), ! (c.loops || c.samples));

        for (const auto* control : std::initializer_list<const zet::ButtonBase*> { &e.iconPicker, &e.colorPicker, &e.outputsCombo })
            EXPECT_FALSE (control->isDisabled()) << "the common section stays enabled";

        EXPECT_TRUE (e.volumeKnob.isKnobEnabled());
        EXPECT_TRUE (e.panKnob.isKnobEnabled());
    }

    // A disabled control takes no clicks.
    r.open (false, false);
    BoxRig::click (r.content.loopCheckbox);
    BoxRig::click (r.content.keyCombo);
    EXPECT_FALSE (r.content.keyCombo.isPopupOpen());
    EXPECT_FALSE (r.applyEnabled());
}

//==============================================================================
TEST (EditBoxDialog, PaintsTheWindowBackgroundAndItsLabelsInBothThemes)
{
    struct Expected
    {
        const char* theme;
        juce::uint32 background;
    };

    const Expected themes[] = { { "Light", 0xffececec }, { "Dark", 0xff404144 } };

    for (const auto& t : themes)
    {
        SCOPED_TRACE (t.theme);
        // Declared before the rig, so the theme is set before the components are built and
        // outlives them.
        const testSupport::ScopedTheme theme (t.theme);
        BoxRig r ({ { 1, R"({"type": 6})" } });
        testSupport::selectBoxes (r.context, 0, 0, 0, 0);
        r.open (true, false);

        // Renders the content by itself, so the pixel positions and label areas below are in the
        // dialog's own coordinates and not the window's.
        const auto image = testSupport::renderComponent (r.content);
        EXPECT_EQ (image.getPixelAt (4, 4).getARGB(), t.background) << "empty background";
        EXPECT_EQ (image.getPixelAt (r.content.getWidth() - 4, r.content.getHeight() - 40).getARGB(), t.background);

        struct Label
        {
            const char* text;
            juce::Rectangle<int> area;
        };

        // Label areas, kept clear of the controls beside them.
        const Label labels[] = {
            { "Common", { 260, 15, 60, 20 } },
            { "Loop", { 120, 183, 60, 20 } },
            { "Sample", { 400, 183, 60, 20 } },
            { "Icon:", { 25, 40, 40, 25 } },
            { "Color:", { 25, 68, 40, 25 } },
            { "Outputs:", { 25, 96, 60, 25 } },
            { "Instr. type:", { 25, 124, 60, 25 } },
            { "Key:", { 265, 124, 30, 25 } },
            { "Group No:", { 25, 208, 80, 25 } },
            { "Duration [bars]:", { 25, 236, 95, 25 } },
            { "Original Tempo:", { 25, 264, 95, 25 } },
            { "Choke samples:", { 305, 208, 95, 25 } },
        };

        // The sample labels are included although that section is disabled here: dimmed text still
        // has to stand out from the background.
        for (const auto& label : labels)
            EXPECT_GT (editBoxContentTest::textPixels (image, label.area), 20) << label.text;

        // The whole window with the dialog open: only the loop section enabled.
        auto shot = juce::Image (juce::Image::ARGB, r.window.getWidth(), r.window.getHeight(), true);
        {
            // The block ends the Graphics, and with it the drawing, before the image is written
            // out.
            juce::Graphics g (shot);
            r.window.paintEntireComponent (g, true);
        }
        EXPECT_TRUE (testSupport::writeScreenshot (shot, juce::String ("EditBoxContent-loops-") + t.theme + ".png"));
    }
}

TEST (EditBoxDialog, ApplyTakesATempoWhoseChangeMessageHasNotArrivedYet)
{
    BoxRig r ({ { 1, R"({"type": 6})" } });
    testSupport::selectBoxes (r.context, 0, 0, 0, 0);
    r.open();
    // Enables Apply through another control, since the tempo typed next has not been reported yet
    // and the button would otherwise take no click.
    r.pickColour (5);

    // Keys typed, their posted change messages still queued.
    for (const auto c : juce::String ("98"))
        r.content.tempoField.editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));

    // Shows that the message really is still queued. BoxRig::type() would have delivered it, which
    // is why the keys are pressed directly above.
    ASSERT_FALSE (r.content.getPending().obpm.changed);
    // Apply has to read the field itself at this moment; going by the pending values alone would
    // lose the 98.
    BoxRig::click (r.content.applyBtn);
    EXPECT_EQ (r.json (1), R"({"type": 6, "color": 5, "obpm": 98})");

    // The late messages find an empty form and change nothing.
    ASSERT_TRUE (testSupport::deliverPosted());
    // Apply has already reset the form, so a late message must not mark a change that would carry
    // over into the next opening.
    EXPECT_FALSE (r.content.getPending().obpm.changed);
    EXPECT_FALSE (r.applyEnabled());
}

TEST (EditBoxDialog, ControlsCarryTheirTooltipsAndCaptions)
{
    BoxRig r;
    auto& c = r.content;

    struct Case
    {
        juce::String tooltip;
        const char* expected;
    };

    const Case cases[] = {
        { c.iconPicker.getTooltip(), "Icon" },
        { c.colorPicker.getTooltip(), "Color" },
        { c.outputsCombo.getTooltip(), "Audio outputs" },
        { c.volumeKnob.getTooltip(), "Volume" },
        { c.panKnob.getTooltip(), "Pan" },
        { c.groupCombo.getTooltip(), "Group number" },
        { c.durationCombo.getTooltip(), "Duration [bars]" },
        { c.tempoField.editor.getTooltip(), "Original tempo (BPM)" },
        { c.loopCheckbox.getTooltip(), "Loop" },
        { c.chokeField.editor.getTooltip(), "Choke samples (IDs, comma separated)" },
        { c.enableVelCheckbox.getTooltip(), "Enable velocity" },
        { c.noteOffCheckbox.getTooltip(), "Stop on Note Off" },
        { c.instrumentCombo.getTooltip(), "Instrument type" },
        { c.keyCombo.getTooltip(), "Key / Scale" },
        { c.loopCheckbox.text, "Loop" },
        { c.enableVelCheckbox.text, "Enable Velocity" },
        { c.noteOffCheckbox.text, "Stop on Note Off" },
        { c.cancelBtn.text, "Cancel" },
        { c.applyBtn.text, "Apply" },
        { c.volumeKnob.label + c.volumeKnob.unit, "Vol%" },
        { c.panKnob.label + c.panKnob.unit, "Pan%" },
    };

    for (const auto& k : cases)
        EXPECT_EQ (k.tooltip.toStdString(), k.expected);

    // The lists have many more rows than fit, so each popup has a height limit, with the key list
    // allowed the most.
    EXPECT_EQ (c.outputsCombo.maxPopupHeight, 160.0f);
    EXPECT_EQ (c.durationCombo.maxPopupHeight, 160.0f);
    EXPECT_EQ (c.instrumentCombo.maxPopupHeight, 200.0f);
    EXPECT_EQ (c.keyCombo.maxPopupHeight, 260.0f);
    // Pan rests at 0 with values on both sides of it, from left to right, while volume has no
    // negative side.
    EXPECT_TRUE (c.panKnob.bipolar);
    EXPECT_FALSE (c.volumeKnob.bipolar);

    // The fields take only their characters, up to their lengths.
    BoxRig::type (c.tempoField, "1a2-34");
    // The letter and the minus are dropped, which leaves 1234, and the limit of three characters
    // cuts off the 4.
    EXPECT_EQ (c.tempoField.getText(), "123");
    BoxRig::type (c.chokeField, "1;2, 3x" + juce::String::repeatedString ("9", 120));
    // "1;2, 3x" leaves "12,3", so 96 of the 120 nines fit before the limit of 100.
    EXPECT_EQ (c.chokeField.getText().length(), 100);
    EXPECT_TRUE (c.chokeField.getText().startsWith ("12,3999"));
}
