/*
 * Drives the tempo conversion dialog inside a dialog overlay, through key presses and mouse
 * clicks, and checks what it shows, stores and sends. TempoRig opens the dialog, records its
 * messages and counts its closings. Typed text reaches the dialog's tempo through a posted
 * message: typeTempo delivers it after typing, while the last test leaves it pending on purpose.
 * The stepping test replaces the button's clock and calls its timer by hand, so it needs no real
 * waiting.
 */
#include "ui/dialogs/ChangeTempoContent.h"

#include "DialogHostRig.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"
#include "zetgui/components/DialogOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace changeTempoContentTest
{
namespace
{
using Window = dialogHostRig::Window;

/** A processor, the window and the dialog opened the way the host opens it
    (refresh, then the overlay), and what the dialog sends.
*/
struct TempoRig
{
    TempoRig()
    {
        // Selection changes are left out, so a test can count the remaining messages exactly.
        // Payloads are kept as JSON text, which compares by content.
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, const juce::var& payload) {
            if (type != ModalTypes::SelectionChanged)
                modal.emplace_back ((int) type, testSupport::toJson (payload));
        });
    }

    // The callback captures this, so it must be gone before the members it writes to are
    // destroyed.
    ~TempoRig() { context.modalEvents.unsubscribe (modalId); }

    void open()
    {
        content.refresh();
        window.dialogOverlay.open (&content, (float) ChangeTempoContent::dialogWidth,
                                   (float) ChangeTempoContent::dialogHeight, "Convert Loop Tempo");
        // The rig owns content, so it is only detached here, not deleted, and open can show it
        // again. isOpen turns false through both the hidden overlay and the missing parent.
        content.onClose = [this] {
            ++closes;
            window.dialogOverlay.setVisible (false);
            window.dialogOverlay.removeChildComponent (&content);
        };
    }

    bool isOpen() const { return window.dialogOverlay.isVisible() && content.getParentComponent() != nullptr; }

    static void click (juce::Component& target)
    {
        testSupport::MouseDriver mouse (target);
        const auto centre = target.getLocalBounds().toFloat().getCentre();
        mouse.enter (centre);
        mouse.click (centre);
    }

    /** Replaces the field's text as a person does (select all, then the
        keys) and lets the change messages arrive.
    */
    void typeTempo (const juce::String& text)
    {
        auto& editor = content.tempoField.editor;
        editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));

        for (const auto c : text)
            editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));

        EXPECT_TRUE (testSupport::deliverPosted());
    }

    bool convertEnabled() const { return ! content.convertBtn.isDisabled(); }
    juce::String tooltip() { return content.tempoField.editor.getTooltip(); }
    std::string text() const { return content.tempoField.getText().toStdString(); }

    // Order matters: context refers into processor, and window and content are built from stub and
    // processor, so they are declared later and destroyed earlier.
    TsAudioProcessor processor;
    Context& context = processor.getContext();
    testSupport::StubProcessor stub;
    Window window { stub };
    ChangeTempoContent content { processor };
    std::vector<std::pair<int, std::string>> modal;
    int modalId = -1;
    int closes = 0;
};

const juce::String rangeText { "Allowed range: 40 - 200" };
} // namespace
} // namespace changeTempoContentTest

using changeTempoContentTest::TempoRig;

//==============================================================================
TEST (ChangeTempoDialog, OpensWithTheProjectTempo)
{
    struct Case
    {
        juce::var bpm; ///< void: no "bpm"
        const char* shown;
        bool convertible;
    };

    // A missing "bpm" must show 120. Values outside 40 to 200 are shown as they are, not clamped,
    // but cannot be converted.
    const Case cases[] = {
        { 120, "120", true },
        { juce::var(), "120", true },
        { 95, "95", true },
        { 280, "280", false },
        { 30, "30", false },
    };

    // One rig serves all rows, so each opening also has to replace the text, button state and
    // tooltip left by the previous one.
    TempoRig r;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm.toString());

        if (c.bpm.isVoid())
            r.context.settings.removeProperty (projectIdentifiers::bpm, nullptr);
        else
            r.context.settings.setProperty (projectIdentifiers::bpm, c.bpm, nullptr);

        r.open();
        EXPECT_EQ (r.text(), c.shown);
        EXPECT_EQ (r.convertEnabled(), c.convertible);
        EXPECT_EQ (r.tooltip(), c.convertible ? juce::String() : changeTempoContentTest::rangeText);
        EXPECT_EQ (r.content.isValid, c.convertible);
    }

    EXPECT_EQ (r.content.getWidth(), ChangeTempoContent::dialogWidth);
    EXPECT_EQ (r.content.getHeight(), ChangeTempoContent::dialogHeight);
    EXPECT_EQ (r.content.tempoField.editor.getTextToShowWhenEmpty(), "Target BPM");
    EXPECT_EQ (r.content.incBtn.getTooltip(), "Increase BPM");
    EXPECT_EQ (r.content.decBtn.getTooltip(), "Decrease BPM");
}

