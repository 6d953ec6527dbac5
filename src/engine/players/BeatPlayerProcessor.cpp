#include "BeatPlayerProcessor.h"

BeatPlayerProcessor::BeatPlayerProcessor (Context& contextToUse)
    : context (contextToUse)
{
}

BeatPlayerProcessor::~BeatPlayerProcessor() = default;
