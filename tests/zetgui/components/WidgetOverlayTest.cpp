/*
 * Checks where zet::WidgetOverlay::openDropDown puts a popup, when it declines to open one, and
 * what a press inside or outside the popup does. A fixture builds an editor whose popup layer
 * depends on Layer, so that the same call meets a usable layer or one it has to turn down. Each
 * test places the widget, calls openDropDown with the popup and its wanted size, and reads the
 * outcome from the returned pointer, the popup's parent and the overlay's visibility.
 */
#include "zetgui/components/WidgetOverlay.h"

#include "support/ComponentDriver.h"
#include "support/PopupHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace widgetOverlayTest
{
namespace
{
/** What the editor keeps as its popup layer. */
enum class Layer
{
    widgetOverlay,
    none,
    plainComponentWithTheId,
    widgetOverlayWithAnotherId,
    widgetOverlayInsideAPanel
};

/** A 603 × 687 editor holding a panel at (10, 20) with the widget in it, and
    the popup layer as its last child, covering it whole.
*/
class Editor : public juce::AudioProcessorEditor
{
public:
    Editor (juce::AudioProcessor& p, Layer layer) : juce::AudioProcessorEditor (p)
    {
        // The size has to come first: the end of this constructor copies getLocalBounds() into
        // both candidate layers, and nothing here lays them out again later.
        setSize (603, 687);
        panel.setBounds (10, 20, 580, 660);
        addAndMakeVisible (panel);
        panel.addAndMakeVisible (widget);

        // Only the component a case names gets a parent; the other stays loose, out of reach of a
        // search through the editor's children. addChildComponent leaves the layer hidden, so an
        // overlay that is visible later was shown by openDropDown.
        switch (layer)
        {
            case Layer::widgetOverlay:
                overlay.setComponentID ("WidgetOverlay");
                addChildComponent (overlay);
                break;
            case Layer::plainComponentWithTheId:
                plain.setComponentID ("WidgetOverlay");
                addChildComponent (plain);
                break;
            case Layer::widgetOverlayWithAnotherId:
                overlay.setComponentID ("DialogOverlay");
                addChildComponent (overlay);
                break;
            case Layer::widgetOverlayInsideAPanel:
                overlay.setComponentID ("WidgetOverlay");
                panel.addChildComponent (overlay);
                break;
            case Layer::none:
                break;
        }

        // Both get the editor's size whether or not they have a parent. As a child of the 580 ×
        // 660 panel the overlay is then larger than its parent.
        overlay.setBounds (getLocalBounds());
        plain.setBounds (getLocalBounds());
    }

    juce::Component panel;
    juce::Component widget;
    zet::WidgetOverlay overlay;
    juce::Component plain;
};

struct Fixture
{
    explicit Fixture (Layer layer = Layer::widgetOverlay) : editor (std::make_unique<Editor> (processor, layer)) {}

    // Members go in reverse order, which would destroy popup first, while it may still be a child
    // of the overlay. Resetting the editor here takes the overlay down while popup and processor
    // are both still alive.
    ~Fixture() { editor.reset(); }

    testSupport::StubProcessor processor;
    std::unique_ptr<Editor> editor;
    juce::Component popup;
};
} // namespace
} // namespace widgetOverlayTest

TEST (WidgetOverlayDropDown, OpensBelowTheWidgetInsideTheEditor)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> widgetInPanel;
        float w, h;
        // The expected bounds in the overlay, which match editor coordinates as it covers the
        // editor from (0, 0). The top is 20 + widget y + widget height: 20 + 40 + 21 = 81. For the
        // widget at y 600 that gives 641, and 641 + 150 passes 687, so the top becomes 687 - 150 =
        // 537. A popup larger than the editor starts at 0 and keeps its full size.
        juce::Rectangle<int> popup;
    };

    // The panel sits at (10, 20): a widget at (20, 40) in it is at (30, 60)
    // in the editor.
    const Case cases[] {
        { "room below", { 20, 40, 120, 21 }, 120.0f, 150.0f, { 30, 81, 120, 150 } },
        { "exactly fits at the bottom", { 20, 495, 120, 21 }, 120.0f, 150.0f, { 30, 536, 120, 150 } },
        { "near the bottom: moved up to end at 687", { 20, 600, 120, 21 }, 120.0f, 150.0f, { 30, 537, 120, 150 } },
        { "near the right edge: moved left", { 540, 40, 40, 21 }, 100.0f, 150.0f, { 503, 81, 100, 150 } },
        { "higher than the editor: at its top", { 20, 40, 120, 21 }, 120.0f, 800.0f, { 30, 0, 120, 800 } },
        { "wider than the editor: at its left", { 200, 40, 120, 21 }, 700.0f, 100.0f, { 0, 81, 700, 100 } },
        { "a pixel wide and high", { 20, 40, 1, 1 }, 50.0f, 60.0f, { 30, 61, 50, 60 } },
    };

    for (const auto& c : cases)
    {
        // A new fixture for each row, so that no popup parent or visible overlay carries over from
        // the row before.
        widgetOverlayTest::Fixture f;
        f.editor->widget.setBounds (c.widgetInPanel);

        auto* overlay = zet::WidgetOverlay::openDropDown (f.editor->widget, f.popup, c.w, c.h);

        // Stops the test on a mismatch, since the checks below dereference the pointer.
        ASSERT_EQ (overlay, &f.editor->overlay) << c.what;
        EXPECT_TRUE (overlay->isVisible()) << c.what;
        EXPECT_TRUE (overlay->closeOnOutsideClick) << c.what;
        EXPECT_EQ (f.popup.getParentComponent(), overlay) << c.what;
        EXPECT_EQ (f.popup.getBounds(), c.popup) << c.what;
        // Passing true counts the popup's children too: opening must not have moved the keyboard
        // focus into it.
        EXPECT_FALSE (f.popup.hasKeyboardFocus (true)) << c.what;
    }
}

