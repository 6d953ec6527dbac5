// Opening a project archive without the interface: the ZIP entry (inflated
// within its cap), the signature, the document's one element and its project
// data, then the values brought into range as the processor applies them.
// Input: the archive file's bytes.
#include "FuzzHarness.h"

#include "model/BoxKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/ProjectArchive.h"
#include "processor/ProjectDocument.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace
{
namespace ids = projectIdentifiers;

/** A key that is present converts to an integer within [minimum, maximum]. */
void checkRange (const juce::var& box, const juce::Identifier& key, juce::int64 minimum, juce::int64 maximum)
{
    if (const auto* value = VarReader::find (box, key))
    {
        const auto number = VarReader::toInteger (*value);

        if (! number.has_value() || *number < minimum || *number > maximum)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::TemporaryFile temporary (".krv");

    if (! temporary.getFile().replaceWithData (data, size))
        return 0;

    auto text = ProjectArchive::readProjectEntry (temporary.getFile());

    if (! text.has_value())
        return 0;

    if (text->getNumBytesAsUTF8() > (size_t) ProjectArchive::maxEntryBytes)
        std::abort();

    // A signature that does not match only makes the program ask; the
    // document is read either way, so any key will do here.
    juce::ignoreUnused (ProjectArchive::verifyProjectSignature ("fuzz", *text));
    stripProjectTrailer (*text);

    auto parsed = ProjectDocument::parse (*text);

    if (! parsed.has_value())
        return 0;

    auto settings = parsed->attributes.createCopy();
    ProjectDocument::sanitiseSettings (settings);

    if (settings.hasProperty (ids::pageNo))
        if (const auto page = VarReader::toInteger (settings.getProperty (ids::pageNo)); ! page.has_value() || *page < 0 || *page > 7)
            std::abort();

    if (! parsed->hasData)
        return 0;

    if (! ProjectDocument::isProjectData (parsed->data))
        std::abort();

    for (const auto& page : *parsed->data[ids::pages].getArray())
    {
        for (const auto& box : *page.getArray())
        {
            checkRange (box, ids::group, BoxKeys::minGroup, BoxKeys::maxGroup);
            checkRange (box, ids::color, 0, BoxKeys::maxColour);
            checkRange (box, ids::icon, 0, BoxKeys::maxIcon);
            checkRange (box, ids::out, 0, BoxKeys::maxOut);
            checkRange (box, ids::no, 0, BoxKeys::maxNote);
            checkRange (box, ids::length, 1, std::numeric_limits<int>::max());

            if (BoxKeys::getLength (box) < 1)
                std::abort();
        }
    }

    return 0;
}
