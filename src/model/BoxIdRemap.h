#pragma once

#include "model/Context.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Rewrites the references to box numbers that the project keeps outside the
    boxes themselves, after boxes changed their numbers (a move on the grid, a
    paste after a cut): the "choke" lists of sample and loop boxes and the
    arrangement's loop lanes ("l") and sample lanes ("s", key "i").

    A pair whose old number is below 1 never matches, so that a box pasted
    without "id" (old number 0) and the lanes' empty values 0 and -1 are never
    rewritten. Of several pairs with the same old number the first one wins.
    A value matches when its integer conversion equals the old number; bools,
    objects and lists never match.

    The project is outside input: a missing or malformed "pages" or
    "timeline", pages or bars that are not of the expected kind, boxes that are
    not objects, a "choke", "l" or "s" that is not a list, lane objects without
    "i" are left as they are. Nothing here throws.

    Thread: whichever thread owns the document edit (the message thread); the
    caller reloads what depends on the data (kind 16, the timeline rebuild).
*/
class BoxIdRemap
{
public:
    /** One renumbered box: references to oldId become newId. */
    struct IdPair
    {
        int oldId = 0;
        int newId = 0;
    };

    using IdPairs = std::vector<IdPair>;

    /** For every box 1-512 of type 5 or 6 whose own number is the old number
        of no pair and whose "choke" is a list: every element equal to an old
        number becomes that pair's new number; when one or more changed, the
        box's "choke" is replaced by the new list. Returns the number of
        elements rewritten.
    */
    static int remapChokeIds (const juce::var& projectData, const IdPairs& pairs);

    /** remapChokeIds on the context's project data. */
    static int remapChokeIds (Context& context, const IdPairs& pairs);

    /** For every bar of "timeline": every element of its "l" list equal to an
        old number, and the "i" of every object of its "s" list equal to an
        old number, becomes the pair's new number. Returns the number of values
        rewritten.
    */
    static int remapTimelineIds (const juce::var& projectData, const IdPairs& pairs);

    /** remapTimelineIds on the context's project data. */
    static int remapTimelineIds (Context& context, const IdPairs& pairs);
};
