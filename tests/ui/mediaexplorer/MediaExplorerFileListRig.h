#pragma once

#include "model/MediaExplorerFileData.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/ScopedTempFolder.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace mediaExplorerFileListRig
{
/** A window peer without a window: it keeps the host's bounds and takes
    the pointer events a test feeds it, so the process's real mouse source
    goes through press, drag and release as it does under a person's hand.
    That is what lets juce::DragAndDropContainer start a real drag on a
    machine without a display.
*/
class PointerOnlyPeer : public juce::ComponentPeer
{
public:
    PointerOnlyPeer (juce::Component& c, int windowStyle) : juce::ComponentPeer (c, windowStyle), bounds (c.getBounds()) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& r, bool) override { bounds = r; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    /** One pointer event at a point of the host, with these buttons and keys. */
    void pointer (juce::Point<float> p, juce::ModifierKeys mods)
    {
        handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          juce::Time::currentTimeMillis());
    }

private:
    juce::Rectangle<int> bounds;
};

/** Whether PointerOnlyPeer can stand in for a window: only without a display.
    On one, JUCE hands the X server the peer's null window when it sets the
    pointer's cursor, and Xlib ends the test process on the error.
*/
inline bool pointerOnlyPeerWorks()
{
    return juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

inline constexpr const char* needsNoDisplay =
    "a display is present: the window-less peer that feeds the pointer works only without one";

/** The drag container around the list, as the controller panel is in the
    program; it records every drag that starts.
*/
class Host : public juce::Component, public juce::DragAndDropContainer
{
public:
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        descriptions.push_back (details.description);
        sources.push_back (details.sourceComponent.get());
    }

    juce::ComponentPeer* createNewPeer (int style, void*) override { return new PointerOnlyPeer (*this, style); }

    /** The image component of the running drag (the only child besides the list). */
    juce::Component* dragImageComponent (const juce::Component& list) const
    {
        for (auto* child : getChildren())
            if (child != &list)
                return child;

        return nullptr;
    }

    /** Hides the running drag's image, so that a release ends the drag
        without JUCE's fly-back animation, which needs a display.
    */
    void hideDragImages (const juce::Component& list)
    {
        for (auto* child : getChildren())
            if (child != &list)
                child->setVisible (false);
    }

    std::vector<juce::var> descriptions;
    std::vector<juce::Component*> sources;
};

/** A record as the analysis leaves it for a parsed file. */
inline MediaExplorerFileData parsedRecord (bool loop, int bpm = 0, const juce::String& key = {}, int colour = 5,
                                           int icon = 40, int category = 3, double seconds = 4.5)
{
    MediaExplorerFileData record;
    record.parsed = true;
    record.isLoop = loop;
    record.bpm = bpm;
    record.key = key;
    record.color = colour;
    record.icon = icon;
    record.category = category;
    record.duration = seconds;
    return record;
}

/** A list of w × h inside its drag container, a processor for it, and files
    named in a folder under the temporary home.
*/
struct Rig
{
    explicit Rig (int w = 420, int h = 300)
    {
        host.setBounds (0, 0, w, h);
        list.setBounds (0, 0, w, h);
        host.addAndMakeVisible (list);
    }

    ~Rig()
    {
        if (host.isOnDesktop())
        {
            releasePointer ({ 1.0f, 1.0f });
            host.removeFromDesktop();
        }
    }

    /** Files "<name>.wav" in the rig's folder (not written: the list reads no file). */
    std::vector<juce::File> filesNamed (const juce::StringArray& names) const
    {
        std::vector<juce::File> result;

        for (const auto& name : names)
            result.push_back (folder.folder.getChildFile (name));

        return result;
    }

    /** n files "File 000.wav"... with default records. */
    void fill (int n)
    {
        juce::StringArray names;

        for (int i = 0; i < n; ++i)
            names.add ("File " + juce::String (i).paddedLeft ('0', 3) + ".wav");

        list.setFiles (filesNamed (names));
    }

    /** The host on the (window-less) desktop, so pointer() reaches the list
        through the real mouse source.
    */
    PointerOnlyPeer* peer()
    {
        if (! host.isOnDesktop())
        {
            host.setVisible (true);
            host.addToDesktop (0);
        }

        return dynamic_cast<PointerOnlyPeer*> (host.getPeer());
    }

    /** Releases the buttons of the real pointer at p, ending a drag. */
    void releasePointer (juce::Point<float> p)
    {
        host.hideDragImages (list);
        peer()->pointer (p, {});
    }

    /** A row's vertical centre, in list coordinates. */
    static float rowY (int row) { return (float) (row * MediaExplorerFileList::rowHeight + 15); }

    testSupport::ScopedTempFolder folder { "media-file-list" };
    TsAudioProcessor processor;
    Host host;
    MediaExplorerFileList list { processor };
    testSupport::MouseDriver mouse { list };
};
} // namespace mediaExplorerFileListRig
