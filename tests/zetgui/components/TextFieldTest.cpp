/*
 * Checks a text field's layout, styling, painting and callbacks, first by calling its editor
 * directly and then with real key presses in a window on the display. Recorder hooks the field's
 * four callbacks and the tests compare its counts and texts with what one action should cause.
 * Change notifications are posted, so the message loop has to run before the counts are read, also
 * where a test proves that nothing was sent. The window tests need a display and xdotool and are
 * skipped without them; they take the focus, clear the recorder, act, let the loop settle, and
 * repeat an attempt that a stray focus move disturbed.
 */
#include "zetgui/components/TextField.h"

#include "support/ComponentDriver.h"
#include "support/KeyboardFocus.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace textFieldTest
{
namespace
{
/** Counts every callback of one field and keeps the texts onChange got. */
struct Recorder
{
    // The callbacks capture this, so a Recorder has to stay at the address where it was
    // constructed: do not copy or move one. It replaces whatever callbacks the field had before.
    explicit Recorder (zet::TextField& field)
    {
        field.onChange = [this] (juce::String text) { changes.push_back (text); };
        field.onReturn = [this] { ++returns; };
        field.onEscape = [this] { ++escapes; };
        field.onFocusLost = [this] { ++focusLosses; };
    }

    // Drops what the set-up itself caused, such as events from taking the focus, so that a test
    // counts only its own action.
    void reset()
    {
        changes.clear();
        returns = escapes = focusLosses = 0;
    }

    std::vector<juce::String> changes;
    int returns = 0, escapes = 0, focusLosses = 0;
};

/** Runs the message loop for ms, for what the display may still send (focus
    changes, key events) with nothing here to wait on: a test that checks
    something did not happen gives it that while. Posted notifications are
    waited for with deliverPosted instead.
*/
void settle (int ms)
{
    // The condition is never true, so the loop runs for the whole time.
    testSupport::runMessageLoopUntil ([] { return false; }, ms);
}

/** A style record of the current theme that no built-in variant uses, reset
    to the defaults, for a test to shape.
*/
zet::Theme::TextFieldStyle& scratchStyle (int variant)
{
    // The record belongs to whichever theme is current, so choose the theme before calling this.
    // The assignment below also clears the values an earlier case left in the record.
    auto& style = zet::Themes::getInstance().theme->getTextFieldStyle (variant, 0);
    style = zet::Theme::TextFieldStyle();
    return style;
}

juce::KeyPress typed (char c)
{
    // The editor inserts the key press's text character, not its key code, so both are filled in.
    return juce::KeyPress ((int) c, juce::ModifierKeys(), (juce::juce_wchar) c);
}

/** Darkest and brightest red channel in the field's middle row band. */
juce::Range<int> redRange (const juce::Image& image)
{
    // The range starts inside out so that the first pixel sets both ends. The margins keep the
    // border out: a 200 × 24 image is read in rows 6 to 17 and columns 4 to 195. With dark text on
    // a light box the low end is the text, with light text on a dark box the high end is.
    int low = 255, high = 0;

    for (int y = 6; y < image.getHeight() - 6; ++y)
        for (int x = 4; x < image.getWidth() - 4; ++x)
        {
            const int red = image.getPixelAt (x, y).getRed();
            low = juce::jmin (low, red);
            high = juce::jmax (high, red);
        }

    return { low, high };
}

/** What the user's own key presses reach, through the X server: xdotool's
    key names, sent to the window that has the input focus.
*/
bool pressKeys (const juce::StringArray& keys)
{
    juce::StringArray command { "xdotool", "key", "--delay", "20" };
    command.addArray (keys);

    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdErr))
        return false;

    // This wait blocks without running the message loop, so the field sees the keys only once the
    // caller runs the loop. A process that hangs for 60 seconds or exits with an error counts as a
    // failure.
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}

bool haveDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

bool haveXdotool()
{
    juce::ChildProcess process;
    // A program that is absent and one that exits with an error both count as not available.
    return process.start (juce::StringArray { "xdotool", "version" }) && process.waitForProcessToFinish (60000)
        && process.getExitCode() == 0;
}

/** Attempts of a window case before it gives up. */
constexpr int attempts = 5;

