// A project's settings arrive as the text of its document's attributes and
// are limited when applied. Input: one line of text per project key, in the
// saved order; a missing line leaves its key absent.
#include "FuzzHarness.h"

#include "processor/ProjectDocument.h"

#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
bool within (double value, double minimum, double maximum)
{
    return std::isfinite (value) && value >= minimum && value <= maximum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto keys = ProjectSettingsKeys::projectKeyIdentifiers();

    // The document's text reaches the settings as strict UTF-8 only.
    const auto text = Utf8Text::stringFromData (data, size);
    const auto lines = juce::StringArray::fromLines (text);

    juce::ValueTree settings ("settings");

    for (int i = 0; i < lines.size() && i < (int) keys.size(); ++i)
        settings.setProperty (keys[(size_t) i], lines[i], nullptr);

    ProjectDocument::sanitiseSettings (settings);

    // The ranges the players index and divide with.
    using Keys = ProjectSettingsKeys;
    const auto volume = Keys::readSampleOverallVol (settings);

    if (! within (Keys::readPageNo (settings), 0, Keys::numPages - 1) || ! (Keys::readBpm (settings) > 0.0)
        || ! std::isfinite (Keys::readBpm (settings)) || Keys::readTimeSigNumerator (settings) < 1
        || Keys::readTimeSigDenominator (settings) < 1 || Keys::readMinTimelineLen (settings) < 1
        || Keys::readTimelineStart (settings) < 0 || Keys::readTimelineEnd (settings) < 0
        || ! within (volume, 0, Keys::maxSampleOverallVol))
        std::abort();

    // What would be saved again is the volume that plays.
    if (settings.hasProperty (projectIdentifiers::sampleOverallVol)
        && VarReader::toNumber (settings.getProperty (projectIdentifiers::sampleOverallVol)) != std::optional<double> (volume))
        std::abort();

    return 0;
}
