#pragma once

#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"

#include <memory>

namespace bench
{
/** A processor prepared at 48 kHz whose box 1 is the given box, and an
    audio box editor (sample or loop) sized as the host sizes it. A bench's
    own rig derives from it, calls loadBox(), sets what else its editor
    needs, then attach().
*/
template <typename Editor>
struct AudioBoxEditorBenchRig
{
    explicit AudioBoxEditorBenchRig (int blockSize)
    {
        processor.setPlayConfigDetails (0, 2, preparedRate, blockSize);
        processor.prepareToPlay (preparedRate, blockSize);
    }

    ~AudioBoxEditorBenchRig()
    {
        editor.reset();
        settle();
    }

    AudioBoxEditorBenchRig (const AudioBoxEditorBenchRig&) = delete;
    AudioBoxEditorBenchRig& operator= (const AudioBoxEditorBenchRig&) = delete;

    Context& context() { return processor.getContext(); }
    SampleLoader& loader() { return processor.getSampleLoader(); }

    bool settle()
    {
        return testSupport::runMessageLoopUntil (
            [this] { return ! loader().isBusy() && (editor == nullptr || ! editor->reloading); }, 600000);
    }

    /** Box 1 without slot, its audio and cache files gone: the next load converts again. */
    void forget()
    {
        settle();

        {
            const juce::ScopedLock lock (context().slotLock);
            context().removeSlot (1);
        }

        context().releaseUnusedBuffers();

        for (const auto& cached : juce::File (context().appSettings.cacheFolder).findChildFiles (juce::File::findFiles, false, "*.wav"))
            cached.deleteFile();
    }

    /** Whether box 1's slot plays a fresh conversion (not a cache file). */
    bool convertedAfresh()
    {
        const juce::ScopedLock lock (context().slotLock);
        const auto* record = processor.samplePlayer.findSampleRecordById (1);
        return record != nullptr && ! record->fromCache;
    }

    TsAudioProcessor processor;
    juce::var box;
    std::unique_ptr<Editor> editor;

protected:
    /** Box 1 of page 0 becomes boxData, page 0 the shown one. */
    void loadBox (const juce::var& boxData)
    {
        box = boxData;
        auto project = testSupport::makePagesProject();
        project[projectIdentifiers::pages].getArray()->getReference (0).getArray()->set (0, box);
        context().projectData = project;
        context().settings.setProperty (projectIdentifiers::pageNo, 0, nullptr);
    }

    void attach()
    {
        editor = std::make_unique<Editor> (processor);
        editor->setBounds (0, 0, 460, 627);
    }

private:
    static constexpr double preparedRate = 48000.0;
};
} // namespace bench
