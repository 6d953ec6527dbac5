/*
 * Builds a failed load's record, with hasFile true to differ from nothing chosen.
 */
#include "engine/samples/SampleFile.h"

SampleFile::SampleFile (juce::String message)
    : hasFile (true),
      errorMessage (std::move (message)),
      hasError (true)
{
}
