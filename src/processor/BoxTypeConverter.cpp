#include "processor/BoxTypeConverter.h"

#include "engine/samples/BoxTools.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

namespace ids = projectIdentifiers;

namespace boxTypeConverter
{
namespace
{
constexpr int sampleType = static_cast<int> (BoxType::sample);
constexpr int loopType = static_cast<int> (BoxType::loop);

/** Holds Context::loaderBusy up, so that no other thread releases the
    scratch slot's fresh buffer before the slot that names it exists.
*/
class ScopedSampleWork
{
public:
    explicit ScopedSampleWork (Context& contextToHold) : held (contextToHold) { ++held.loaderBusy; }
    ~ScopedSampleWork() { --held.loaderBusy; }

private:
    Context& held;

    JUCE_DECLARE_NON_COPYABLE (ScopedSampleWork)
};

/** The ratio a box's audio plays at, as the loader reads it: 1 without a usable "tempoRatio". */
double effectiveTempoRatio (const juce::var& box) noexcept
{
    return BoxKeys::getTempoRatio (box).value_or (1.0);
}
} // namespace
} // namespace boxTypeConverter

BoxTypeConverter::BoxTypeConverter (TsAudioProcessor& processorToUse, BoxTools& tools)
    : processor (processorToUse),
      context (processorToUse.getContext()),
      loader (processorToUse.getSampleLoader()),
      boxTools (tools)
{
}

std::optional<BoxAlgorithms::LoopAnalysis> BoxTypeConverter::analyseForLoop (const juce::String& path, juce::String& refusal)
{
    SampleFile file;

    {
        const boxTypeConverter::ScopedSampleWork work (context);
        file = loader.assignFile (path, Context::previewSlotId);

        const juce::ScopedLock lock (context.slotLock);
        context.removeSlot (Context::previewSlotId);
    }

    // The scratch slot's audio is no box's: let it go now rather than at the next project load.
    context.releaseUnusedBuffers();

    if (file.hasError)
    {
        refusal = file.errorMessage;
        return std::nullopt;
    }

    BoxAlgorithms::LoopAnalysis analysis;
    analysis.length = file.length;
    analysis.loop = file.loop;
    analysis.group = file.group;
    analysis.fileTempo = file.obpm;

    // changeKind would write only "type" for these; the box must rather stay as it was.
    if (analysis.fileTempo <= 0 || analysis.length < 1 || analysis.group < BoxKeys::minGroup
        || analysis.group > BoxKeys::maxGroup)
        return std::nullopt;

    return analysis;
}

int BoxTypeConverter::convertBoxType (int boxId, int newType)
{
    juce::String refusal;
    return convertBoxType (boxId, newType, refusal);
}

int BoxTypeConverter::convertBoxType (int boxId, int newType, juce::String& refusal)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    using boxTypeConverter::loopType;
    using boxTypeConverter::sampleType;

    if (! BoxAddress::isValidBoxId (boxId) || (newType != sampleType && newType != loopType))
        return notConverted;

    // A copy of the var shares the box object, so writes through it reach the project.
    const auto box = boxTools.getBoxVar (boxId);

    if (! VarReader::hasProperty (box, ids::type))
        return notConverted;

    const auto currentType = static_cast<int> (BoxKeys::getType (box));

    if (currentType != sampleType && currentType != loopType)
        return notConverted;

    if (currentType == newType)
        return converted;

    processor.samplePlayer.stopSlot (boxId);

    if (newType == sampleType)
        return BoxAlgorithms::changeKind (box, BoxType::sample, std::nullopt) ? converted : notConverted;

    const auto path = boxTools.toAbsolutePath (BoxKeys::getFilePath (box));

    if (path.isEmpty())
        return notConverted;

    // The box is written only once its file is known to load: a failure leaves it a sample.
    const auto analysis = analyseForLoop (path, refusal);

    if (! analysis.has_value())
        return notConverted;

    const auto ratioBefore = boxTypeConverter::effectiveTempoRatio (box);

    if (! BoxAlgorithms::changeKind (box, BoxType::loop, analysis))
        return notConverted;

    // A ratio that had to change (rounding "bpm", or its 40 to 200 limit)
    // means the audio in the slot no longer matches the keys.
    return boxTypeConverter::effectiveTempoRatio (box) != ratioBefore ? convertedAdjusted : converted;
}
