// The text caret blinks only while its editor has the keyboard focus: a field
// that is hidden or not being edited runs no timer.

#include "zetgui/components/FocusCaret.h"

#include "support/KeyboardFocus.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace focusCaretTest
{
namespace
{
/** The caret the editor made, searched among its descendants. */
zet::FocusCaret* findCaret (juce::Component& c)
{
    if (auto* caret = dynamic_cast<zet::FocusCaret*> (&c))
        return caret;

    for (auto* child : c.getChildren())
        if (auto* caret = findCaret (*child))
            return caret;

    return nullptr;
}

/** A window on the display with a text editor and another component that can
    take the keyboard focus, both in the program's look-and-feel.
*/
struct EditorWindow
{
    EditorWindow()
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (40, 40, 320, 120);
        window.addAndMakeVisible (editor);
        editor.setBounds (10, 10, 200, 24);
        editor.setText ("Some text", false);
        other.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (other);
        other.setBounds (10, 60, 100, 30);
    }

    ~EditorWindow()
    {
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
    }

    void show()
    {
        window.addToDesktop (0);
        window.setVisible (true);
    }

    bool focus (juce::Component& c) { return testSupport::takeKeyboardFocus (c); }

    zet::ZETLookAndFeel lookAndFeel;
    juce::Component window;
    juce::TextEditor editor;
    juce::Component other;
};
} // namespace
} // namespace focusCaretTest

TEST (FocusCaret, AnEditorWithoutTheFocusRunsNoBlinkWhateverMovesItsCaret)
{
    focusCaretTest::EditorWindow f;
    auto* caret = focusCaretTest::findCaret (f.editor);
    ASSERT_NE (caret, nullptr);

    struct Step
    {
        const char* name;
        std::function<void (juce::TextEditor&)> run;
    };

    for (const auto& step : { Step { "placed", [] (juce::TextEditor&) {} },
                              Step { "text set", [] (juce::TextEditor& e) { e.setText ("Other text", false); } },
                              Step { "caret moved", [] (juce::TextEditor& e) { e.setCaretPosition (3); } },
                              Step { "resized", [] (juce::TextEditor& e) { e.setSize (180, 30); } },
                              Step { "hidden", [] (juce::TextEditor& e) { e.setVisible (false); } } })
    {
        SCOPED_TRACE (step.name);
        step.run (f.editor);
        caret = focusCaretTest::findCaret (f.editor);
        ASSERT_NE (caret, nullptr);
        EXPECT_FALSE (caret->isBlinking());
        EXPECT_FALSE (caret->isVisible());
    }
}

TEST (FocusCaret, ACaretWithoutAnOwnerAlwaysShowsAndBlinks)
{
    zet::FocusCaret caret (nullptr);
    caret.setCaretPosition ({ 5, 2, 9, 14 });
    EXPECT_TRUE (caret.isBlinking());
    EXPECT_TRUE (caret.isVisible());
    EXPECT_EQ (caret.getBounds(), juce::Rectangle<int> (5, 2, 2, 14));
}

// The focus from a real window: the caret shows and blinks while the editor
// has it, and stops when it goes.
TEST (FocusCaretWindow, BlinksWhileItsEditorHasTheFocusAndStopsWhenItGoes)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    focusCaretTest::EditorWindow f;
    f.show();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (f.focus (f.editor));
        auto* caret = focusCaretTest::findCaret (f.editor);
        ASSERT_NE (caret, nullptr);
        EXPECT_TRUE (caret->isBlinking());

        // It blinks: hidden and shown again by its own timer.
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([caret] { return ! caret->isVisible(); }));
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([caret] { return caret->isVisible(); }));

        ASSERT_TRUE (f.focus (f.other));
        caret = focusCaretTest::findCaret (f.editor);
        ASSERT_NE (caret, nullptr);
        EXPECT_FALSE (caret->isBlinking());
        EXPECT_FALSE (caret->isVisible());
    }
}

TEST (FocusCaret, TheLookAndFeelMakesCaretsThatFollowTheFocus)
{
    zet::ZETLookAndFeel lookAndFeel;
    juce::TextEditor editor;
    const std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&editor));
    EXPECT_NE (dynamic_cast<zet::FocusCaret*> (caret.get()), nullptr);
}