TEST (WidgetOverlayDropDown, OpensNothingWithoutAnEditorOrItsPopupLayer)
{
    struct Case
    {
        const char* what;
        widgetOverlayTest::Layer layer;
        juce::Rectangle<int> widget;
    };

    // The first four rows spoil one condition each: the layer's presence, its type, its ID and its
    // parent. The last two have a usable layer but an empty widget, which gives the popup nothing
    // to open from.
    const Case cases[] {
        { "no popup layer", widgetOverlayTest::Layer::none, { 20, 40, 120, 21 } },
        { "the ID on a plain component", widgetOverlayTest::Layer::plainComponentWithTheId, { 20, 40, 120, 21 } },
        { "a popup layer with another ID", widgetOverlayTest::Layer::widgetOverlayWithAnotherId, { 20, 40, 120, 21 } },
        { "a popup layer that is no direct child", widgetOverlayTest::Layer::widgetOverlayInsideAPanel, { 20, 40, 120, 21 } },
        { "a widget of no width", widgetOverlayTest::Layer::widgetOverlay, { 20, 40, 0, 21 } },
        { "a widget of no height", widgetOverlayTest::Layer::widgetOverlay, { 20, 40, 120, 0 } },
    };

    for (const auto& c : cases)
    {
        widgetOverlayTest::Fixture f (c.layer);
        f.editor->widget.setBounds (c.widget);

        EXPECT_EQ (zet::WidgetOverlay::openDropDown (f.editor->widget, f.popup, 120.0f, 150.0f), nullptr) << c.what;
        // A declined call must also leave no trace: the popup keeps no parent and the overlay
        // stays hidden.
        EXPECT_EQ (f.popup.getParentComponent(), nullptr) << c.what;
        EXPECT_FALSE (f.editor->overlay.isVisible()) << c.what;
    }

    // A widget with no editor above it at all.
    juce::Component window, widget, popup;
    window.setSize (603, 687);
    widget.setBounds (20, 40, 120, 21);
    window.addAndMakeVisible (widget);
    EXPECT_EQ (zet::WidgetOverlay::openDropDown (widget, popup, 120.0f, 150.0f), nullptr);
    EXPECT_EQ (popup.getParentComponent(), nullptr);
}

TEST (WidgetOverlayDropDown, APressOutsideThePopupClosesIt)
{
    widgetOverlayTest::Fixture f;
    f.editor->widget.setBounds (20, 40, 120, 21);
    // The popup covers (30, 81) to (150, 231) in the overlay, so (40, 100) below falls on it and
    // (400, 100) beside it.
    auto* overlay = zet::WidgetOverlay::openDropDown (f.editor->widget, f.popup, 120.0f, 150.0f);
    ASSERT_NE (overlay, nullptr);

    // Where the pointer lands: the popup takes presses on itself.
    EXPECT_EQ (overlay->getComponentAt (juce::Point<int> (40, 100)), &f.popup);
    EXPECT_EQ (overlay->getComponentAt (juce::Point<int> (400, 100)), overlay);

    // This point is local to the popup, (40, 91) in the overlay.
    testSupport::MouseDriver (f.popup).click ({ 10.0f, 10.0f });
    EXPECT_TRUE (overlay->isVisible());

    testSupport::MouseDriver (*overlay).click ({ 400.0f, 100.0f });
    EXPECT_FALSE (overlay->isVisible());
    // Closing only detaches the popup. The fixture still owns it.
    EXPECT_EQ (f.popup.getParentComponent(), nullptr);
}
