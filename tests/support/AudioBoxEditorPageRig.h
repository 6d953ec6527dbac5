#pragma once

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/components/Knob.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace testSupport
{
/** A processor prepared at 48 kHz, playing pad presses as the controller
    panel does, with an audio box editor (sample or loop) sized as the host
    sizes it, a folder of the test's own and counts of the spinners shown
    and hidden. Boxes go in with put(); open() hands one to the editor. A
    test's own rig derives from it, sets up its processor, then calls
    prepare() and attach().
*/
template <typename Editor>
class AudioBoxEditorPageRig
{
public:
    explicit AudioBoxEditorPageRig (const juce::String& folderName) : folder (folderName) {}

    ~AudioBoxEditorPageRig()
    {
        editor.reset();
        waitForLoader();

        if (modalId >= 0)
            context().modalEvents.unsubscribe (modalId);

        processor.releaseResources();
    }

    AudioBoxEditorPageRig (const AudioBoxEditorPageRig&) = delete;
    AudioBoxEditorPageRig& operator= (const AudioBoxEditorPageRig&) = delete;

    Context& context() { return processor.getContext(); }
    SampleLoader& loader() { return processor.getSampleLoader(); }
    Editor& e() { return *editor; }
    juce::var& box (int id) { return context().getBoxData (id); }

    /** A file under this test's own folder. */
    juce::File file (const juce::String& name) const { return folder.folder.getChildFile (name); }

    /** Puts the box (JSON text) at box id; "filePath" is set to path when given.
        A box without "id" gets its box id, as every box the program makes has
        (the loader puts a box's audio into the slot of its "id").
    */
    juce::var& put (int id, const juce::String& json, const juce::String& path = {})
    {
        auto object = parseJson (json.toRawUTF8());

        if (! object.hasProperty (projectIdentifiers::id))
            object.getDynamicObject()->setProperty (projectIdentifiers::id, id);

        if (path.isNotEmpty())
            object.getDynamicObject()->setProperty (projectIdentifiers::filePath, path);

        auto* pages = context().projectData[projectIdentifiers::pages].getArray();
        pages->getReference ((id - 1) / 64).getArray()->set ((id - 1) % 64, object);
        return box (id);
    }

    /** The editor shows box id (its page becomes the shown one). */
    void open (int id)
    {
        context().settings.setProperty (projectIdentifiers::pageNo, (id - 1) / 64, nullptr);
        editor->setBox (box (id), (id - 1) % 64);
    }

    /** Opens box id and waits until the load it started has ended and the
        thumbnail has read a file it shows.
    */
    bool openAndWait (int id)
    {
        open (id);
        return waitIdle();
    }

    bool waitForLoader()
    {
        return runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); },
                                    rigTimeoutMs);
    }

    /** The loader idle, the editor's job over and its thumbnail read when it has a file. */
    bool waitIdle()
    {
        return runMessageLoopUntil (
            [this] {
            const auto fileShown = editor->resolvedPath.isEmpty()
                                || ! juce::File (editor->resolvedPath).existsAsFile() || editor->waveform.isReady();
            return ! loader().isBusy() && ! editor->reloading && fileShown;
            },
            rigTimeoutMs);
    }

    void runBlocks (int blocks)
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), preparedBlockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    juce::Image render() { return renderComponent (*editor); }

    /** Clicks a switchable knob's lamp, as a person does to turn it on or off. */
    static void clickLamp (zet::Knob& knob)
    {
        knob.updateStyle (true);
        const auto lamp = knob.getGeometry().lamp.getCentre();
        MouseDriver mouse (knob);
        mouse.move (lamp);
        mouse.click (lamp);
    }

    /** A click in the middle of a button. */
    static void click (juce::Component& button)
    {
        MouseDriver mouse (button);
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        mouse.enter (centre);
        mouse.click (centre);
    }

    TsAudioProcessor processor;
    ScopedTempFolder folder;
    std::unique_ptr<Editor> editor;
    juce::StringArray spinners;
    int hides = 0;
    int modalId = -1;

protected:
    /** Prepares the processor in blocks of blockSize with the controller panel
        and an empty project of pages, showing page 0.
    */
    void prepare (int blockSize)
    {
        preparedBlockSize = blockSize;
        processor.setRateAndBufferSizeDetails (preparedRate, blockSize);
        processor.prepareToPlay (preparedRate, blockSize);
        processor.settings->setProperty (projectIdentifiers::launchpadType, 3, nullptr);
        processor.settings->setProperty (projectIdentifiers::panelType, 1, nullptr);
        context().projectData = makePagesProject();
        context().settings.setProperty (projectIdentifiers::pageNo, 0, nullptr);
    }

    /** The spinner counts and the editor, width wide and as high as the host makes it. */
    void attach (int width)
    {
        modalId = context().modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                spinners.add (payload[projectIdentifiers::title].toString());
            else if (type == ModalTypes::HideSpinner)
                ++hides;
        });

        editor = std::make_unique<Editor> (processor);

        // The host gives its editors (0, 10, W, H - 50) of its 460 x 677.
        editor->setBounds (0, 0, width, 627);
    }

private:
    static constexpr double preparedRate = 48000.0;
    // A hang limit: a load with its thumbnail takes up to five seconds in the
    // sanitizer tree on two busy cores.
    static constexpr int rigTimeoutMs = 120000;
    int preparedBlockSize = 0;
};

} // namespace testSupport
