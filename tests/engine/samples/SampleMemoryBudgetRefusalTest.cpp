/*
 * Checks that isRefusal recognises the text refusalText builds for the budgets and sizes tried
 * here, and takes neither an empty text nor another reason a load can fail for one.
 */
#include "engine/samples/SampleDecoder.h"
#include "engine/samples/SampleMemoryBudget.h"

#include <gtest/gtest.h>

namespace sampleMemoryBudgetRefusalTest
{
namespace
{
TEST (SampleMemoryBudgetRefusal, EveryRefusalIsKnownAsOneAndNoOtherReasonIs)
{
    constexpr juce::int64 gibibyte = (juce::int64) 1 << 30;
    const SampleMemoryBudget::Budget budgets[] = { { 2 * gibibyte, true }, { gibibyte, false }, { 0, true } };

    for (const auto& budget : budgets)
        for (const auto bytes : { 1.0, 3.0e9, 1.0e30 })
        {
            const auto why = SampleMemoryBudget::refusalText (bytes, budget);
            EXPECT_TRUE (SampleMemoryBudget::isRefusal (why)) << why;
        }

    // The last entry opens with "it would take" as a refusal does, so matching those words alone
    // is not enough.
    const char* others[] = {
        "",
        "its header claims more audio than the file holds",
        "not a readable audio file",
        "\"stretch\" makes the sample longer than 2147483647 frames",
        SampleDecoder::notEnoughMemoryReason,
        "it would take a while",
    };

    for (const auto* why : others)
        EXPECT_FALSE (SampleMemoryBudget::isRefusal (why)) << why;
}
} // namespace
} // namespace sampleMemoryBudgetRefusalTest
