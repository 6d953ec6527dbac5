/*
 * Drives the small dialog that edits one sample clip's velocity and time shift, from a click on
 * the lanes to the values stored in the item. A click passes from the mouse driver to the lanes,
 * whose selection callback asks the dialog to open in the editor's overlay; knob moves travel back
 * through the item hooks into the stored item, from which the clip is rebuilt. The shift is a
 * fraction of a bar in the item and an integer in ten-thousandths on the knob. Tests of text,
 * layout and painting build the dialog alone, the others use the whole rig.
 */
#include "TimelineLanesRig.h"

#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/PopupHost.h"

#include "ui/timeline/EditSampleContent.h"
#include "zetgui/components/WidgetOverlay.h"

#include <gtest/gtest.h>

#include <string>

namespace editSampleContentTest
{
namespace
{
namespace ids = projectIdentifiers;

const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

/** The mouse position the panel hands to the opening rule. */
const juce::Point<int> mouseInPanel { 20, 100 };

/** The arranger as far as the dialog needs it: the lanes in a panel at
    their place (2, 90) inside a main editor with its widget overlay, and the
    dialog, opened from the lanes' onSelectionChanged with its item hooks
    installed, as the panel wires it.
*/
struct DialogRig
{
    // With false the panel gets no parent, so there is no overlay above it for openFor to find.
    explicit DialogRig (bool underEditor = true)
    {
        panel.setSize (466, 660);
        rig.lanes->setTopLeftPosition (2, 90);
        panel.addAndMakeVisible (*rig.lanes);

        if (underEditor)
            host.add (panel, { 0, 20, 466, 660 });

        dialog.installItemHooks (*rig.lanes, rig.context());
        // Keeps the result of the latest report, so openedIn turns null again after a selection
        // that opens nothing. The counter lets a test tell a refused opening from a click that
        // never reached the callback.
        rig.lanes->setOnSelectionChanged ([this] {
            ++selectionChanges;
            openedIn = dialog.openFor (panel, *rig.lanes, rig.context(), mouseInPanel);
        });
    }

    ~DialogRig()
    {
        // Must come before the members go: dialog is declared after host and is destroyed first,
        // which would leave the overlay holding a dead content. Closing also clears the selection,
        // so it needs the lanes alive.
        host.overlay().close();
        // The panel only shows the lanes, which rig holds; this detaches them without deleting
        // them.
        panel.removeAllChildren();
    }

    /** A press and release on the lanes' cell (row, column) with these buttons. */
    void click (int row, int column, juce::ModifierKeys buttons)
    {
        // Rows are bars counted from 0, and columns run one ahead of the lanes: the clip of bar 2,
        // lane 8 is hit at (2, 9).
        const auto p = rig.cell (row, column);
        mouse.pressWith (p, buttons);
        mouse.release (p);
    }

    /** The stored sample item of (bar, lane) as JSON. */
    std::string item (int bar, int lane) { return testSupport::toJson (rig.model().getSampleItem (bar, lane)); }

    /** Stores key := value in the sample item of (bar, lane), bypassing every
        writer's range, and rebuilds as a loaded project would be.
    */
    void store (int bar, int lane, const juce::Identifier& key, const juce::var& value)
    {
        // The returned var shares its object with the model, so setting the property changes the
        // stored item itself. The item must exist already, as getDynamicObject() gives null for
        // anything but an object.
        rig.model().getSampleItem (bar, lane).getDynamicObject()->setProperty (key, value);
        rig.lanes->updateWarnings (true);
    }

    // Visibility alone would not do, since the overlay could be showing some other content.
    bool isOpen() { return host.overlay().isVisible() && host.overlay().getContent() == &dialog; }

    timelineLanesRig::Rig rig { 16 };
    testSupport::PopupHost host;
    juce::Component panel;
    EditSampleContent dialog;
    // Declared after rig because it is built from rig's lanes; members are initialised in order of
    // declaration.
    testSupport::MouseDriver mouse { *rig.lanes };
    zet::WidgetOverlay* openedIn = nullptr;
    int selectionChanges = 0;
};
} // namespace
} // namespace editSampleContentTest

using editSampleContentTest::DialogRig;

