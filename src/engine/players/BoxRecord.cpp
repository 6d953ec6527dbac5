/*
 * Copies what playback needs of one box object into a flat BoxRecord, so that later readers need
 * not touch the var tree.
 */
#include "engine/players/BoxRecord.h"

#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

BoxRecord BoxRecord::fromBox (const juce::var& box) noexcept
{
    BoxRecord record;
    record.type = static_cast<int> (BoxKeys::getType (box));
    record.id = BoxKeys::getId (box);
    record.group = BoxKeys::getGroup (box);
    // Unlike group, which is 0 for a box without one, this falls back to the lowest group.
    record.loopGroup = VarReader::readLimitedInt (box, projectIdentifiers::group, BoxKeys::minGroup,
                                                  BoxKeys::minGroup, BoxKeys::maxGroup);
    record.note = BoxKeys::getNo (box);
    record.colour = BoxKeys::getColor (box);
    record.active = BoxKeys::getActive (box);
    record.bpm = BoxKeys::getBpm (box);
    record.length = BoxKeys::getLength (box);
    record.loop = BoxKeys::getLoop (box);
    record.error = BoxKeys::getError (box);
    record.off = BoxKeys::getOff (box);
    // A path alone is not enough: a box without an id counts as having no file.
    record.hasFile = record.id != 0 && BoxKeys::getFilePath (box).isNotEmpty();

    BoxKeys::forEachChokeId (box, [&record] (int boxId)
    {
        // Ids beyond maxChokes are dropped, so numChokes never passes the end of the array. Box
        // ids end at 512, which fits 16 bits.
        if (record.numChokes < maxChokes)
            record.chokes[(size_t) record.numChokes++] = static_cast<juce::int16> (boxId);
    });

    return record;
}
