#include "BoxRecord.h"

#include "../../model/BoxKeys.h"

BoxRecord BoxRecord::fromBox (const juce::var& box) noexcept
{
    BoxRecord record;
    record.type = static_cast<int> (BoxKeys::getType (box));
    record.id = BoxKeys::getId (box);
    record.group = BoxKeys::getGroup (box);
    record.note = BoxKeys::getNo (box);
    record.colour = BoxKeys::getColor (box);
    record.active = BoxKeys::getActive (box);
    return record;
}
