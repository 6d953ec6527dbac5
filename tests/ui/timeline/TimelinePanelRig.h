#pragma once

#include "TimelineLanesRig.h"

#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "ui/timeline/TimelineEditor.h"
#include "zetgui/components/WidgetOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace timelinePanelRig
{
namespace ids = projectIdentifiers;

/** The main window as far as the arranger needs it: an editor on the
    processor holding the panel where the controller panel puts it and, as
    its last child, the popup layer "WidgetOverlay".
*/
class PanelWindow : public juce::AudioProcessorEditor
{
public:
    static constexpr int panelX = 603;
    static constexpr int panelY = 20;
    static constexpr int panelWidth = 466;
    static constexpr int panelHeight = 665;

    explicit PanelWindow (TsAudioProcessor& p) : juce::AudioProcessorEditor (p), panel (p)
    {
        setSize (panelX + panelWidth + 8, panelY + panelHeight + 5);
        panel.setBounds (panelX, panelY, panelWidth, panelHeight);
        addAndMakeVisible (panel);
        overlay.setComponentID (zet::WidgetOverlay::componentId);
        overlay.setBounds (getLocalBounds());
        addChildComponent (overlay);
    }

    TimelineEditor panel;
    zet::WidgetOverlay overlay;
};

/** A real processor with a project of numBars empty bars and the given boxes
    (audio in every slot unless the box is listed in withoutAudio), and the
    arranger opened in its window as the controller panel opens it.
*/
struct PanelRig
{
    explicit PanelRig (int numBars,
                       const std::vector<std::pair<int, const char*>>& boxes = timelineLanesRig::defaultBoxes(),
                       std::vector<int> withoutAudio = {})
    {
        auto project = testSupport::makePagesProject (boxes);
        project.getDynamicObject()->setProperty (ids::timeline, timelineLanesRig::emptyBars (numBars));
        context().replaceProjectData (project);
        settings().setProperty (ids::bpm, 120, nullptr);
        settings().setProperty (ids::pageNo, 0, nullptr);
        settings().setProperty (ids::timelineActive, true, nullptr);

        for (const auto& box : boxes)
            if (std::find (withoutAudio.begin(), withoutAudio.end(), box.first) == withoutAudio.end())
                testSupport::addSampleSlot (context(), box.first, 4800, 48000.0, [] (int) { return 0.0f; });

        context().rebuildTimeline();

        window = std::make_unique<PanelWindow> (processor);
        panel().activate();
    }

    ~PanelRig()
    {
        window.reset();
        processor.releaseResources();
    }

    TimelineEditor& panel() { return window->panel; }
    TimelineDnD& lanes() { return window->panel.timelineDnD; }
    Context& context() { return processor.getContext(); }
    juce::ValueTree& settings() { return processor.getContext().settings; }
    TimelineModel& model() { return processor.getContext().timeline; }

    /** A loop clip (with its stop mark) or a sample item written through the model. */
    void loop (int bar, int lane, int boxId, int length)
    {
        EXPECT_TRUE (model().setLoopCell (bar, lane, boxId, length)) << "bar " << bar << " lane " << lane;
        lanes().updateWarnings (true);
    }

    void sample (int bar, int lane, int boxId, int velocity = 0, float shift = 0.0f)
    {
        EXPECT_TRUE (model().setTimelineItem (bar, lane, boxId, velocity, shift)) << "bar " << bar << " lane " << lane;
        lanes().updateWarnings (true);
    }

    /** The centre of the cell of (bar, lane) in the lanes, the view at bar 0. */
    static juce::Point<float> cell (int bar, int lane) { return { (float) (33 * (lane + 1) + 8 + 15), (float) (33 * bar + 1 + 15) }; }

    /** A left click on a cell (ctrl adds to or takes from the selection). */
    void click (int bar, int lane, bool ctrl = false)
    {
        testSupport::MouseDriver mouse (lanes());
        auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                        | (ctrl ? juce::ModifierKeys::ctrlModifier : 0));
        mouse.pressWith (cell (bar, lane), mods);
        mouse.release (cell (bar, lane));
    }

    /** Focus on a cell: a click unless it is focused already (a second click clears). */
    void focus (int bar, int lane)
    {
        lanes().clearSelection();
        click (bar, lane);
    }

    /** A click in the middle of a toolbar button. */
    static void clickButton (zet::Button& button)
    {
        testSupport::MouseDriver mouse (button);
        mouse.click (button.getLocalBounds().getCentre().toFloat());
    }

    bool key (int keyCode, int modifiers = 0) { return panel().keyPressed (juce::KeyPress (keyCode, modifiers, 0)); }
    bool ctrlKey (int keyCode, int more = 0) { return key (keyCode, juce::ModifierKeys::ctrlModifier | more); }

    std::string loops (int lane)
    {
        juce::StringArray cells;

        for (int b = 0; b < model().getNumBars(); ++b)
            cells.add (juce::String (model().getLoopCell (b, lane)));

        return cells.joinIntoString (",").toStdString();
    }

    std::string samples (int lane)
    {
        juce::StringArray cells;

        for (int b = 0; b < model().getNumBars(); ++b)
            cells.add (juce::String ((int) model().getSampleItem (b, lane).getProperty (ids::i, 0)));

        return cells.joinIntoString (",").toStdString();
    }

    std::string timelineJson() { return testSupport::toJson (model().getTimeline()); }

    std::string clipboardJson()
    {
        juce::Array<juce::var> entries;

        for (const auto& entry : context().timelineClipboard)
            entries.add (entry);

        return testSupport::toJson (juce::var (entries));
    }

    int undoDepth() { return (int) context().history.getUndoStack().size(); }
    int redoDepth() { return (int) context().history.getRedoStack().size(); }

    std::string selection()
    {
        juce::StringArray parts;

        for (const auto& clip : lanes().selection().clips())
            parts.add (juce::String (clip.startBar) + ":" + juce::String (clip.lane));

        return parts.joinIntoString (" ").toStdString();
    }

    TsAudioProcessor processor;
    std::unique_ptr<PanelWindow> window;
};
} // namespace timelinePanelRig
