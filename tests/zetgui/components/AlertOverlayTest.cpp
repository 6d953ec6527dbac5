/*
 * Tests the modal layer that shows an alert or a yes/no question in a box centred over the window
 * content. Most tests build a Fixture, show something through the layer, click a button and
 * compare what a recorder function collected: the answers and whether the layer was still visible
 * at each. Others look at geometry, at painted pixels under two themes and at keys sent through a
 * real window. A question has to be answered exactly once, by a button or by being replaced, and
 * the layer is hidden before the answer is passed on.
 */
#include "zetgui/components/AlertOverlay.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace alertOverlayTest
{
namespace
{
/** A 603 × 687 window content with the alert layer covering it. */
struct Fixture
{
    // The window gets its size first because the layer's bounds are read from it.
    // addChildComponent() leaves the layer's visibility alone, so it stays hidden until a test
    // shows something.
    Fixture()
    {
        window.setSize (603, 687);
        overlay.setBounds (window.getLocalBounds());
        window.addChildComponent (overlay);
    }

    /** A click in the middle of one of the box's buttons. */
    static void click (zet::Button& button)
    {
        // The point is in the button's own coordinates, so it holds wherever the box is laid out.
        testSupport::MouseDriver (button).click (button.getLocalBounds().getCentre().toFloat());
    }

    /** A result function recording each answer and whether the layer was
        visible when it came.
    */
    std::function<void (bool)> recorder (std::vector<bool>& answers)
    {
        // Keeps a reference to the vector and a pointer to the fixture, so both must still exist
        // whenever the function is called. Visibility is read during the call; afterwards it would
        // no longer show whether the layer was hidden before or after the answer.
        return [this, &answers] (bool answer) {
            answers.push_back (answer);
            visibleAtAnswer.push_back (overlay.isVisible());
        };
    }

    juce::Component window;
    zet::AlertOverlay overlay;
    // Shared by all recorders of the fixture, in the order of the calls.
    std::vector<bool> visibleAtAnswer;
};

/** Counts the keys that reach a component, passing them on. */
struct KeyCounter : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        ++keys;
        // Returning false leaves the key unconsumed, so counting it doesn't change where it goes
        // next.
        return false;
    }

    int keys = 0;
};
} // namespace
} // namespace alertOverlayTest

TEST (AlertOverlay, StartsHiddenWithItsBox)
{
    zet::AlertOverlay overlay;
    EXPECT_EQ (overlay.getComponentID(), "AlertOverlay");
    EXPECT_EQ (overlay.getName(), "AlertOverlay");
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.closeOnOutsideClick);
    EXPECT_EQ (overlay.getAlert().getParentComponent(), &overlay);
    // isVisible() reports the component's own flag and not that of its parents, so the box counts
    // as visible inside a hidden layer.
    EXPECT_TRUE (overlay.getAlert().isVisible());
    EXPECT_EQ (overlay.getContentRectangle().getWidth(), 297.5f);
    EXPECT_EQ (overlay.getContentRectangle().getHeight(), 153.0f);
}

TEST (AlertOverlay, CentresTheBoxAndLaysItOutUnderLight)
{
    testSupport::ScopedTheme light ("Light");
    alertOverlayTest::Fixture f;
    auto& alert = f.overlay.getAlert();

    f.overlay.showAlert ("Error loading files", "Two files could not be read.");

    EXPECT_TRUE (f.overlay.isVisible());
    // Centring gives (603 - 297.5) / 2 = 152.75 and (687 - 153) / 2 = 267. The component's
    // whole-number bounds drop the fractions, while the content rectangle in the next line keeps
    // them.
    EXPECT_EQ (alert.getBounds(), juce::Rectangle<int> (152, 267, 297, 153));
    EXPECT_EQ (f.overlay.getContentRectangle(), juce::Rectangle<float> (152.75f, 267.0f, 297.5f, 153.0f));
    EXPECT_EQ (alert.getMessageEditor().getBounds(), juce::Rectangle<int> (8, 33, 280, 84));
    EXPECT_EQ (alert.getTitleBounds(), juce::Rectangle<int> (8, 12, 280, 22));
    // Alone, the button is centred in the box, with 110 pixels to its left and 111 to its right.
    // In a question the confirm button ends at 66 + 76 = 142 and Cancel starts at 153, which
    // leaves 11 between them.
    EXPECT_EQ (alert.getCancelButton().getBounds(), juce::Rectangle<int> (110, 118, 76, 26));
    EXPECT_FALSE (alert.getConfirmButton().isVisible());

    f.overlay.showConfirm (
        "Delete box", "Delete the box?", [] (bool) {}, "Delete");
    EXPECT_EQ (alert.getBounds(), juce::Rectangle<int> (152, 267, 297, 153));
    EXPECT_EQ (alert.getConfirmButton().getBounds(), juce::Rectangle<int> (66, 118, 76, 26));
    EXPECT_EQ (alert.getCancelButton().getBounds(), juce::Rectangle<int> (153, 118, 76, 26));
    EXPECT_EQ (alert.getConfirmButton().text, "Delete");
    EXPECT_EQ (alert.getCancelButton().text, "Cancel");
}

