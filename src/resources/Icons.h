#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace zet
{
/** The icon table's outlines as paths, looked up by icon number (0 to 325),
    fitted into rectangles and filled.

    Every object holds the whole table; the table is parsed once per process
    and the objects share the parsed paths, which never change, so any thread
    may read them. An icon number outside the table gives entry 0, the empty
    "Blank" path.
*/
struct Icons
{
    /** Shares the parsed table (parsing it on first use). Any thread. */
    Icons();

    /** The process-wide instance, built on first use. Any thread. */
    static Icons& getInstance();

    /** A copy of the icon's path; entry 0 (empty) for a number outside the table. */
    juce::Path getIcon (int index) const;

    /** A copy of the icon's path scaled uniformly and centred into (x, y, w, h);
        unscaled when the rectangle or the path has no width or height. A
        number outside the table gives the empty entry 0.
    */
    juce::Path getIconFitted (int index, float x, float y, float w, float h) const;

    /** Fills the fitted path with g's current colour or fill; draws nothing
        for an empty path or an empty clip region. Message thread.
    */
    void drawIcon (juce::Graphics& g, int index, float x, float y, float w, float h) const;

    /** One path per table entry, in table order (shared by every object). */
    std::shared_ptr<const std::vector<juce::Path>> paths;

private:
    const juce::Path& pathAt (int index) const noexcept;
};
} // namespace zet