/** Counts the moves of the keyboard focus (reported asynchronously). */
struct FocusWatch : juce::FocusChangeListener
{
    FocusWatch() { juce::Desktop::getInstance().addFocusChangeListener (this); }
    ~FocusWatch() override { juce::Desktop::getInstance().removeFocusChangeListener (this); }

    void globalFocusChanged (juce::Component*) override { ++changes; }

    int changes = 0;
};

/** A window on the display with a field and another component that can take
    the keyboard focus.
*/
struct FieldWindow
{
    FieldWindow()
    {
        window.setBounds (40, 40, 320, 120);
        window.addAndMakeVisible (field);
        field.setBounds (10, 10, 200, 24);
        // A plain component does not accept the keyboard focus by default; without this the focus
        // could not be moved here from the field.
        other.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (other);
        other.setBounds (10, 60, 100, 30);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~FieldWindow() { window.removeFromDesktop(); }

    bool focus (juce::Component& c) { return testSupport::takeKeyboardFocus (c); }

    // The order of these members matters: the recorder needs the field to be constructed already,
    // and the window, which does not own its children, is destroyed after them.
    juce::Component window;
    zet::TextField field;
    Recorder recorder { field };
    juce::Component other;
};
} // namespace
} // namespace textFieldTest

using textFieldTest::Recorder;

TEST (TextField, PlacesItsEditorFromTheStyle)
{
    struct Case
    {
        const char* theme;
        int variant;
        float insetX, insetY, extraHeight; // used for the scratch variant only
        int width, height;
        juce::Rectangle<int> editor;
    };

    constexpr int scratch = 9001;

    // The expected position is the inset with its fraction dropped towards zero: 4.6 gives 4 and
    // -3.9 gives -3. The size follows from the uncut insets: 100 - 2 × 4.6 = 90.8 is expected as
    // 91, and 30 - 2.9 - 1.5 = 25.6 as 26. A negative vertical inset makes the editor taller than
    // the field, as in 20 + 3.9 + 2.2 = 26.1, expected as 26.
    const Case cases[] {
        { "Light", 0, 0, 0, 0, 200, 24, { 0, -3, 199, 27 } },
        { "Dark", 0, 0, 0, 0, 200, 24, { 0, -3, 199, 27 } },
        { "Light", 1, 0, 0, 0, 200, 24, { 0, -3, 200, 27 } },
        { "Light", 3, 0, 0, 0, 120, 30, { 0, -3, 120, 33 } },
        { "Light", scratch, 4.6f, 2.9f, -1.5f, 100, 30, { 4, 2, 91, 26 } },
        { "Dark", scratch, 1.5f, -3.9f, 2.2f, 80, 20, { 1, -3, 77, 26 } },
    };

    for (const auto& c : cases)
    {
        testSupport::ScopedTheme theme (c.theme);

        if (c.variant == scratch)
        {
            // Shaped before the field is constructed and sized, so that its layout already works
            // from these values.
            auto& style = textFieldTest::scratchStyle (scratch);
            style.textInsetX = c.insetX;
            style.textInsetY = c.insetY;
            style.textExtraHeight = c.extraHeight;
        }

        zet::TextField field (c.variant);
        field.setSize (c.width, c.height);
        EXPECT_EQ (field.editor.getBounds(), c.editor) << c.theme << " variant " << c.variant;
    }
}

