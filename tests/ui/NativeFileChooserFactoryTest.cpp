#include "ui/NativeFileChooserFactory.h"

#include <gtest/gtest.h>

namespace
{
struct PatternCase
{
    const char* patterns;
    const char* expected;
};

class NativeFileChooserPatterns : public ::testing::TestWithParam<PatternCase> {};

// Linux file names are case-sensitive, so each wildcard gains its upper-case
// twin once, after the given ones.
TEST_P (NativeFileChooserPatterns, AddsUpperCaseFormsOnce)
{
    ASSERT_TRUE (juce::File::areFileNamesCaseSensitive());
    EXPECT_EQ (NativeFileChooserFactory::withUpperCasePatterns (GetParam().patterns), juce::String (GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P (Patterns, NativeFileChooserPatterns, ::testing::Values (
    PatternCase { "", "" },
    PatternCase { "*.wav", "*.wav;*.WAV" },
    PatternCase { "*.wav;*.mp3", "*.wav;*.mp3;*.WAV;*.MP3" },
    PatternCase { "*.WAV;*.wav", "*.WAV;*.wav" },
    PatternCase { ";*.ogg;;", "*.ogg;*.OGG" }));
} // namespace
