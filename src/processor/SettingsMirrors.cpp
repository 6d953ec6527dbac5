/*
 * Copies project settings from a ValueTree into fields of the Context, so that code reading them
 * needs neither the tree nor a conversion from var. A full copy walks a fixed list of keys and
 * sends each through the same single-property function that also serves individual changes. Values
 * are converted on the way in, with zero standing in for a number that cannot be read.
 */
#include "processor/SettingsMirrors.h"

#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"

namespace
{
namespace ids = projectIdentifiers;

// The reader reports success separately from the value, so a failed read gives 0 whatever it left
// in result.
int toInt (const juce::var& value)
{
    int result = 0;
    return VarReader::toInt (value, result) ? result : 0;
}

double toDouble (const juce::var& value)
{
    double result = 0.0;
    return VarReader::toDouble (value, result) ? result : 0.0;
}
} // namespace

SettingsMirrors::SettingsMirrors (Context& c) noexcept
    : context (c)
{
}

// The fields are stored one after another, not as one unit: a reader on another thread may meet a
// new timelineStart beside an old timelineEnd. The result of store is ignored, so a key listed
// here without a branch there would be passed over silently; a new mirror needs both.
void SettingsMirrors::copyAll (const juce::ValueTree& settings)
{
    for (const auto& key : { ids::panelType, ids::sampleOverallVol, ids::blockControllerInput, ids::timeSigNumerator,
                             ids::timeSigDenominator, ids::bpm, ids::latencyCom, ids::strictMode, ids::pageNo,
                             ids::timelineEndActive, ids::timelineEnd, ids::timelineLoop, ids::timelineActive,
                             ids::timelineStartActive, ids::timelineStart, ids::timelineTempStartActive,
                             ids::timelineTempStart })
        store (settings, key);
}

// Returns true when property has a mirror, which is then updated, and false with nothing changed
// otherwise, so a caller may pass in whichever property has changed.
bool SettingsMirrors::store (const juce::ValueTree& tree, const juce::Identifier& property)
{
    // Held by reference to avoid copying the var; it is used up before the function returns, while
    // the tree still holds it.
    const auto& value = tree.getProperty (property);
    const auto order = std::memory_order_seq_cst;

    // The volume branch hands over the whole tree instead of value, leaving the reading rules to
    // ProjectSettingsKeys. Tempo and timelineTempStart are kept as doubles, unlike the
    // whole-number timelineStart and timelineEnd.
    if (property == ids::panelType)                 context.panelType.store (toInt (value), order);
    else if (property == ids::sampleOverallVol) context.sampleOverallVol.store (static_cast<float> (ProjectSettingsKeys::readSampleOverallVol (tree)), order);
    else if (property == ids::blockControllerInput) context.blockControllerInput.store (VarReader::toFlag (value), order);
    else if (property == ids::timeSigNumerator)     context.timeSigNumerator.store (toInt (value), order);
    else if (property == ids::timeSigDenominator)   context.timeSigDenominator.store (toInt (value), order);
    else if (property == ids::bpm)                  context.bpm.store (toDouble (value), order);
    else if (property == ids::latencyCom)           context.latencyCom.store (VarReader::toFlag (value), order);
    else if (property == ids::strictMode)           context.strictMode.store (VarReader::toFlag (value), order);
    else if (property == ids::pageNo)               context.pageNo.store (toInt (value), order);
    else if (property == ids::timelineEndActive)    context.timelineEndActive.store (VarReader::toFlag (value), order);
    else if (property == ids::timelineEnd)          context.timelineEnd.store (toInt (value), order);
    else if (property == ids::timelineLoop)         context.timelineLoop.store (VarReader::toFlag (value), order);
    else if (property == ids::timelineActive)       context.timelineActive.store (VarReader::toFlag (value), order);
    else if (property == ids::timelineStartActive)  context.timelineStartActive.store (VarReader::toFlag (value), order);
    else if (property == ids::timelineStart)        context.timelineStart.store (toInt (value), order);
    else if (property == ids::timelineTempStartActive) context.timelineTempStartActive.store (VarReader::toFlag (value), order);
    else if (property == ids::timelineTempStart)    context.timelineTempStart.store (toDouble (value), order);
    else return false;

    return true;
}