TEST (TextField, StylesTheEditorsFontAndColoursFromTheStyle)
{
    // Differs from the placement test's variant, so the two tests do not shape the same record.
    constexpr int scratch = 9002;

    struct Case
    {
        const char* theme;
        int variant;
        float fontHeight, kerning; // scratch variant only
        float expectedHeight, expectedScale, expectedKerning;
        // Points to the shared typeface handle; the check below compares the typeface objects
        // themselves, not their names.
        const juce::Typeface::Ptr* typeface;
        juce::uint32 text, caret;
    };

    const auto* mono = &EmbeddedFonts::robotoMonoRegularTypeface();
    const auto* semiBold = &EmbeddedFonts::robotoMonoSemiBoldTypeface();

    // JUCE keeps a font height between 0.1 and 10000, so 0 and -4 both come out as 0.1 and 50000
    // as 10000. A scratch record holds the style's defaults, among them a horizontal scale of 0.85
    // and the same text colour under Dark as under Light.
    const Case cases[] {
        { "Light", 0, 0, 0, 15.3f, 1.0f, 0.0f, mono, 0xff494848, 0xff2289ba },
        { "Dark", 0, 0, 0, 15.3f, 1.0f, 0.0f, mono, 0xffe0e0e0, 0xff81cdf4 },
        { "Light", 2, 0, 0, 11.9f, 1.0f, 0.0f, mono, 0xff494848, 0xff2289ba },
        { "Light", 3, 0, 0, 18.7f, 1.0f, 0.0f, semiBold, 0xff494848, 0xff2289ba },
        { "Light", scratch, 0.0f, 0.0f, 0.1f, 0.85f, 0.0f, mono, 0xff494848, 0xff2289ba },
        { "Light", scratch, -4.0f, 0.25f, 0.1f, 0.85f, 0.25f, mono, 0xff494848, 0xff2289ba },
        { "Dark", scratch, 50000.0f, 0.0f, 10000.0f, 0.85f, 0.0f, mono, 0xff494848, 0xff2289ba },
    };

    for (const auto& c : cases)
    {
        testSupport::ScopedTheme theme (c.theme);

        if (c.variant == scratch)
        {
            auto& style = textFieldTest::scratchStyle (scratch);
            style.fontHeight = c.fontHeight;
            style.extraKerning = c.kerning;
        }

        zet::TextField field (c.variant);
        field.setSize (200, 24);
        field.updateStyle (false);

        const auto font = field.editor.getFont();
        const auto context = juce::String (c.theme) + " variant " + juce::String (c.variant) + " height "
                           + juce::String (c.fontHeight);
        EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight) << context;
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), c.expectedScale) << context;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.expectedKerning) << context;
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain) << context;
        EXPECT_EQ (font.getTypefacePtr().get(), c.typeface->get()) << context;
        EXPECT_EQ (field.editor.findColour (juce::TextEditor::textColourId).getARGB(), c.text) << context;
        EXPECT_EQ (field.editor.findColour (juce::CaretComponent::caretColourId).getARGB(), c.caret) << context;
    }
}

TEST (TextField, PaintsTheStyledBoxBehindTheEditor)
{
    struct Case
    {
        const char* theme;
        int variant;
        bool fillBackground;
        int backgroundIndex;
        juce::uint32 centre, corner;
    };

    // Without the fill, the corner pixel stays transparent, and variant 1 paints no box at all.
    // With the fill, the whole area is painted first and the box on top, so the corner shows the
    // fill and the centre still shows the box. Index 99 gives the same colour as index 0 in Light.
    const Case cases[] {
        { "Light", 0, false, 0, 0xffffffff, 0x00000000 },
        { "Dark", 0, false, 0, 0xff646465, 0x00000000 },
        { "Light", 1, false, 0, 0x00000000, 0x00000000 },
        { "Light", 0, true, 0, 0xffffffff, 0xffd9d9da },
        { "Dark", 0, true, 0, 0xff646465, 0xff404144 },
        { "Light", 1, true, 99, 0xffd9d9da, 0xffd9d9da },
    };

    for (const auto& c : cases)
    {
        testSupport::ScopedTheme theme (c.theme);
        zet::TextField field (c.variant);
        field.fillBackground = c.fillBackground;
        field.backgroundIndex = c.backgroundIndex;
        field.setSize (200, 24);

        const auto image = testSupport::renderComponent (field);
        const auto context = juce::String (c.theme) + " variant " + juce::String (c.variant);
        EXPECT_EQ (image.getPixelAt (100, 12).getARGB(), c.centre) << context;
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), c.corner) << context;
    }

    // The border: the field's edge column holds the border colour.
    testSupport::ScopedTheme light ("Light");
    zet::TextField field;
    field.setSize (200, 24);
    // Painted on white, so that a darker pixel in the edge column can only come from the field;
    // three pixels further in, the box's own white has to be back.
    const auto image = testSupport::renderComponent (field, juce::Colours::white);
    EXPECT_LT (image.getPixelAt (0, 12).getRed(), 0xf0);
    EXPECT_EQ (image.getPixelAt (3, 12).getARGB(), 0xffffffffu);
}