//==============================================================================
TEST (TimelineSampleDialog, ShiftTextGivesBarBeatAndThousandthsOfABeat)
{
    struct Case
    {
        int bar;
        float shift;
        const char* text;
    };

    // With the four beats a new dialog assumes, 0.625 of a bar is 2.5 beats: beat 2 and 500
    // thousandths. Bars count from 1, beats from 0. The cap at 999 keeps the last tick, 3.9996
    // beats, from showing a fourth digit or running into the next beat.
    const Case cases[] = {
        { 5, 0.625f, "5:2:500" },
        { 5, 0.0f, "5:0:000" },
        { 1, 0.0001f, "1:0:000" }, // the first tick past 0
        { 1, 0.9999f, "1:3:999" }, // 999.6 rounds to 1000 and is held at 999
        { 1, 0.25f, "1:1:000" },
        { 12, 0.1f, "12:0:400" },
        { 3, 0.5f, "3:2:000" },
    };

    EditSampleContent dialog;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + " " + juce::String (c.shift));
        // The text takes its bar from this field, so it has to be set before formatting.
        dialog.barNumber = c.bar;
        EXPECT_EQ (dialog.formatShift (c.shift).toStdString(), c.text);
    }

    // The shift knob shows the same text for its value k = shift * 10000.
    struct KnobCase
    {
        int value;
        const char* text;
    };

    // For example 2500 stands for 0.25 of a bar, one whole beat, hence "1:1:000".
    const KnobCase knobCases[] = { { 1, "1:0:000" }, { 9999, "1:3:999" }, { 2500, "1:1:000" }, { 0, "1:0:000" } };
    dialog.barNumber = 1;

    for (const auto& c : knobCases)
    {
        dialog.shiftKnob.setValue (c.value, false);
        EXPECT_EQ (dialog.shiftKnob.getValueText().toStdString(), c.text) << c.value;
    }
}

TEST (TimelineSampleDialog, IsSmallWithTwoKnobsOverItsBackground)
{
    EditSampleContent dialog;
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 153, 69));
    EXPECT_TRUE (dialog.getWantsKeyboardFocus());

    const auto& geometry = dialog.velocityKnob.getGeometry();
    // The knob's square follows from its own geometry, the margin counted on both sides, while the
    // positions and the dialog's size are fixed numbers.
    const auto size = juce::roundToInt (geometry.diameter + 2.0f * geometry.margin);
    // Rules out empty knobs, which would otherwise match the bounds expected below.
    EXPECT_GT (size, 0);
    EXPECT_EQ (dialog.velocityKnob.getBounds(), juce::Rectangle<int> (10, 5, size, size));
    EXPECT_EQ (dialog.shiftKnob.getBounds(), juce::Rectangle<int> (80, 5, size, size));
    EXPECT_EQ (dialog.background.getBounds(), dialog.getLocalBounds());
    // JUCE paints children in index order, so index 0 lies at the back.
    ASSERT_EQ (dialog.getNumChildComponents(), 3);
    EXPECT_EQ (dialog.getChildComponent (0), &dialog.background) << "the background lies under the knobs";

    struct Expected
    {
        // A reference, so the table reads the dialog's own knobs and must not outlive it.
        const zet::Knob& knob;
        const char* label;
        int minValue, maxValue, defaultValue, value;
    };

    // The shift ends at 9999, not 10000, so the knob cannot reach a whole bar, which would be the
    // start of the next one.
    const Expected knobs[] = {
        { dialog.velocityKnob, "Velocity", 0, 127, 100, 100 },
        { dialog.shiftKnob, "Time Shift", 0, 9999, 0, 0 },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.label);
        EXPECT_EQ (k.knob.label.toStdString(), k.label);
        EXPECT_EQ (k.knob.minValue, k.minValue);
        EXPECT_EQ (k.knob.maxValue, k.maxValue);
        EXPECT_EQ (k.knob.defaultValue, k.defaultValue);
        EXPECT_EQ (k.knob.value, k.value);
        EXPECT_FALSE (k.knob.logarithmic);
        EXPECT_TRUE (k.knob.unit.isEmpty());
    }

    EXPECT_EQ (dialog.shiftKnob.tickCount, 17);
    EXPECT_EQ (dialog.velocityKnob.getValueText().toStdString(), "100");
    EXPECT_FALSE (dialog.active);
    EXPECT_EQ (dialog.barNumber, 1);
}

