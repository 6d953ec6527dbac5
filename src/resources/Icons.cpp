/*
 * Turns the icon table's encoded outlines into paths once and hands out copies by number. The
 * first object built runs the parsing inside a function-local static; later objects only take
 * another reference to the same read-only vector. Drawing goes through the fitted copy and that
 * through the range-checked lookup, so a number outside the table ends at entry 0, which means the
 * table must have at least one entry.
 */
#include "resources/Icons.h"

#include "resources/IconTable.h"

namespace zet
{
namespace
{
std::shared_ptr<const std::vector<juce::Path>> parsedTable()
{
    // Parsed once: the media explorer makes one object per file row.
    static const auto parsed = []
    {
        auto table = std::make_shared<std::vector<juce::Path>>();
        table->reserve (iconTable.size());

        for (const auto& entry : iconTable)
        {
            juce::Path path;

            // An entry without data still adds an empty path, so positions in the vector stay
            // equal to icon numbers.
            if (entry.pathDataSize > 0)
                path.loadPathFromData (entry.pathData, (size_t) entry.pathDataSize);

            table->push_back (path);
        }

        return std::shared_ptr<const std::vector<juce::Path>> (std::move (table));
    }();

    return parsed;
}
} // namespace

Icons::Icons() : paths (parsedTable())
{
}

Icons& Icons::getInstance()
{
    static Icons instance;
    return instance;
}

const juce::Path& Icons::pathAt (int index) const noexcept
{
    // Compared as unsigned: a negative number is out of range too.
    return (size_t) (juce::int64) index < paths->size() ? (*paths)[(size_t) index] : paths->front();
}

juce::Path Icons::getIcon (int index) const
{
    return pathAt (index);
}

juce::Path Icons::getIconFitted (int index, float x, float y, float w, float h) const
{
    auto path = pathAt (index);

    if (index < 0 || (size_t) index >= paths->size())
        return path;

    path.applyTransform (path.getTransformToScaleToFit (x, y, w, h, true, juce::Justification::centred));
    return path;
}

void Icons::drawIcon (juce::Graphics& g, int index, float x, float y, float w, float h) const
{
    if (g.getClipBounds().isEmpty())
        return;

    const auto path = getIconFitted (index, x, y, w, h);

    if (! path.isEmpty())
        g.fillPath (path);
}
} // namespace zet