TEST (TextField, EachTypedCharacterFiresOnChangeOnceWithTheWholeText)
{
    zet::TextField field;
    field.setSize (200, 24);
    Recorder recorder (field);

    for (const auto c : { 'a', 'b', 'c' })
    {
        EXPECT_TRUE (field.editor.keyPressed (textFieldTest::typed (c)));
        // Delivered after each key, so that every recorded text belongs to a single key press.
        ASSERT_TRUE (testSupport::deliverPosted());
    }

    EXPECT_EQ (recorder.changes, (std::vector<juce::String> { "a", "ab", "abc" }));

    // An insertion through the editor and a notifying change each fire once;
    // a silent change fires nothing.
    field.editor.insertTextAtCaret ("de");
    ASSERT_TRUE (testSupport::deliverPosted());
    field.editor.setText ("new", true);
    ASSERT_TRUE (testSupport::deliverPosted());
    field.editor.setText ("quiet", false);
    ASSERT_TRUE (testSupport::deliverPosted());

    // The two inserted characters arrive as one change, placed after "abc" because the caret was
    // at the end.
    EXPECT_EQ (recorder.changes, (std::vector<juce::String> { "a", "ab", "abc", "abcde", "new" }));
    // The silent change is missing from the record but is still the field's text.
    EXPECT_EQ (field.getText(), "quiet");
    EXPECT_EQ (recorder.returns + recorder.escapes + recorder.focusLosses, 0);
}

TEST (TextField, ReturnEscapeAndFocusLossFireOnlyTheirOwnCallback)
{
    enum class Event
    {
        returnKey,
        escapeKey,
        focusLoss
    };

    struct Case
    {
        Event event;
        int returns, escapes, focusLosses;
    };

    const Case cases[] {
        { Event::returnKey, 1, 0, 0 },
        { Event::escapeKey, 0, 1, 0 },
        { Event::focusLoss, 0, 0, 1 },
    };

    // The second round leaves all callbacks unset. Calling an empty std::function throws, so this
    // round shows that the field checks them before use.
    for (const bool withCallbacks : { true, false })
        for (const auto& c : cases)
        {
            zet::TextField field;
            field.setSize (200, 24);
            field.editor.setText ("120.5", false);

            // Filled with emplace, which builds the recorder in place and so keeps the address its
            // callbacks capture.
            std::optional<Recorder> recorder;

            if (withCallbacks)
                recorder.emplace (field);

            switch (c.event)
            {
                case Event::returnKey:
                    field.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                    break;
                case Event::escapeKey:
                    field.editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                    break;
                case Event::focusLoss:
                    // Called directly, so the case needs neither a window nor the real keyboard
                    // focus.
                    field.editor.focusLost (juce::Component::focusChangedDirectly);
                    break;
            }

            ASSERT_TRUE (testSupport::deliverPosted());

            // With no callbacks set, nothing happens beyond the editor's own work.
            EXPECT_EQ (field.getText(), "120.5");

            if (recorder)
            {
                // A scoped enum cannot be streamed into the failure message as it is.
                const auto event = (int) c.event;
                EXPECT_EQ (recorder->returns, c.returns) << event;
                EXPECT_EQ (recorder->escapes, c.escapes) << event;
                EXPECT_EQ (recorder->focusLosses, c.focusLosses) << event;
                EXPECT_TRUE (recorder->changes.empty()) << event;
            }
        }
}