//==============================================================================
TEST (TimelineSampleDialog, OnlyARightClickOnOneSampleClipWithoutErrorOpensIt)
{
    struct Case
    {
        const char* name;
        int row, column;
        juce::ModifierKeys buttons;
        bool selectBothSamplesFirst; ///< two clips selected by a right-button rectangle
        bool opens;
    };

    // Row and column go unused in the last case, where the drag makes the selection instead of a
    // click.
    const Case cases[] = {
        { "right click on a sample clip", 2, 9, editSampleContentTest::right, false, true },
        { "left click on a sample clip", 2, 9, editSampleContentTest::left, false, false },
        { "right click on a loop clip", 1, 1, editSampleContentTest::right, false, false },
        { "right click on a sample clip in error", 4, 10, editSampleContentTest::right, false, false },
        { "two sample clips selected", 0, 0, editSampleContentTest::right, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case, so no selection, count or open overlay carries over.
        DialogRig d;
        d.rig.loop (1, 0, 1, 1); // a loop clip in bar 1, column 1
        d.rig.sample (2, 8, 10); // a sample clip in bar 2, column 9
        d.rig.sample (3, 8, 11); // and one in bar 3
        d.rig.sample (4, 9, 10);
        d.store (4, 9, projectIdentifiers::i, 300); // box 300 is empty: "No sample assigned"
        ASSERT_TRUE (d.rig.lanes->clipAt (4, 9).error);
        // The clip in error must still be a sample clip, or it would be refused for its kind and
        // the error rule would go untested.
        ASSERT_EQ (d.rig.lanes->clipAt (4, 9).kind, TimelineClip::kindSample);

        if (c.selectBothSamplesFirst)
        {
            // The rectangle runs down column 9 from bar 2 to bar 3 and so takes both clips of lane
            // 8; the one in bar 4 stays outside.
            d.mouse.pressWith (d.rig.cell (2, 9), editSampleContentTest::right);
            d.mouse.drag (d.rig.cell (3, 9));
            d.mouse.release (d.rig.cell (3, 9));
            ASSERT_EQ (d.rig.selection(), "2:8 3:8");
        }
        else
        {
            d.click (c.row, c.column, c.buttons);
        }

        EXPECT_GE (d.selectionChanges, 1) << "the lanes reported a selection";
        EXPECT_EQ (d.isOpen(), c.opens);
        // The returned overlay and what the overlay shows have to agree in each case, refused or
        // opened.
        EXPECT_EQ (d.openedIn != nullptr, c.opens);

        if (c.opens)
        {
            EXPECT_EQ (d.openedIn, &d.host.overlay());
            // The size is the dialog's own 153 by 69. Its left edge at 470 clears the panel, which
            // is 466 wide and starts at 0.
            EXPECT_EQ (d.host.overlay().getContentRectangle(), juce::Rectangle<float> (470.0f, 100.0f, 153.0f, 69.0f));
            EXPECT_TRUE (d.dialog.active);
            EXPECT_EQ (d.dialog.barNumber, 3) << "bar 2 counted from 1";
            EXPECT_EQ (d.dialog.beatsPerBar, 4);
        }
    }
}

TEST (TimelineSampleDialog, OpensNothingWithoutAnEditorOverlayOrWhileThePanelIsEmpty)
{
    {
        SCOPED_TRACE ("no editor above the panel");
        DialogRig d (false);
        d.rig.sample (2, 8, 10);
        d.click (2, 9, editSampleContentTest::right);
        // The clip does get selected, so it is the opening that fails and not the click.
        EXPECT_EQ (d.rig.selection(), "2:8");
        EXPECT_EQ (d.openedIn, nullptr);
        EXPECT_FALSE (d.host.overlay().isVisible());
    }
    {
        SCOPED_TRACE ("a panel of no size");
        DialogRig d;
        d.rig.sample (2, 8, 10);
        // Only the panel shrinks: a plain component does not resize its children, so the lanes
        // keep a cell for the click. It has to follow the rig's constructor, which sets the full
        // size.
        d.panel.setSize (0, 0);
        d.click (2, 9, editSampleContentTest::right);
        EXPECT_EQ (d.openedIn, nullptr);
        EXPECT_FALSE (d.isOpen());
    }
}

TEST (TimelineSampleDialog, AClickOutsideClosesItAndClearsTheSelection)
{
    DialogRig d;
    d.rig.sample (2, 8, 10);
    d.click (2, 9, editSampleContentTest::right);
    ASSERT_TRUE (d.isOpen());
    ASSERT_EQ (d.rig.selection(), "2:8");

    // The open overlay takes the click here, not the lanes, and (10, 10) lies outside the content,
    // which starts at (470, 100).
    testSupport::MouseDriver outside (d.host.overlay());
    outside.click ({ 10.0f, 10.0f });

    EXPECT_FALSE (d.host.overlay().isVisible());
    EXPECT_EQ (d.host.overlay().getContent(), nullptr);
    EXPECT_EQ (d.rig.selection(), "");
    // The focus must go with the selection because the knob hooks write to the focused clip.
    EXPECT_FALSE (d.rig.lanes->selection().hasFocus());
}

//==============================================================================
TEST (TimelineSampleDialog, KnobsWriteTheItemAtOnceAndRemoveTheDefaultsWithoutAnUndoEntry)
{
    DialogRig d;
    d.rig.sample (2, 8, 10);
    d.rig.sample (5, 11, 11); // another item, which must stay as it is
    const auto otherBefore = d.item (5, 11);

    // Before the first opening the knobs report nothing.
    d.dialog.velocityKnob.setValue (50, true);
    d.dialog.shiftKnob.setValue (5000, true);
    // Both calls ask for notification, yet the item still holds nothing but its box: without an
    // opened clip there is nothing to write to.
    EXPECT_EQ (d.item (2, 8), R"({"i": 10})");

    d.click (2, 9, editSampleContentTest::right);
    ASSERT_TRUE (d.isOpen());
    // Taken after the opening, so the comparison in the loop covers the knob moves alone.
    const auto undoDepth = d.rig.undoDepth();

    struct Step
    {
        const char* knob;
        int value;
        const char* item;
    };

    // The steps build on each other in one item. A value equal to its default, velocity 100 or
    // shift 0, removes the key, while velocity 0 is a real value and stays. The shift is stored as
    // knob value / 10000, so 2500 becomes 0.25.
    const Step steps[] = {
        { "velocity", 90, R"({"i": 10, "v": 90})" },
        { "velocity", 127, R"({"i": 10, "v": 127})" },
        { "shift", 2500, R"({"i": 10, "v": 127, "s": 0.25})" },
        { "velocity", 100, R"({"i": 10, "s": 0.25})" },
        { "shift", 9999, R"({"i": 10, "s": 0.9999})" },
        { "shift", 0, R"({"i": 10})" },
        { "velocity", 0, R"({"i": 10, "v": 0})" },
        { "velocity", 100, R"({"i": 10})" },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.knob) + " " + juce::String (s.value));
        auto& knob = juce::String (s.knob) == "velocity" ? d.dialog.velocityKnob : d.dialog.shiftKnob;
        // The true asks for notification, which is what runs the hook that writes the item.
        knob.setValue (s.value, true);
        EXPECT_EQ (d.item (2, 8), s.item);
        EXPECT_EQ (d.rig.undoDepth(), undoDepth) << "no snapshot";
    }

    EXPECT_EQ (d.item (5, 11), otherBefore);
    EXPECT_TRUE (d.rig.context().history.getUndoStack().empty());
    EXPECT_TRUE (d.isOpen()) << "the knobs leave the dialog open";

    // The rebuilt clip carries the new values, so the lanes and the player use them.
    d.dialog.velocityKnob.setValue (64, true);
    d.dialog.shiftKnob.setValue (5000, true);
    EXPECT_EQ (d.rig.lanes->clipAt (2, 8).velocity, 64);
    EXPECT_FLOAT_EQ (d.rig.lanes->clipAt (2, 8).shift, 0.5f);
    // The shift has to stay a floating-point number in the item: 5000 / 10000 is 0.5.
    EXPECT_TRUE (d.rig.model().getSampleItem (2, 8)[projectIdentifiers::s].isDouble());
}

