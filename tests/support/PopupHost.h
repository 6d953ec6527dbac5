#pragma once

#include "zetgui/components/WidgetOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace testSupport
{
/** The least a processor must be for an editor to hang off it. */
class StubProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** A 603 × 687 editor, the size of the main window, whose last child is the
    popup layer the drop-downs look for: a zet::WidgetOverlay with the ID
    "WidgetOverlay", hidden, covering the editor. Widgets added through add
    sit below it, as in the real window. Message thread.
*/
class PopupHost
{
public:
    PopupHost() : editorHolder (std::make_unique<Editor> (processor)) {}

    /** The editor goes first: it must never outlive its processor. */
    ~PopupHost() { editorHolder.reset(); }

    juce::AudioProcessorEditor& editor() noexcept { return *editorHolder; }
    zet::WidgetOverlay& overlay() noexcept { return editorHolder->overlay; }

    /** Puts widget into the editor at bounds, below the popup layer. */
    void add (juce::Component& widget, juce::Rectangle<int> bounds)
    {
        widget.setBounds (bounds);
        editorHolder->addAndMakeVisible (widget, 0);
    }

    /** The whole editor, popup layer included, as the software renderer
        paints it over the given background.
    */
    juce::Image snapshot (juce::Colour background)
    {
        juce::Image image (juce::Image::ARGB, editorHolder->getWidth(), editorHolder->getHeight(), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (background);
        editorHolder->paintEntireComponent (g, true);
        return image;
    }

private:
    class Editor : public juce::AudioProcessorEditor
    {
    public:
        explicit Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
        {
            setSize (603, 687);
            overlay.setComponentID (zet::WidgetOverlay::componentId);
            overlay.setBounds (getLocalBounds());
            addChildComponent (overlay);
        }

        zet::WidgetOverlay overlay;
    };

    StubProcessor processor;
    std::unique_ptr<Editor> editorHolder;
};

} // namespace testSupport