TEST (TextField, AThemeSwitchRestylesAtTheNextPaintWithoutOnChange)
{
    testSupport::ScopedTheme light ("Light");
    zet::TextField field;
    field.setSize (200, 24);
    Recorder recorder (field);

    for (const auto c : { 'M', 'W', 'M', 'W', 'M' })
        field.editor.keyPressed (textFieldTest::typed (c));

    ASSERT_TRUE (testSupport::deliverPosted());
    // The five keys were typed without delivery in between, and each still has a notification of
    // its own.
    ASSERT_EQ (recorder.changes.size(), 5u);

    // Light: dark text on white.
    auto image = testSupport::renderComponent (field);
    // Column 190 lies to the right of the short text, so this pixel shows the box alone.
    EXPECT_EQ (image.getPixelAt (190, 12).getARGB(), 0xffffffffu);
    // The limit 0x60 lies between the red of the Light text, 0x49, and that of the Dark box, 0x64.
    // Below it there must be Light text; in Dark, nothing may fall below it, or some characters
    // kept their old colour.
    EXPECT_LT (textFieldTest::redRange (image).getStart(), 0x60);

    {
        testSupport::ScopedTheme dark ("Dark");
        // Nothing but the painting happens between the switch and the checks, so the restyle must
        // come from the paint itself.
        image = testSupport::renderComponent (field);
        // Gives a change notification posted by the restyle the chance to arrive; without this the
        // unchanged count below would prove nothing.
        ASSERT_TRUE (testSupport::deliverPosted());

        EXPECT_EQ (recorder.changes.size(), 5u);
        EXPECT_EQ (field.getText(), "MWMWM");
        EXPECT_EQ (field.editor.getTotalNumChars(), 5);
        // Compares addresses: the field has to refer to the Dark theme's own record, not to one
        // with equal values.
        EXPECT_EQ (&field.getStyle(), &zet::Themes::getInstance().darkTheme.getTextFieldStyle (0, 0));
        EXPECT_EQ (field.editor.findColour (juce::TextEditor::textColourId).getARGB(), 0xffe0e0e0u);

        // Dark: the whole existing text turned light on the dark box.
        EXPECT_EQ (image.getPixelAt (190, 12).getARGB(), 0xff646465u);
        EXPECT_GT (textFieldTest::redRange (image).getEnd(), 0xc0);
        EXPECT_GE (textFieldTest::redRange (image).getStart(), 0x60);
    }

    // Back in Light at the next paint, still without onChange.
    image = testSupport::renderComponent (field);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (recorder.changes.size(), 5u);
    EXPECT_EQ (field.getText(), "MWMWM");
    EXPECT_LT (textFieldTest::redRange (image).getStart(), 0x60);

    // A forced restyle without a switch is silent too.
    field.updateStyle (true);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (recorder.changes.size(), 5u);
}

TEST (TextField, ADisabledFieldTakesItsStateOneStyleAndAcceptsNoInput)
{
    struct Case
    {
        const char* theme;
        juce::uint32 background, text;
    };

    const Case cases[] { { "Light", 0xffeeeeee, 0xff999999 }, { "Dark", 0xff555555, 0xff999999 } };

    for (const auto& c : cases)
    {
        testSupport::ScopedTheme theme (c.theme);
        zet::TextField field;
        field.setSize (200, 24);
        Recorder recorder (field);
        field.editor.setText ("42", false);

        // Disabling takes three steps: the editor stops accepting input, the state selects the
        // other style record, and the restyle applies it. The restyle is forced because no theme
        // switch comes along to cause one.
        field.editor.setEnabled (false);
        field.state = zet::Theme::key (zet::Theme::WidgetState::fieldDisabled);
        field.updateStyle (true);

        // The second argument is the state's key, 1 for a disabled field and 0 for a normal one.
        EXPECT_EQ (&field.getStyle(), &zet::Themes::getInstance().theme->getTextFieldStyle (0, 1)) << c.theme;
        EXPECT_EQ (field.editor.findColour (juce::TextEditor::textColourId).getARGB(), c.text) << c.theme;
        EXPECT_EQ (testSupport::renderComponent (field).getPixelAt (190, 12).getARGB(), c.background) << c.theme;

        // A disabled editor counts as read-only and declines the key, which is why false is
        // expected here and true after enabling.
        EXPECT_FALSE (field.editor.keyPressed (textFieldTest::typed ('7'))) << c.theme;
        ASSERT_TRUE (testSupport::deliverPosted()) << c.theme;
        EXPECT_EQ (field.getText(), "42") << c.theme;
        EXPECT_TRUE (recorder.changes.empty()) << c.theme;

        // Enabling reverses the three steps.
        field.editor.setEnabled (true);
        field.state = zet::Theme::key (zet::Theme::WidgetState::normal);
        field.updateStyle (true);
        EXPECT_EQ (&field.getStyle(), &zet::Themes::getInstance().theme->getTextFieldStyle (0, 0)) << c.theme;
        EXPECT_TRUE (field.editor.keyPressed (textFieldTest::typed ('7'))) << c.theme;
        ASSERT_TRUE (testSupport::deliverPosted()) << c.theme;
        // A single change: the refused key left nothing behind, and the silent setText put the
        // caret after "42".
        EXPECT_EQ (recorder.changes, (std::vector<juce::String> { "427" })) << c.theme;
    }
}

