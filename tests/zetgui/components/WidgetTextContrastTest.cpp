// The texts of the gallery's fields, knobs, dialogs, alerts, spinner, selects
// and lists, measured against the pixels behind them, in both built-in
// themes: each reaches 3:1. Disabled widgets are left out, as their dimmed
// text says they take no input.
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"
#include "support/TextContrast.h"
#include "zetgui/components/AlertOverlay.h"
#include "zetgui/components/DialogOverlay.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/ListScrollable.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/SearchableSelect.h"
#include "zetgui/components/Select.h"
#include "zetgui/components/Spinner.h"
#include "zetgui/components/TextField.h"

#include <gtest/gtest.h>

namespace widgetTextContrastTest
{
namespace
{
constexpr double minimumRatio = 3.0;

/** Every run of component under minimumRatio, named for the failure
    message; withText: the component must paint some text.
*/
void expectReadable (juce::Component& component, const juce::String& name, bool withText = true)
{
    // Read at the time of the call, so the theme under test must already be set. A component
    // measured on its own has no parent painting beneath it, which is why the ground colour is
    // handed over.
    const auto background = zet::Themes::getInstance().theme->backgroundColor;
    const auto runs = testSupport::TextContrast::measure (component, background);
    // Without this check a component that paints no text would pass, as the loop below would have
    // nothing to compare.
    if (withText)
        EXPECT_FALSE (runs.empty()) << name << ": no text measured";

    // EXPECT rather than ASSERT, so that one run of the test lists every text that falls short. A
    // ratio of exactly 3.0 passes.
    for (const auto& run : runs)
        EXPECT_GE (run.ratio, minimumRatio) << name << ": " << testSupport::TextContrast::describe (run);
}

// The parameter is the name of the built-in theme a test runs in.
class WidgetTextContrast : public ::testing::TestWithParam<const char*>
{
};

TEST_P (WidgetTextContrast, TextFieldsAndKnobs)
{
    // Declared before the widgets, so the theme is in place while they are built and the guard
    // outlives them.
    const testSupport::ScopedTheme theme (GetParam());

    for (int variant = 0; variant < 4; ++variant)
    {
        zet::TextField field (variant);
        field.setSize (180, 24);
        field.editor.setText ("Text field " + juce::String (variant), false);
        expectReadable (field, "text field " + juce::String (variant));

        zet::Knob knob (variant);
        // The range is set before setValue, so that 140 lies within 0 to 200 when it arrives. It
        // also differs from the default of 100.
        knob.minValue = 0;
        knob.maxValue = 200;
        knob.defaultValue = 100;
        knob.unit = "%";
        knob.label = "Volume";
        knob.hasToggle = true;
        knob.setSize (64, 78);
        knob.setValue (140, false);
        // Knobs 2 and 3 draw no label or value.
        expectReadable (knob, "knob " + juce::String (variant), variant < 2);
    }
}

TEST_P (WidgetTextContrast, DialogAlertQuestionAndSpinner)
{
    const testSupport::ScopedTheme theme (GetParam());

    {
        juce::Component host;
        host.setSize (360, 250);
        zet::DialogOverlay overlay;
        // Added hidden: open() has to show it, or no title would be measured.
        host.addChildComponent (overlay);
        overlay.setBounds (host.getLocalBounds());
        zet::Panel content (zet::Theme::key (zet::Theme::PanelVariant::defaultPanel));
        // The content is a local variable, so the overlay is only lent it. At 280 × 150 it leaves
        // part of the 360 × 250 host uncovered around it.
        overlay.open (&content, 280.0f, 150.0f, "Example Dialog Content");
        expectReadable (host, "dialog title");
    }

    for (const bool question : { false, true })
    {
        juce::Component host;
        host.setSize (360, 250);
        zet::AlertOverlay overlay;
        host.addChildComponent (overlay);
        overlay.setBounds (host.getLocalBounds());

        // The callback is empty because no button is pressed here; only the painted texts matter.
        if (question)
            overlay.showConfirm (
                "Delete box", "Delete the box and its settings?", [] (bool) {}, "Delete");
        else
            overlay.showAlert ("Error loading files", "3 files could not be loaded. They were moved or deleted.");

        expectReadable (host, question ? "question" : "alert");
    }

    {
        juce::Component host;
        host.setSize (360, 250);
        zet::Panel backdrop (zet::Theme::key (zet::Theme::PanelVariant::defaultPanel));
        host.addAndMakeVisible (backdrop);
        backdrop.setBounds (host.getLocalBounds());
        zet::Spinner spinner;
        host.addChildComponent (spinner);
        spinner.setBounds (host.getLocalBounds());
        spinner.show ("Loading samples", "Please wait...");

        // The ticks are called by hand, as no message loop runs here to drive the timer. Eight of
        // them bring the spinner to full fade; measured earlier, its texts would still be partly
        // transparent and score lower.
        for (int tick = 0; tick < 8; ++tick)
            spinner.timerCallback();

        expectReadable (host, "spinner");
        spinner.hide();
    }
}

TEST_P (WidgetTextContrast, SelectsClosedAndOpenAndLists)
{
    const testSupport::ScopedTheme theme (GetParam());
    testSupport::PopupHost host;

    zet::Select select;
    for (int i = 0; i < 6; ++i)
        select.list.addItem ("Pattern " + juce::String (i + 1), i + 1);
    // IDs start at 1, so 3 picks "Pattern 3", added when i was 2. With an entry selected the
    // closed field has a choice to show.
    select.setSelectedId (3, false);
    host.add (select, { 16, 30, 170, 21 });

    zet::SearchableSelect searchable;
    int id = 0;
    for (const auto* name : { "Kick", "Snare", "Clap", "Closed Hat" })
        searchable.addItem (name, ++id);
    // The names get the IDs 1 to 4 in order, so this selects "Snare".
    searchable.setSelectedId (2);
    host.add (searchable, { 316, 30, 200, 21 });

    zet::ListScrollable list { 0 };
    for (int i = 0; i < 12; ++i)
        list.addItem ("Sample " + juce::String (i + 1), i + 1, false);
    list.layOut();
    host.add (list, { 16, 300, 125, 200 });

    expectReadable (host.editor(), "closed selects and a list");

    // Both pointers are cast to the base class because a braced list in a range-based for needs a
    // single element type.
    for (auto* field : { static_cast<juce::Component*> (&select), static_cast<juce::Component*> (&searchable) })
    {
        testSupport::MouseDriver (*field).click (field->getLocalBounds().getCentre().toFloat());
        // Without an open popup the measurement below would only repeat the closed fields.
        ASSERT_TRUE (host.overlay().isVisible());

        // A search typed: the field's text, not its prompt, is measured.
        if (field == &searchable)
        {
            searchable.filter.searchField.editor.setText ("k", true);
            // The list does not follow the typed text at once, so the message loop runs until it
            // has. Of the four names only "Kick" contains a k, so a single row marks the filtered
            // list.
            testSupport::runMessageLoopUntil ([&searchable] { return searchable.filter.list.list.getNumRows() == 1; });
        }

        expectReadable (host.editor(), field == &select ? "open select" : "open searchable select");
        // Both fields share this overlay. Left open, it would satisfy the visibility check for the
        // second field even if that field's click opened nothing.
        host.overlay().close();
    }
}

// Each of the three tests runs once per theme, six runs in all.
INSTANTIATE_TEST_SUITE_P (BothThemes, WidgetTextContrast, ::testing::Values ("Dark", "Light"));
} // namespace
} // namespace widgetTextContrastTest
