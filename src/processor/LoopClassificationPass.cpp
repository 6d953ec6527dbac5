/*
 * Decides which listed sample boxes are loops and converts them, in three rounds over the same
 * ids: classify and convert, reload what stayed a sample, then fit loops to the project tempo. The
 * rounds communicate through the box copies cached for the pass: a conversion changes the copy's
 * type, which takes the box out of the second round and into the third. Each change is made on a
 * copy and handed to the loader together with a snapshot from before it. A stop request ends the
 * pass between boxes and leaves finished conversions as they are.
 */
#include "processor/LoopClassificationPass.h"

#include "engine/samples/BoxTools.h"
#include "engine/samples/SampleClassifier.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/BoxSlotAudio.h"

#include <cmath>
#include <limits>

namespace ids = projectIdentifiers;

namespace loopClassificationPass
{
namespace
{
/** Whole bars within this fraction let a name tempo make a loop without analysis. */
constexpr double nameTempoTolerance = 0.0003;

/** Any positive "bpm" setting is read; where a tempo is used its own range applies. */
constexpr int maxTempoSetting = std::numeric_limits<int>::max();

/** The "type" its loaded file's own metadata gives a box: "sample", "loop",
    another text, or empty when there is none.
*/
juce::String metadataType (const juce::String& metadataJson)
{
    return VarReader::readText (BoxTools::parseMetadataJson (metadataJson), ids::type, {});
}
} // namespace
} // namespace loopClassificationPass

//==============================================================================
LoopClassificationPass::LoopClassificationPass (Context& contextToUse, SampleLoader& loaderToUse, BoxTools& tools,
                                                const BoxSlotAudio& slotAudioToUse, std::function<bool()> stopTest)
    : context (contextToUse),
      loader (loaderToUse),
      boxTools (tools),
      analyser (tools.analyser),
      slotAudio (slotAudioToUse),
      shouldStop (std::move (stopTest))
{
}

// Callers pick absent to suit their use: the file name analysis gets the default tempo as a hint,
// while the tempo round passes 0, which lies below the accepted range and so means that no tempo
// is set.
int LoopClassificationPass::projectTempo (int absent) const
{
    return VarReader::readInt (context.settings, ids::bpm, absent, 1, loopClassificationPass::maxTempoSetting);
}

juce::var LoopClassificationPass::findLiveBox (int boxId)
{
    // The message thread may replace the project data meanwhile; it swaps it under this lock.
    const juce::ScopedLock lock (context.timelineLock);
    return boxTools.getBoxVar (boxId);
}

juce::var LoopClassificationPass::lookUpBox (int boxId)
{
    // A copy: the boxes themselves are written on the message thread only, and
    // a pass reads what it wrote before that has happened.
    if (passRunning && passCopies.contains (boxId))
        return passCopies[boxId];

    // During a pass the same object is stored and returned, so writes through the returned var
    // show up in later lookups of that id. Outside a pass each call gives a fresh clone.
    auto copy = findLiveBox (boxId).clone();

    if (passRunning)
        passCopies.set (boxId, copy);

    return copy;
}

bool LoopClassificationPass::classifyBox (int boxId)
{
    const auto tempoHint = projectTempo (FileNameAnalyser::defaultTempo);
    const auto box = lookUpBox (boxId);

    if (BoxKeys::getType (box) != BoxType::sample)
        return false;

    const auto path = boxTools.toAbsolutePath (BoxKeys::getFilePath (box));

    if (path.isEmpty())
        return false;

    const auto info = analyser.analyse (path, tempoHint);
    // Must come before the envelope, which is computed from the box's slot and not from the path.
    const auto file = loader.assignFile (path, boxId);

    if (file.hasError)
        return false;

    SampleEnvelope envelope;
    slotAudio.computeEnvelope (boxId, envelope);

    const auto loop = SampleClassifier::isLoopByAnalysis (file.duration, envelope, info, file.bpm, path, file.fileTempo);

    // Loops recognised earlier by metadata, database record or name do not pass through here and
    // are not in this list.
    if (loop)
        loopBoxIds.add (boxId);

    return loop;
}

void LoopClassificationPass::convertToLoop (int boxId, const juce::String& path)
{
    // A file that fails to load here still becomes a loop box, marked with "error".
    const auto file = loader.assignFile (path, boxId);
    const auto box = lookUpBox (boxId);
    // box shares its object with the pass's cache and is about to be written, so the old state has
    // to be cloned first.
    const auto before = box.clone();
    boxTools.writeSampleToBox (box, file, static_cast<int> (BoxType::loop), true);
    loader.handOverBoxChanges (before, box, findLiveBox (boxId));
}

bool LoopClassificationPass::forEachSampleBox (const juce::Array<int>& boxIds,
                                               const std::function<void (int, const juce::String&)>& visit)
{
    for (auto id : boxIds)
    {
        if (shouldStop())
            return false;

        // The type is read afresh in each round, because visit may have turned the box into a loop
        // during an earlier one.
        const auto box = lookUpBox (id);

        if (BoxKeys::getType (box) != BoxType::sample)
            continue;

        const auto path = boxTools.toAbsolutePath (BoxKeys::getFilePath (box));

        if (path.isNotEmpty())
            visit (id, path);
    }

    return true;
}

