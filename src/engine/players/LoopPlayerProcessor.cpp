#include "LoopPlayerProcessor.h"

LoopPlayerProcessor::LoopPlayerProcessor (Context& contextToUse)
    : context (contextToUse)
{
}

LoopPlayerProcessor::~LoopPlayerProcessor() = default;
