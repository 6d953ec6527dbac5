#pragma once

#include "support/MessageLoop.h"
#include "zetgui/components/FocusCaret.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

/** What the look-and-feel tests share: the editor background a look paints
    over a backdrop, a window on the display whose editor can take and lose
    the keyboard focus, and an alert window holding an editor.
*/
namespace lookAndFeelWindowFixture
{
inline const juce::Colour backdrop { 0xffff00ff };

/** The colours an alert window's editor is given, told apart from any look's. */
inline const juce::Colour alertFill { 0xff102030 };
inline const juce::Colour alertLine { 0xffa0b0c0 };

/** Checks that an editor in look lf that does not have the keyboard focus
    gets the program's caret, hidden and not blinking: JUCE's own caret
    blinks on a timer of its own in every editor, focused or not.
*/
inline void expectACaretThatRunsNoTimerWithoutTheFocus (juce::LookAndFeel& lf)
{
    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    editor.setSize (120, 24);
    editor.setText ("text", false);
    editor.setCaretPosition (2);

    // The caret sits somewhere below the editor's viewport.
    zet::FocusCaret* caret = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        if (auto* found = dynamic_cast<zet::FocusCaret*> (&c))
            caret = found;

        for (auto* child : c.getChildren())
            find (*child);
    };
    find (editor);

    ASSERT_NE (caret, nullptr);
    EXPECT_FALSE (caret->isBlinking());
    EXPECT_FALSE (caret->isVisible());
    editor.setLookAndFeel (nullptr);
}

/** The background the look-and-feel paints for editor at the given size,
    over the backdrop, in a 100 by 24 image.
*/
inline juce::Image background (juce::LookAndFeel_V4& lf, juce::TextEditor& editor, int width, int height)
{
    juce::Image image (juce::Image::ARGB, 100, 24, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (backdrop);
    lf.fillTextEditorBackground (g, width, height, editor);
    lf.drawTextEditorOutline (g, width, height, editor);
    return image;
}

/** Whether every pixel of image is colour. */
inline bool allPixels (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return false;

    return true;
}

inline bool haveDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** A window on the display holding a text editor in the look and another
    component that can take the keyboard focus.
*/
struct EditorWindow
{
    explicit EditorWindow (juce::LookAndFeel& lf)
    {
        editor.setLookAndFeel (&lf);
        window.setBounds (40, 40, 320, 120);
        window.addAndMakeVisible (editor);
        editor.setBounds (10, 10, 100, 24);
        other.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (other);
        other.setBounds (10, 60, 100, 30);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~EditorWindow()
    {
        window.removeFromDesktop();
        editor.setLookAndFeel (nullptr);
    }

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    /** Gives c the keyboard focus and waits until it holds. */
    bool focus (juce::Component& c)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            testSupport::runMessageLoopUntil ([&c] {
                if (! c.hasKeyboardFocus (false))
                    c.grabKeyboardFocus();

                return c.hasKeyboardFocus (false);
            });

            // The window's own focus events, handled late, may hand the
            // focus on with nothing here to wait for: it counts once it has
            // held for a short while.
            testSupport::runMessageLoopUntil ([] { return false; }, 100);

            if (c.hasKeyboardFocus (false))
                return true;
        }

        return false;
    }

    juce::Component window;
    juce::TextEditor editor;
    juce::Component other;
};

/** An alert window holding one text editor in the alert colours; the alert
    lays itself out on the display as it is made.
*/
struct AlertWithEditor
{
    AlertWithEditor() : editor (addEditor (alert))
    {
        editor.setColour (juce::TextEditor::backgroundColourId, alertFill);
        editor.setColour (juce::TextEditor::outlineColourId, alertLine);
    }

    static juce::TextEditor& addEditor (juce::AlertWindow& a)
    {
        a.addTextEditor ("name", {});
        return *a.getTextEditor ("name");
    }

    juce::AlertWindow alert { "Name", "Give it a name", juce::MessageBoxIconType::NoIcon };
    juce::TextEditor& editor;
};
} // namespace lookAndFeelWindowFixture
