#pragma once

#include "support/ComponentDriver.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "ui/dialogs/ModalsEditor.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/DialogOverlay.h"
#include "zetgui/components/Select.h"
#include "zetgui/components/WidgetOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** What the dialog tests share: a real processor and an editor-sized window
    on it holding the dialog layer and, as its last child, the popup layer
    the selects open in; the contents are driven as a person drives them.
*/
namespace dialogHostRig
{
/** The main editor as far as the dialogs need it: 603 × 687, the dialog
    layer ("DialogOverlay") and the popup layer ("WidgetOverlay") covering it,
    both hidden until used.
*/
class Window : public juce::AudioProcessorEditor
{
public:
    static constexpr int width = 603;
    static constexpr int height = 687;

    explicit Window (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setSize (width, height);
        dialogOverlay.setBounds (getLocalBounds());
        addChildComponent (dialogOverlay);
        widgetOverlay.setComponentID (zet::WidgetOverlay::componentId);
        widgetOverlay.setBounds (getLocalBounds());
        addChildComponent (widgetOverlay);
    }

    zet::DialogOverlay dialogOverlay;
    zet::WidgetOverlay widgetOverlay;
};

/** The processor and the window; the window goes first. */
struct LayerRig
{
    LayerRig() : window (std::make_unique<Window> (processor)) {}
    virtual ~LayerRig() { window.reset(); }

    LayerRig (const LayerRig&) = delete;
    LayerRig& operator= (const LayerRig&) = delete;

    Context& context() { return processor.getContext(); }
    juce::ValueTree& settings() { return processor.getContext().settings; }
    zet::DialogOverlay& overlay() { return window->dialogOverlay; }

    /** Opens content in the dialog layer as the host does. */
    void show (juce::Component& content, int w, int h, const juce::String& title)
    {
        overlay().open (&content, (float) w, (float) h, title);
    }

    /** The whole window as painted, over an opaque black. */
    juce::Image snapshot() { return testSupport::renderComponent (*window, juce::Colours::black); }

    /** The shown dialog's frame with a margin, cut from a snapshot. */
    juce::Image dialogSnapshot()
    {
        const auto area = overlay().getFrame().getBounds().expanded (8).getIntersection (window->getLocalBounds());
        return snapshot().getClippedImage (area);
    }

    TsAudioProcessor processor;
    std::unique_ptr<Window> window;
};

/** The layer rig with the dialog host on the processor, handed the layer as
    the main editor hands it; the host goes before the window.
*/
struct HostRig : LayerRig
{
    HostRig() : host (std::make_unique<ModalsEditor> (processor)) { host->dialogOverlay = &overlay(); }
    ~HostRig() override { host.reset(); }

    /** The content shown in the layer now, or nullptr when the layer is hidden. */
    juce::Component* shown() { return overlay().isVisible() ? overlay().getContent() : nullptr; }

    /** The layer's children other than its frame. */
    std::vector<juce::Component*> contentsInLayer()
    {
        std::vector<juce::Component*> contents;
        for (auto* child : overlay().getChildren())
            if (child != &overlay().getFrame())
                contents.push_back (child);
        return contents;
    }

    std::unique_ptr<ModalsEditor> host;
};

/** A press and release in the middle of a button. */
inline void click (zet::ButtonBase& button)
{
    testSupport::MouseDriver (button).click (button.getLocalBounds().getCentre().toFloat());
}

/** Opens the select with a click and picks the row with this id in its
    popup with another; fails the test when there is no such row.
*/
inline void pick (zet::Select& select, int id)
{
    click (select);
    ASSERT_TRUE (select.isPopupOpen());

    for (int i = 0; i < select.list.list.getNumRows(); ++i)
        if (select.list.list.getRowId (i) == id)
        {
            auto* row = select.list.list.getRow (i);
            ASSERT_NE (row, nullptr);
            testSupport::MouseDriver (*row).click (row->getLocalBounds().getCentre().toFloat());
            return;
        }

    FAIL() << "no row with id " << id;
}

/** Types text into an editor key by key, as the keyboard does. */
inline void type (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
}

/** The number of pixels in area (clipped to the image) that differ from
    background by more than tolerance in some channel: text drawn there.
*/
inline int inkPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int tolerance = 40)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), background, tolerance))
                ++count;

    return count;
}

/** The window-background colours of the built-in themes. */
struct ThemeCase
{
    const char* name;
    juce::Colour windowBackground;
};

inline const ThemeCase themeCases[] { { "Light", juce::Colour (0xffececec) }, { "Dark", juce::Colour (0xff404144) } };
} // namespace dialogHostRig