TEST (ChangeTempoDialog, TheRangeCheckHoldsOnBothSidesOfEachLimit)
{
    struct Case
    {
        const char* typed;
        bool convertible;
    };

    // 40 and 200 themselves are allowed. Valid rows after invalid ones also show that the button
    // is enabled and the tooltip cleared again, as with "120" after "0".
    const Case cases[] = {
        { "39", false },
        { "40", true },
        { "200", true },
        { "201", false },
        { "", false },
        { "0", false },
        { "120", true },
        { "999", false },
    };

    TempoRig r;
    r.open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        r.typeTempo (c.typed);
        EXPECT_EQ (r.text(), c.typed);
        EXPECT_EQ (r.convertEnabled(), c.convertible);
        EXPECT_EQ (r.tooltip(), c.convertible ? juce::String() : changeTempoContentTest::rangeText);
    }

    // The field takes digits only, three at most.
    r.typeTempo ("1a2b34");
    EXPECT_EQ (r.text(), "123");
}

TEST (ChangeTempoDialog, StepButtonsActOnPressAndRepeatWhileHeldWithinTheLimits)
{
    struct Case
    {
        const char* what;
        const char* start;
        bool increase;
        // Entries must be in rising time order, because each continues from the text the one
        // before left.
        std::vector<std::pair<juce::uint32, const char*>> heldSteps; ///< (ms since the press, text then)
        const char* onPress;
    };

    // The press steps at once; a held button steps again at 500 ms and then every 100 ms: from 100
    // the press gives 101, 500 ms gives 102, 550 ms nothing new, 600 ms 103. The step comes before
    // the clamp: 999 down is 998, cut to 200, whereas clamping first would give 199. An empty
    // field acts like 0, so up gives 1 and down -1, both raised to 40.
    const Case cases[] = {
        { "198 up", "198", true, { { 499, "199" }, { 500, "200" }, { 600, "200" }, { 700, "200" } }, "199" },
        { "42 down", "42", false, { { 450, "41" }, { 500, "40" }, { 600, "40" }, { 1000, "40" } }, "41" },
        { "100 up", "100", true, { { 500, "102" }, { 550, "102" }, { 600, "103" }, { 700, "104" } }, "101" },
        { "empty up", "", true, { { 500, "41" } }, "40" },
        { "empty down", "", false, { { 500, "40" } }, "40" },
        { "999 down", "999", false, { { 500, "199" } }, "200" },
        { "999 up", "999", true, { { 500, "200" } }, "200" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempoRig r;
        r.open();
        r.typeTempo (c.start);

        auto& button = c.increase ? r.content.incBtn : r.content.decBtn;
        // The button reads this variable as its clock through the reference captured below;
        // raising now and calling timerCallback stands for time passing while the button is held.
        juce::uint32 now = 1000;
        button.millisecondClock = [&now] { return now; };

        testSupport::MouseDriver mouse (button);
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        mouse.enter (centre);
        mouse.press (centre);
        EXPECT_EQ (r.text(), c.onPress) << "on press";

        for (const auto& [ms, expected] : c.heldSteps)
        {
            now = 1000 + ms;
            button.timerCallback();
            EXPECT_EQ (r.text(), expected) << ms << " ms";
        }

        mouse.release (centre);
        EXPECT_TRUE (r.convertEnabled()) << "a stepped value is always within the limits";
        EXPECT_EQ (r.tooltip(), juce::String());
        EXPECT_EQ (r.content.tempo, juce::String (r.text()).getIntValue());
    }
}

TEST (ChangeTempoDialog, ConvertStoresTheTargetSendsGridCommandTenAndCloses)
{
    TempoRig r;
    r.context.settings.setProperty (projectIdentifiers::bpm, 120, nullptr);
    r.open();
    r.typeTempo ("95");
    TempoRig::click (r.content.convertBtn);

    EXPECT_EQ ((int) r.context.settings[projectIdentifiers::tmp], 95);
    // The cast above would also accept the text "95"; this makes sure an int was stored.
    EXPECT_TRUE (r.context.settings[projectIdentifiers::tmp].isInt());
    EXPECT_EQ ((int) r.context.settings[projectIdentifiers::bpm], 120) << "the project tempo stays";
    ASSERT_EQ (r.modal.size(), 1u);
    EXPECT_EQ (r.modal[0].first, (int) ModalTypes::GridCommand);
    EXPECT_EQ (r.modal[0].second, R"({"msg": 10})");
    EXPECT_EQ (r.closes, 1);
    EXPECT_FALSE (r.isOpen());
}

TEST (ChangeTempoDialog, OutOfRangeConvertAndCancelChangeNothing)
{
    TempoRig r;
    r.context.settings.setProperty (projectIdentifiers::bpm, 120, nullptr);
    // 77 is a marker that differs from both the project tempo and the typed value, so a stray
    // write to it would show.
    r.context.settings.setProperty (projectIdentifiers::tmp, 77, nullptr);
    r.open();
    r.typeTempo ("39");
    TempoRig::click (r.content.convertBtn);
    EXPECT_EQ ((int) r.context.settings[projectIdentifiers::tmp], 77);
    EXPECT_TRUE (r.modal.empty());
    EXPECT_EQ (r.closes, 0);
    EXPECT_TRUE (r.isOpen());

    TempoRig::click (r.content.cancelBtn);
    EXPECT_EQ (r.closes, 1);
    EXPECT_FALSE (r.isOpen());
    EXPECT_EQ ((int) r.context.settings[projectIdentifiers::tmp], 77);
    EXPECT_TRUE (r.modal.empty());

    // The next opening starts from the project tempo again.
    r.open();
    EXPECT_EQ (r.text(), "120");
    EXPECT_TRUE (r.convertEnabled());
}

//==============================================================================
TEST (ChangeTempoDialog, PaintsTheWindowBackgroundAndItsTextsInBothThemes)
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
        // Declared before the rig so that the dialog is built, painted and destroyed during the
        // theme's lifetime.
        const testSupport::ScopedTheme theme (t.theme);
        TempoRig r;
        r.open();
        r.typeTempo ("250");

        const auto image = testSupport::renderComponent (r.content);
        EXPECT_EQ (image.getPixelAt (3, 60).getARGB(), t.background) << "empty background";
        EXPECT_EQ (image.getPixelAt (5, image.getHeight() - 5).getARGB(), t.background);

        // Counts pixels that are not near the corner pixel, taken as background, within a
        // tolerance of 40. The limits below only prove that something is drawn in each text area,
        // not what it says.
        const auto textPixels = [&image] (juce::Rectangle<int> area) {
            auto count = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (! testSupport::coloursNear (image.getPixelAt (x, y), image.getPixelAt (0, 0), 40))
                        ++count;

            return count;
        };

        EXPECT_GT (textPixels ({ 15, 12, 270, 40 }), 100) << "the hint";
        EXPECT_GT (textPixels ({ 25, 63, 120, 20 }), 50) << "Target Tempo (BPM):";

        auto shot = juce::Image (juce::Image::ARGB, r.window.getWidth(), r.window.getHeight(), true);
        {
            // The enclosing block destroys the Graphics before the image is written, so that all
            // its drawing has reached the image.
            juce::Graphics g (shot);
            r.window.paintEntireComponent (g, true);
        }
        EXPECT_TRUE (testSupport::writeScreenshot (shot, juce::String ("ConvertLoopTempo-out-of-range-") + t.theme + ".png"));
    }
}

// Covers a click that overtakes the field's change message: tempo still holds 120 while the field
// shows 95. Convert must read the field, or 120 would be stored.
TEST (ChangeTempoDialog, ConvertTakesTheTextShownWhenItsChangeMessageHasNotArrivedYet)
{
    TempoRig r;
    r.context.settings.setProperty (projectIdentifiers::bpm, 120, nullptr);
    r.open();

    auto& editor = r.content.tempoField.editor;
    editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));

    for (const auto c : juce::String ("95"))
        editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));

    // Makes sure the message is still pending; otherwise the rest would pass even if Convert used
    // tempo alone.
    ASSERT_EQ (r.content.tempo, 120);
    TempoRig::click (r.content.convertBtn);
    EXPECT_EQ ((int) r.context.settings[projectIdentifiers::tmp], 95);
    EXPECT_EQ (r.closes, 1);
    // The late message arrives after the dialog has closed, while the rig is still alive to take
    // it.
    ASSERT_TRUE (testSupport::deliverPosted());
}