TEST (AlertOverlay, ButtonsHideTheLayerBeforeTheAnswer)
{
    struct Case
    {
        const char* what;
        bool question;
        bool confirm;
        // What the recorder should have collected after the click; empty for an alert, which has
        // no answer.
        std::vector<bool> answers;
    };

    const Case cases[] {
        { "an alert's Close", false, false, {} },
        { "a question's confirm button", true, true, { true } },
        { "a question's Cancel", true, false, { false } },
    };

    for (const auto& c : cases)
    {
        alertOverlayTest::Fixture f;
        std::vector<bool> answers;
        auto& alert = f.overlay.getAlert();

        if (c.question)
        {
            f.overlay.showConfirm ("Delete box", "Delete the box?", f.recorder (answers), "Delete");
        }
        else
        {
            // A question answered earlier leaves its function behind; an alert
            // never calls it.
            std::vector<bool> earlier;
            f.overlay.showConfirm ("Earlier", "Earlier question", f.recorder (earlier), "Yes");
            alertOverlayTest::Fixture::click (alert.getConfirmButton());
            // Stops here if the earlier question is still open, as the rest of the case assumes it
            // has been answered. It also has to be answered before the local vector goes out of
            // scope.
            ASSERT_EQ (earlier.size(), 1u);
            f.overlay.showAlert ("Error loading files", "Two files could not be read.");
            // showAlert() takes no result function, so the recorder is put on the box directly.
            // Close is then expected to leave it uncalled.
            f.overlay.getAlert().onResult = f.recorder (answers);
        }

        // Drops the entry left by the earlier question, so that the list below matches this case's
        // answers one to one.
        f.visibleAtAnswer.clear();
        alertOverlayTest::Fixture::click (c.confirm ? alert.getConfirmButton() : alert.getCancelButton());

        EXPECT_FALSE (f.overlay.isVisible()) << c.what;
        EXPECT_EQ (answers, c.answers) << c.what;
        // One false per expected answer, so the layer was already hidden when the function ran;
        // for the alert the list is empty.
        EXPECT_EQ (f.visibleAtAnswer, std::vector<bool> (c.answers.size(), false)) << c.what;
        EXPECT_EQ (alert.getParentComponent(), &f.overlay) << c.what;
    }
}

TEST (AlertOverlay, AQuestionReplacedBeforeItsAnswerIsAnsweredNoOnce)
{
    struct Case
    {
        const char* what;
        bool byQuestion;
    };

    for (const auto& c : { Case { "by an alert", false }, Case { "by a question", true } })
    {
        alertOverlayTest::Fixture f;
        auto& alert = f.overlay.getAlert();
        std::vector<bool> first, second;

        f.overlay.showConfirm ("First", "First question", f.recorder (first), "Yes");

        if (c.byQuestion)
            f.overlay.showConfirm ("Second", "Second question", f.recorder (second), "Delete");
        else
            f.overlay.showAlert ("Error", "An alert");

        EXPECT_EQ (first, std::vector<bool> { false }) << c.what;
        // The first question's function runs while the layer is hidden, although it was shown
        // before and is visible again in the next check.
        EXPECT_EQ (f.visibleAtAnswer, std::vector<bool> { false }) << c.what;
        EXPECT_TRUE (f.overlay.isVisible()) << c.what;
        EXPECT_EQ (alert.isConfirmMode(), c.byQuestion) << c.what;
        EXPECT_EQ (alert.getConfirmButton().isVisible(), c.byQuestion) << c.what;
        EXPECT_EQ (alert.getTitle(), c.byQuestion ? "Second" : "Error") << c.what;

        alertOverlayTest::Fixture::click (c.byQuestion ? alert.getConfirmButton() : alert.getCancelButton());

        EXPECT_EQ (first, std::vector<bool> { false }) << c.what;
        EXPECT_EQ (second, c.byQuestion ? std::vector<bool> { true } : std::vector<bool> {}) << c.what;
        EXPECT_FALSE (f.overlay.isVisible()) << c.what;

        // Shown again after the answer: nothing is waiting, nobody is called.
        f.overlay.showAlert ("Later", "A later alert");
        // A replacing question adds its own true to the first one's false, which makes two
        // answers; with an alert the first answer stays the only one.
        EXPECT_EQ (first.size() + second.size(), c.byQuestion ? 2u : 1u) << c.what;
    }
}

