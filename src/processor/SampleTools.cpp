/*
 * Gives its owner one entry point for getting audio into boxes and turning boxes between sample
 * and loop, passing each call to the part that does the job. File choices and the selection's
 * reload share one hand-over queue to the loader, while a single-file load goes straight to it.
 * The background conversion takes a detour: its worker calls back into this object, which picks
 * the pass to run.
 */
#include "processor/SampleTools.h"

#include "engine/samples/SampleLoader.h"
#include "processor/TsAudioProcessor.h"

// The initialisers follow the declaration order in the header, because later parts keep what
// earlier ones provide: choosers and selection both get loaderHandOver, and selection and pass
// both work through boxTools. The stop check given to pass names conversion before that member is
// built, which holds only because the lambda is not run until a pass is under way. Both lambdas
// capture this, so the object must stay at one address.
SampleTools::SampleTools (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory)
    : loader (processor.getSampleLoader()),
      boxTools (processor.getContext()),
      loaderHandOver (loader),
      choosers (processor, loaderHandOver, std::move (chooserFactory)),
      slotAudio (processor.getContext()),
      typeConverter (processor, boxTools),
      selection (processor, boxTools, typeConverter, loaderHandOver),
      pass (processor.getContext(), loader, boxTools, slotAudio, [this] { return conversion.isStopRequested(); }),
      conversion (processor.getContext(), [this] (juce::Array<int> boxIds) { runConversion (std::move (boxIds)); })
{
}

// The parts go in reverse order: the conversion's worker is joined first,
// then a selection's "Loop" is dropped, then the choosers close. No queued
// step runs in between, as all of this happens on the message thread.
SampleTools::~SampleTools() = default;

//==============================================================================
void SampleTools::openSampleFile (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    choosers.openSampleFile (boxNumber, std::move (onLoaded));
}

void SampleTools::openSampleDirectory (int boxNumber, std::function<void (SampleFile, juce::Array<int>)> onLoaded)
{
    choosers.openSampleDirectory (boxNumber, std::move (onLoaded));
}

void SampleTools::openLoopFile (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    choosers.openLoopFile (boxNumber, std::move (onLoaded));
}

void SampleTools::openLoopDirectory (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    choosers.openLoopDirectory (boxNumber, std::move (onLoaded));
}

UnreadableNames SampleTools::takeUnreadableChoices()
{
    return choosers.takeUnreadableChoices();
}

juce::StringArray SampleTools::takeSkippedNames()
{
    return choosers.takeSkippedNames();
}

juce::String SampleTools::getBrowseFolder()
{
    return choosers.getBrowseFolder();
}

void SampleTools::storeBrowseFolder (const juce::File& file)
{
    choosers.storeBrowseFolder (file);
}

void SampleTools::storeBrowseFolderOfFirst (const juce::Array<juce::File>& files)
{
    choosers.storeBrowseFolderOfFirst (files);
}

// Does its work before returning and does not go through loaderHandOver, so it neither waits for
// the loader to be idle nor is put off until later.
SampleFile SampleTools::loadIntoBox (const juce::File& file, int boxId)
{
    return loader.assignFile (file.getFullPathName(), boxId);
}

void SampleTools::handOver (std::function<void()> start)
{
    loaderHandOver.handOver (std::move (start));
}

//==============================================================================
void SampleTools::autoConvertToLoopsAsync (juce::Array<int> boxIds, std::function<void()> onDone)
{
    conversion.start (std::move (boxIds), std::move (onDone));
}

// Called through the lambda given to conversion. conversionPass is read here without a lock, hence
// the rule that it is set only while no conversion runs.
void SampleTools::runConversion (juce::Array<int> boxIds)
{
    if (conversionPass != nullptr)
        conversionPass (std::move (boxIds));
    else
        pass.classifySampleFiles (std::move (boxIds));
}

// Goes to the real pass even when conversionPass is set, and does not start the worker.
void SampleTools::classifySampleFiles (juce::Array<int> boxIds)
{
    pass.classifySampleFiles (std::move (boxIds));
}

bool SampleTools::classifyBox (int boxId)
{
    return pass.classifyBox (boxId);
}

void SampleTools::computeEnvelope (int boxId, SampleEnvelope& out)
{
    slotAudio.computeEnvelope (boxId, out);
}

//==============================================================================
int SampleTools::convertBoxType (int boxId, int newType, juce::String& refusal)
{
    return typeConverter.convertBoxType (boxId, newType, refusal);
}

bool SampleTools::convertSelectionToSamples()
{
    return selection.convertSelectionToSamples();
}

// Runs apart from the worker behind autoConvertToLoopsAsync, so isBusy() does not report it;
// isConvertingSelection() does.
bool SampleTools::convertSelectionToLoops (std::function<void()> onDone)
{
    return selection.convertSelectionToLoops (std::move (onDone));
}