TEST (TextField, TheEditorUsesTheFieldsOwnLookAndFeel)
{
    zet::TextField first, second;
    // The cast gives null for any other look-and-feel class, so the two assertions below check the
    // type before the pointers are compared.
    auto* firstLook = dynamic_cast<zet::ZETLookAndFeel*> (&first.editor.getLookAndFeel());
    auto* secondLook = dynamic_cast<zet::ZETLookAndFeel*> (&second.editor.getLookAndFeel());

    ASSERT_NE (firstLook, nullptr);
    ASSERT_NE (secondLook, nullptr);
    EXPECT_NE (firstLook, secondLook);
    EXPECT_NE (firstLook, &juce::LookAndFeel::getDefaultLookAndFeel());

    // The field itself keeps the default look: only the editor uses its own.
    EXPECT_NE (&first.getLookAndFeel(), firstLook);
    EXPECT_EQ (first.editor.getParentComponent(), &first);
    EXPECT_TRUE (first.editor.isVisible());
}

//==============================================================================
// Real key presses and keyboard focus: a window on the display. A bare
// virtual display sometimes moves the keyboard focus on its own a moment after
// a window appears; an attempt in which anything but the case itself moved
// the focus is run again (up to five times).

TEST (TextFieldWindow, EachTypedKeyFiresOnChangeOnceWithTheWholeText)
{
    if (! textFieldTest::haveDisplay())
        GTEST_SKIP() << "no display";

    if (! textFieldTest::haveXdotool())
        GTEST_SKIP() << "xdotool is needed to press keys";

    const std::vector<juce::String> keys { "k", "o", "r" };
    const std::vector<juce::String> expected { "k", "ko", "kor" };

    for (int attempt = 0; attempt < textFieldTest::attempts; ++attempt)
    {
        textFieldTest::FieldWindow w;
        ASSERT_TRUE (w.focus (w.field.editor));
        // Cleared after the focus has been taken and before the watch starts, so that both begin
        // at zero for the keys alone.
        w.recorder.reset();
        textFieldTest::FocusWatch watch;

        for (const auto& key : keys)
        {
            // Remembers the count so that the wait ends at this key's own notification, not at an
            // earlier one.
            const auto before = w.recorder.changes.size();
            ASSERT_TRUE (textFieldTest::pressKeys ({ key }));

            // Each key's notification before the next key is pressed.
            if (! testSupport::runMessageLoopUntil ([&] { return w.recorder.changes.size() > before; }, 30000))
                break;
        }

        // Leaves time for surplus notifications and late focus reports, both of which have to be
        // in before the counts are read.
        textFieldTest::settle (200);

        // Only a focus move earns another attempt. If a key timed out while the focus stayed put,
        // the checks below run and report it.
        if (watch.changes > 0)
            continue;

        EXPECT_EQ (w.recorder.changes, expected);
        EXPECT_EQ (w.field.getText(), "kor");
        EXPECT_EQ (w.recorder.returns + w.recorder.escapes + w.recorder.focusLosses, 0);
        return;
    }

    FAIL() << "the keyboard focus never stayed with the field";
}