void LoopClassificationPass::classifySampleFiles (juce::Array<int> boxIds)
{
    // Copies live for one pass: the next one reads the boxes afresh.
    passCopies.clear();
    passRunning = true;

    // Ends the pass on every way out, including the early returns and an exception, so that later
    // lookups do not get stale copies.
    const struct PassEnd
    {
        LoopClassificationPass& pass;
        ~PassEnd()
        {
            pass.passRunning = false;
            pass.passCopies.clear();
        }
    } passEnd { *this };

    loopBoxIds.clearQuick();
    const auto tempoHint = projectTempo (FileNameAnalyser::defaultTempo);

    if (! forEachSampleBox (boxIds, [this, tempoHint] (int id, const juce::String& path) { classifyListedBox (id, path, tempoHint); }))
        return;

    // The boxes that stay samples get their file loaded into their slot again.
    if (! forEachSampleBox (boxIds, [this] (int id, const juce::String& path) { reloadUnlessMarkedSample (id, path); }))
        return;

    bringLoopsToProjectTempo (boxIds);
}

void LoopClassificationPass::classifyListedBox (int id, const juce::String& path, int tempoHint)
{
    using loopClassificationPass::metadataType;

    try
    {
        const auto type = metadataType (slotAudio.lookUp (id).metadataJson);

        if (type == "sample")
            return;

        if (type == "loop")
        {
            convertToLoop (id, path);
            return;
        }
    }
    catch (...)
    {
        // As if the file said nothing: the next tests decide.
    }

    SampleInfoCache::Entry record;

    // A parsed record settles the matter both ways: one that says "not a loop" leaves the box a
    // sample without further analysis.
    if (context.mediaDb.get (path, record) && record.data.parsed)
    {
        if (record.data.isLoop)
            convertToLoop (id, path);

        return;
    }

    const auto info = analyser.analyse (path, tempoHint);
    auto duration = 0.0;

    try
    {
        const auto audio = slotAudio.lookUp (id);

        // Without audio or a valid rate the duration stays 0, which rules out the whole-bar test
        // below.
        if (audio.present && audio.sampleRate > 0.0)
            duration = audio.frames / audio.sampleRate;
    }
    catch (...)
    {
        duration = 0.0;
    }

    if (info.tempo >= FileNameAnalyser::minTempo && info.tempo <= FileNameAnalyser::maxTempo && duration > 0.0)
    {
        // 240 / tempo is the length in seconds of a four-beat bar. At 120 bpm that is 2 s, so
        // 8.001 s gives 4.0005 bars, off by about 0.000125 and accepted; 8.01 s gives 4.005, off
        // by about 0.00125 and left to the next tests.
        const auto bars = duration / (240.0 / info.tempo);
        const auto whole = std::round (bars);

        // Audio shorter than half a bar rounds to 0 and is turned away by the first condition.
        if (whole >= 1.0 && std::abs (bars - whole) / bars <= loopClassificationPass::nameTempoTolerance)
        {
            convertToLoop (id, path);
            return;
        }
    }

    // The name test comes first because classifyBox loads the file and computes its envelope; when
    // the name decides, that work is skipped.
    if ((info.isLoop && info.tempo == 0 && duration >= SampleClassifier::minLoopSeconds) || classifyBox (id))
        convertToLoop (id, path);
}

void LoopClassificationPass::reloadUnlessMarkedSample (int id, const juce::String& path)
{
    auto saysSample = false;

    try
    {
        saysSample = loopClassificationPass::metadataType (slotAudio.lookUp (id).metadataJson) == "sample";
    }
    catch (...)
    {
    }

    // Metadata that could not be read counts as no "sample" mark, so the file is reloaded.
    if (! saysSample)
        loader.assignFile (path, id);
}

void LoopClassificationPass::bringLoopsToProjectTempo (const juce::Array<int>& boxIds)
{
    if (! VarReader::readBool (context.settings, ids::autoConvertTempo, true))
        return;

    const auto tempo = projectTempo (0);

    if (tempo <= 0)
        return;

    for (auto id : boxIds)
    {
        if (shouldStop())
            return;

        const auto box = lookUpBox (id);
        auto* object = box.getDynamicObject();
        const auto obpm = BoxKeys::getObpm (box);

        // Goes by the box's type and not by loopBoxIds, so listed boxes that were loops before the
        // pass are adjusted too. An obpm below 1 gives no usable ratio, and an equal one needs no
        // change.
        if (object == nullptr || BoxKeys::getType (box) != BoxType::loop || obpm < 1 || obpm == tempo)
            continue;

        // Taken before the two writes, so before and box differ in just these properties.
        const auto before = box.clone();
        // An obpm of 100 in a project at 125 gives 0.8; the cast keeps the division from being
        // done in integers.
        object->setProperty (ids::tempoRatio, (double) obpm / tempo);
        object->setProperty (ids::bpm, tempo);

        // Looked up once and used for both calls, so the changes and the load go to the same box.
        const auto target = findLiveBox (id);
        loader.handOverBoxChanges (before, box, target);
        loader.loadBoxInto (box, target);
    }
}
