#pragma once

#include "engine/samples/FileChooserFactory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace testSupport
{
/** Answers the sample tools' choosers by hand and records what they asked
    for: open() only records, choose() is the user's answer to the latest
    chooser. Message thread.
*/
class FakeChooserFactory : public FileChooserFactory
{
public:
    struct Request
    {
        juce::String title, startFolder, patterns;
        int flags = 0;
        ResultCallback onChosen;
    };

    void open (const juce::String& title, const juce::String& startFolder, const juce::String& patterns, int flags,
               ResultCallback onChosen) override
    {
        requests.push_back ({ title, startFolder, patterns, flags, std::move (onChosen) });
    }

    /** The user's answer to the latest chooser (an empty array: cancelled). */
    void choose (juce::Array<juce::File> files)
    {
        ASSERT_FALSE (requests.empty());
        auto callback = requests.back().onChosen;
        callback (std::move (files));
    }

    std::vector<Request> requests;
};
} // namespace testSupport