TEST (AlertOverlay, BackdropClicksAndKeysDoNothing)
{
    alertOverlayTest::Fixture f;
    std::vector<bool> answers;
    auto& alert = f.overlay.getAlert();
    f.overlay.showConfirm ("Delete box", "Delete the box?", f.recorder (answers), "Delete");

    // The box covers x from 152 to 448 and y from 267 to 419. The points lie in a corner, below
    // the box and just two pixels to its left.
    for (const auto at : { juce::Point<int> (5, 5), juce::Point<int> (300, 600), juce::Point<int> (150, 300) })
    {
        auto* target = f.overlay.getComponentAt (at);
        // Confirms that the click really lands on the backdrop and not on the box or one of its
        // children.
        ASSERT_EQ (target, &f.overlay);
        testSupport::MouseDriver (*target).click (at.toFloat());
    }

    for (const auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        // False means the key wasn't used. The layer, the box and the message are asked one by
        // one, as each could consume it by itself.
        EXPECT_FALSE (f.overlay.keyPressed (juce::KeyPress (key)));
        EXPECT_FALSE (alert.keyPressed (juce::KeyPress (key)));
        EXPECT_FALSE (alert.getMessageEditor().keyPressed (juce::KeyPress (key)));
    }

    EXPECT_TRUE (f.overlay.isVisible());
    EXPECT_TRUE (answers.empty());
    EXPECT_EQ (alert.getMessageEditor().getText(), "Delete the box?");
}

TEST (AlertOverlay, PaintsADimmedBackdropAndTheShadowedBox)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        alertOverlayTest::Fixture f;
        f.overlay.showAlert ("Error loading files", "Two files could not be read.");
        const auto image = testSupport::renderComponent (f.overlay, juce::Colours::white);
        const auto& style = zet::Themes::getInstance().theme->getDialogStyle (0);

        // White under 0x40000000 far from the box; darker still in the
        // shadow just below and right of it.
        const auto far = image.getPixelAt (5, 5);
        // Black with alpha 0x40 leaves 255 - 64 = 191 of white, which is 0xbf; the tolerance of 1
        // allows for rounding.
        EXPECT_NEAR (far.getRed(), 0xbf, 1) << themeName;
        EXPECT_NEAR (far.getBlue(), 0xbf, 1) << themeName;
        // The box ends at y = 420 and, with its fractions, at x = 450.25, so this pixel and the
        // next lie just outside it.
        EXPECT_LT (image.getPixelAt (300, 422).getRed(), far.getRed() - 10) << themeName;
        EXPECT_LT (image.getPixelAt (451, 340).getRed(), far.getRed() - 10) << themeName;

        // The box itself, undimmed.
        EXPECT_EQ (image.getPixelAt (152 + 4, 267 + 140), style.backgroundColor) << themeName;
    }
}

TEST (AlertOverlay, AThemeSwitchWhileHiddenRestylesAtTheNextPaint)
{
    testSupport::ScopedTheme light ("Light");
    alertOverlayTest::Fixture f;
    auto& alert = f.overlay.getAlert();
    f.overlay.showAlert ("Theme", "Message kept");
    alertOverlayTest::Fixture::click (alert.getCancelButton());
    ASSERT_FALSE (f.overlay.isVisible());

    // Switched while the layer is hidden, and kept in force for both the second showing and the
    // painting.
    testSupport::ScopedTheme dark ("Dark");
    f.overlay.showAlert ("Theme", "Message kept");
    // Has to come before the colour checks, because the new colours are expected once the box has
    // been painted.
    const auto image = testSupport::renderComponent (f.overlay);

    EXPECT_EQ (alert.getMessageEditor().findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff404144u);
    EXPECT_EQ (alert.getMessageEditor().findColour (juce::TextEditor::textColourId).getARGB(), 0xffe0e0e0u);
    EXPECT_EQ (alert.getMessageEditor().getText(), "Message kept");
    EXPECT_EQ (image.getPixelAt (152 + 4, 267 + 140).getARGB(), 0xff404144u);
}

// Keys from a real window, with the keyboard focus on the box's message.
TEST (AlertOverlayWindow, EscapeAndReturnNeitherAnswerNorClose)
{
    // Without a display no native window can take the keyboard focus, so the test is skipped and
    // not failed.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    alertOverlayTest::Fixture f;
    std::vector<bool> answers;
    alertOverlayTest::KeyCounter counter;
    auto& editor = f.overlay.getAlert().getMessageEditor();
    editor.addKeyListener (&counter);

    f.window.addToDesktop (0);
    f.window.setVisible (true);
    f.overlay.showConfirm ("Delete box", "Delete the box?", f.recorder (answers), "Delete");
    // The focus can be taken once the window is on screen and the layer is showing. It may arrive
    // later, which is why the message loop runs until the editor has it.
    editor.grabKeyboardFocus();
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return editor.hasKeyboardFocus (false); }));

    auto* peer = f.window.getPeer();
    ASSERT_NE (peer, nullptr);

    for (const auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        // Enters at the native window, so the key takes the usual route to the focused editor and
        // from there up through its parents.
        peer->handleKeyPress (juce::KeyPress (key));
        EXPECT_TRUE (f.overlay.isVisible()) << key;
        EXPECT_TRUE (answers.empty()) << key;
    }

    // Both keys reached the box and went on up from there.
    EXPECT_EQ (counter.keys, 2);
    EXPECT_EQ (editor.getText(), "Delete the box?");

    // The counter is declared after the fixture and so destroyed before it; left registered, it
    // would be a dangling pointer in the editor.
    editor.removeKeyListener (&counter);
    f.window.removeFromDesktop();
}
