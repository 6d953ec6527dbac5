#pragma once

#include "support/AudioHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/TagFixtures.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace testSupport
{
/** The fixture of a chunk tag writer's file tests: bytes saved in a temporary
    folder of its own, and the writer's output for a file.
*/
template <juce::Result (*write) (const juce::File&, juce::OutputStream&, const juce::StringPairArray&)>
class TagWriterFiles : public ::testing::Test, protected RegisteredFormats
{
protected:
    explicit TagWriterFiles (const char* folderName) : temp (folderName) {}

    juce::File save (const juce::String& name, const std::string& bytes)
    {
        const auto file = temp.folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    /** The writer's output for the file, or empty with the failure reported. */
    std::string tag (const juce::File& file, const juce::StringPairArray& entries)
    {
        juce::MemoryOutputStream out;
        const auto result = write (file, out, entries);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return toString (out.getMemoryBlock());
    }

    ScopedTempFolder temp;
};
} // namespace testSupport
