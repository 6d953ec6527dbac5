/*
 * Judges file names by their ending and fills a format manager with the readers. The three name
 * queries share one case-folding suffix match over loadableExtensions, and the chooser's pattern
 * list is built from that same array. Registration goes through a check by format name, so
 * repeated calls add nothing, and its order matters because the manager offers a stream to the
 * formats in turn.
 */
#include "engine/samples/AudioFormats.h"

#include "engine/samples/AiffFileFormat.h"
#include "engine/samples/CafAudioFormat.h"
#include "engine/samples/FlacFileFormat.h"
#include "engine/samples/Mp3AudioFormat.h"
#include "engine/samples/OggVorbisFileFormat.h"
#include "engine/samples/WavFileFormat.h"

#include <memory>

namespace
{
bool knowsFormat (const juce::AudioFormatManager& manager, const juce::String& name)
{
    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
        if (manager.getKnownFormat (i)->getFormatName() == name)
            return true;

    return false;
}

// Takes ownership: the manager owns a format that is added, and one whose name is already known is
// destroyed on return.
void registerIfNew (juce::AudioFormatManager& manager, std::unique_ptr<juce::AudioFormat> format, bool makeDefault)
{
    // JUCE asserts on a format registered twice; skip it instead.
    if (! knowsFormat (manager, format->getFormatName()))
        manager.registerFormat (format.release(), makeDefault);
}
} // namespace

bool AudioFormats::hasLoadableExtension (const juce::String& path)
{
    return ! loadableExtensionOf (path.toRawUTF8()).empty();
}

bool AudioFormats::nameHasLoadableExtension (const char* name) noexcept
{
    // The name must be non-null and end in a zero byte, since its length is found by scanning.
    return ! loadableExtensionOf (name).empty();
}

std::string_view AudioFormats::loadableExtensionOf (std::string_view name) noexcept
{
    const auto endsWith = [name] (std::string_view lowerSuffix) noexcept {
        if (lowerSuffix.size() > name.size())
            return false;

        // The size check above keeps this subtraction from wrapping.
        const auto tail = name.substr (name.size() - lowerSuffix.size());

        for (size_t i = 0; i < lowerSuffix.size(); ++i)
        {
            auto c = tail[i];

            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');

            if (c != lowerSuffix[i])
                return false;
        }

        return true;
    };

    // At most one entry can match: for "Kick.AIFF", ".aif" is compared with "AIFF" and fails at
    // its dot, then ".aiff" matches. The view returned points into the static array, not into
    // name.
    for (const auto extension : loadableExtensions)
        if (endsWith (extension))
            return extension;

    return {};
}

juce::String AudioFormats::loadablePatterns()
{
    juce::StringArray patterns;

    for (const auto extension : loadableExtensions)
        patterns.add ("*" + juce::String (extension.data(), extension.size()));

    return patterns.joinIntoString (";");
}

void AudioFormats::registerAll (juce::AudioFormatManager& manager)
{
    registerIfNew (manager, std::make_unique<WavFileFormat>(), manager.getDefaultFormat() == nullptr);
    registerIfNew (manager, std::make_unique<AiffFileFormat>(), false);
    registerIfNew (manager, std::make_unique<FlacFileFormat>(), false);
    registerIfNew (manager, std::make_unique<OggVorbisFileFormat>(), false);
    registerIfNew (manager, std::make_unique<CafAudioFormat>(), false);

    // Last: libmpg123 finds a frame sync in almost any bytes, so a stream is
    // offered to every stricter format before it.
    registerIfNew (manager, std::make_unique<Mp3AudioFormat>(), false);
}