TEST (TimelineSampleDialog, StoredValuesAreClampedOnOpeningAndNotWrittenBack)
{
    struct Case
    {
        const char* name;
        juce::var v, s; ///< void: absent
        int velocity;
        float shift;
        int shiftKnob;
    };

    // Velocity is held to 0..127 and shift to 0..1, but the knob ends lower: 1.0 would be 10000
    // and 0.99996 is 9999.6, and both show 9999. The dialog's shift can therefore exceed what its
    // knob shows.
    const Case cases[] = {
        { "absent keys", {}, {}, 100, 0.0f, 0 },
        { "in range", 64, 0.25, 64, 0.25f, 2500 },
        { "too loud, a whole bar", 200, 1.0, 127, 1.0f, 9999 },
        { "past the bar", 127, 1.5, 127, 1.0f, 9999 },
        { "negative", -5, -0.5, 0, 0.0f, 0 },
        { "zero velocity", 0, 0.0, 0, 0.0f, 0 },
        { "just below a bar", 1, 0.99996, 1, 0.99996f, 9999 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogRig d;
        d.rig.sample (2, 8, 10);

        // A stored 0 is not void, so the zero cases do write their keys; only absent keys fall
        // back to velocity 100 and shift 0.
        if (! c.v.isVoid())
            d.store (2, 8, projectIdentifiers::v, c.v);

        if (! c.s.isVoid())
            d.store (2, 8, projectIdentifiers::s, c.s);

        // Read after the stores and before the click, so it still holds the out-of-range values
        // that opening must leave alone.
        const auto stored = d.item (2, 8);
        d.click (2, 9, editSampleContentTest::right);
        ASSERT_TRUE (d.isOpen());

        EXPECT_EQ (d.dialog.velocity, c.velocity);
        EXPECT_EQ (d.dialog.velocityKnob.value, c.velocity);
        EXPECT_FLOAT_EQ (d.dialog.shift, c.shift);
        EXPECT_EQ (d.dialog.shiftKnob.value, c.shiftKnob);
        EXPECT_EQ (d.item (2, 8), stored) << "nothing is written back until a knob moves";
        EXPECT_EQ (d.rig.undoDepth(), 0);
    }
}

TEST (TimelineSampleDialog, EveryOpeningRefillsTheDialogFromItsClip)
{
    DialogRig d;
    d.rig.sample (2, 8, 10);
    d.rig.sample (7, 10, 11);
    // Each clip lacks the key the other one has, so a value left over from the first opening would
    // show up in the second.
    d.store (2, 8, projectIdentifiers::v, 30);
    d.store (7, 10, projectIdentifiers::s, 0.5);

    d.click (2, 9, editSampleContentTest::right);
    ASSERT_TRUE (d.isOpen());
    EXPECT_EQ (d.dialog.velocity, 30);
    // Bar 2, counted from 0, shows as 3, and the missing shift reads as 0.
    EXPECT_EQ (d.dialog.shiftKnob.getValueText().toStdString(), "3:0:000");

    d.host.overlay().close();
    EXPECT_EQ (d.rig.selection(), "") << "closing cleared the selection";

    d.click (7, 11, editSampleContentTest::right);
    ASSERT_TRUE (d.isOpen());
    EXPECT_EQ (d.dialog.velocity, 100);
    EXPECT_EQ (d.dialog.velocityKnob.value, 100);
    EXPECT_FLOAT_EQ (d.dialog.shift, 0.5f);
    // Half a bar is two beats, in the bar stored as 7.
    EXPECT_EQ (d.dialog.shiftKnob.getValueText().toStdString(), "8:2:000");

    // The hooks act on the clip now focused.
    d.dialog.velocityKnob.setValue (80, true);
    // The new key comes last because properties keep the order in which they were added.
    EXPECT_EQ (d.item (7, 10), R"({"i": 11, "s": 0.5, "v": 80})");
    EXPECT_EQ (d.item (2, 8), R"({"i": 10, "v": 30})");
}

//==============================================================================
TEST (TimelineSampleDialog, ScreenshotsOfTheDialogInBothThemes)
{
    juce::Image images[2];
    const char* themes[] = { "Light", "Dark" };

    for (int t = 0; t < 2; ++t)
    {
        // Set before the dialog is built and held for one pass, so construction and painting both
        // happen under it.
        const testSupport::ScopedTheme theme (themes[t]);
        EditSampleContent dialog;
        // The Ptr holds a reference of its own, so the object lives until the pass ends, whatever
        // becomes of the var made from it.
        juce::DynamicObject::Ptr item (new juce::DynamicObject());
        item->setProperty (projectIdentifiers::v, 90);
        item->setProperty (projectIdentifiers::s, 0.625);
        // Fills the dialog without lanes or overlay. The 4 is the bar counted from 0, shown as 5,
        // and 0.625 of it is 2.5 beats.
        dialog.loadItem (juce::var (item.get()), 4);
        EXPECT_EQ (dialog.shiftKnob.getValueText().toStdString(), "5:2:500");
        EXPECT_EQ (dialog.velocityKnob.getValueText().toStdString(), "90");

        images[t] = testSupport::renderEnlarged (dialog, 2);
        // Twice the dialog's 153 by 69 pixels.
        EXPECT_EQ (images[t].getWidth(), 306);
        EXPECT_EQ (images[t].getHeight(), 138);
        EXPECT_TRUE (testSupport::writeScreenshot (images[t], juce::String ("timeline-panel-dialog-") + juce::String (themes[t]).toLowerCase() + ".png"));
    }

    // Both pictures show the same values, so a difference can only come from the theme; a dialog
    // with fixed colours would fail here.
    EXPECT_FALSE (testSupport::sameImage (images[0], images[1])) << "the themes paint it differently";
}