TEST (TextFieldWindow, ReturnEscapeAndFocusLossFireOnlyTheirOwnCallback)
{
    if (! textFieldTest::haveDisplay())
        GTEST_SKIP() << "no display";

    if (! textFieldTest::haveXdotool())
        GTEST_SKIP() << "xdotool is needed to press keys";

    struct Case
    {
        const char* key; // empty: the focus moves to another component
        int returns, escapes, focusLosses;
    };

    const Case cases[] {
        { "Return", 1, 0, 0 },
        { "Escape", 0, 1, 0 },
        { "", 0, 0, 1 },
    };

    for (const auto& c : cases)
    {
        // Each case has its own attempts, so a disturbed one does not use up those of the next.
        bool checked = false;

        for (int attempt = 0; attempt < textFieldTest::attempts && ! checked; ++attempt)
        {
            textFieldTest::FieldWindow w;
            w.field.editor.setText ("95", false);
            ASSERT_TRUE (w.focus (w.field.editor)) << c.key;
            w.recorder.reset();
            textFieldTest::FocusWatch watch;

            // The empty key name stands for the case that moves the focus instead of pressing a
            // key.
            const bool movesFocus = *c.key == 0;

            if (movesFocus)
                w.other.grabKeyboardFocus();
            else
                ASSERT_TRUE (textFieldTest::pressKeys ({ c.key }));

            // The result is not used: if no callback comes within 3 seconds, the counts below show
            // it.
            testSupport::runMessageLoopUntil (
                [&] { return w.recorder.returns + w.recorder.escapes + w.recorder.focusLosses > 0; }, 3000);
            textFieldTest::settle (200);

            // Only the case's own move of the focus, and the focus where it left it.
            auto& focusedNow = movesFocus ? static_cast<juce::Component&> (w.other) : w.field.editor;

            // Moving the focus to the other component counts as one change and a key press as
            // none; with any other count, or the focus elsewhere, the attempt is not judged.
            if (watch.changes != (movesFocus ? 1 : 0) || ! focusedNow.hasKeyboardFocus (false))
                continue;

            // Set before the checks, so a wrong count in an undisturbed attempt fails the test and
            // is not retried.
            checked = true;
            EXPECT_EQ (w.recorder.returns, c.returns) << c.key;
            EXPECT_EQ (w.recorder.escapes, c.escapes) << c.key;
            EXPECT_EQ (w.recorder.focusLosses, c.focusLosses) << c.key;
            EXPECT_TRUE (w.recorder.changes.empty()) << c.key;
            EXPECT_EQ (w.field.getText(), "95") << c.key;
        }

        EXPECT_TRUE (checked) << c.key << ": the keyboard focus never stayed";
    }
}

TEST (TextFieldWindow, ADisabledFieldTakesNeitherFocusNorKeys)
{
    if (! textFieldTest::haveDisplay())
        GTEST_SKIP() << "no display";

    if (! textFieldTest::haveXdotool())
        GTEST_SKIP() << "xdotool is needed to press keys";

    for (int attempt = 0; attempt < textFieldTest::attempts; ++attempt)
    {
        textFieldTest::FieldWindow w;
        w.field.editor.setEnabled (false);
        w.field.state = zet::Theme::key (zet::Theme::WidgetState::fieldDisabled);
        w.field.updateStyle (true);

        // The keys go to the window's other component.
        ASSERT_TRUE (w.focus (w.other));
        // Asks for the focus while the other component holds it; the disabled editor must not get
        // it, and the loop runs before that is checked.
        w.field.editor.grabKeyboardFocus();
        textFieldTest::settle (100);
        EXPECT_FALSE (w.field.editor.hasKeyboardFocus (false));

        ASSERT_TRUE (textFieldTest::pressKeys ({ "x", "y" }));
        // The keys are given time to arrive, as an empty text right after sending them would prove
        // nothing.
        textFieldTest::settle (300);
        EXPECT_EQ (w.field.getText(), "");
        EXPECT_TRUE (w.recorder.changes.empty());

        // Enabled again, the same keys arrive.
        w.field.editor.setEnabled (true);
        w.field.state = zet::Theme::key (zet::Theme::WidgetState::normal);
        w.field.updateStyle (true);
        ASSERT_TRUE (w.focus (w.field.editor));
        // Starts only now, because the earlier focus moves between the two components belong to
        // the test.
        textFieldTest::FocusWatch watch;
        ASSERT_TRUE (textFieldTest::pressKeys ({ "x", "y" }));
        const auto arrived = testSupport::runMessageLoopUntil ([&] { return w.field.getText() == "xy"; }, 30000);

        // Here a focus move alone does not spoil the attempt: if the whole text arrived, it
        // counts. Another attempt follows only when the text is incomplete and the focus moved;
        // without a move, the failure is reported.
        if (! arrived && watch.changes > 0)
            continue;

        EXPECT_TRUE (arrived) << w.field.getText();
        return;
    }

    FAIL() << "the keyboard focus never stayed with the field";
}
