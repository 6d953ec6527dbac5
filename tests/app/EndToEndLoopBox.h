#pragma once

#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

/** The loop box the end-to-end archives start from. */
namespace endToEndLoopBox
{
/** Box 1 becomes a looping four-bar loop of group 1 named name, playing
    fileName (a path relative to the archive) recorded at 120 BPM and
    converted for bpm by tempoRatio. False when the box is no object.
*/
inline bool make (TsAudioProcessor& processor, const juce::String& name, const juce::String& fileName, int bpm,
                  double tempoRatio)
{
    namespace ids = projectIdentifiers;
    auto* box = processor.context.getBoxData (1).getDynamicObject();

    if (box == nullptr)
        return false;

    box->setProperty (ids::type, static_cast<int> (BoxType::loop));
    box->setProperty (ids::id, 1);
    box->setProperty (ids::name, name);
    box->setProperty (ids::filePath, fileName);
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::pan, 0);
    box->setProperty (ids::color, 7);
    box->setProperty (ids::group, 1);
    box->setProperty (ids::loop, true);
    box->setProperty (ids::length, 4);
    box->setProperty (ids::obpm, 120);
    box->setProperty (ids::bpm, bpm);
    box->setProperty (ids::tempoRatio, tempoRatio);
    return true;
}
} // namespace endToEndLoopBox
