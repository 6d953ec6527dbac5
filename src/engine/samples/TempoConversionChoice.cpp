/*
 * Compares tempos to pick the loop boxes a conversion would take. boxesToConvert checks the target
 * tempo once, then walks the box numbers in order and puts each box to needsConversion.
 */
#include "engine/samples/TempoConversionChoice.h"

#include "engine/samples/FileNameTempo.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <limits>

int TempoConversionChoice::projectTempo (const juce::ValueTree& settings) noexcept
{
    return VarReader::readInt (settings, projectIdentifiers::bpm, 0, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max());
}

bool TempoConversionChoice::isConvertibleTempo (int tempo) noexcept
{
    return tempo >= FileNameTempo::minTempo && tempo <= FileNameTempo::maxTempo;
}

bool TempoConversionChoice::needsConversion (const juce::var& box, int tempo)
{
    const auto boxTempo = BoxKeys::getBpm (box);
    return BoxKeys::getType (box) == BoxType::loop && boxTempo != 0 && boxTempo != tempo
        && BoxKeys::getFilePath (box).isNotEmpty();
}

juce::Array<int> TempoConversionChoice::boxesToConvert (const juce::var& projectData, int tempo)
{
    juce::Array<int> boxIds;

    // needsConversion does not check its target: asked with 0, it would take a loop box at 120
    // that has a file. The range test therefore has to come before the walk.
    if (! isConvertibleTempo (tempo))
        return boxIds;

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
        if (needsConversion (BoxAddress::findBox (projectData, id), tempo))
            boxIds.add (id);

    return boxIds;
}
