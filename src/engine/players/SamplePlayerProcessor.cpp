#include "SamplePlayerProcessor.h"

SamplePlayerProcessor::SamplePlayerProcessor (Context& contextToUse)
    : context (contextToUse)
{
}

SamplePlayerProcessor::~SamplePlayerProcessor() = default;
