#pragma once

#include "model/AppSettings.h"
#include "model/Context.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

/* What the context's tests share: slots and boxes made by hand, a named
   project and a hook on the media database's load. */
namespace contextRig
{
namespace ids = projectIdentifiers;
using testSupport::parseJson;

inline SampleSlot slotWith (int boxId, int bufferIndex, int endPosition = 0)
{
    SampleSlot slot;
    slot.boxId = boxId;
    slot.bufferIndex = bufferIndex;
    slot.endPosition = endPosition;
    return slot;
}

inline std::vector<int> slotIdsOf (const Context& context)
{
    std::vector<int> ids;

    for (const auto& slot : context.slots)
        ids.push_back (slot.boxId);

    return ids;
}

/** A fresh default project whose box on page p, position i is named "p-i". */
inline juce::var namedProject()
{
    auto project = DefaultProjectData::parseDefaultLaunchpadData();

    for (int page = 0; page < 8; ++page)
        for (int position = 0; position < 64; ++position)
            project[ids::pages][page][position].getDynamicObject()->setProperty (ids::name, juce::String (page) + "-" + juce::String (position));

    return project;
}

inline void setBox (Context& context, int id, int type, const juce::String& filePath)
{
    auto* box = context.getBoxData (id).getDynamicObject();
    ASSERT_NE (box, nullptr);
    box->setProperty (ids::type, type);
    box->setProperty (ids::filePath, filePath);
}

inline juce::String filePathOf (Context& context, int id)
{
    return context.getBoxData (id)[ids::filePath].toString();
}

/** Installs the media-database test hook for one test and removes it after. */
class ScopedLoadHook
{
public:
    explicit ScopedLoadHook (std::function<void()> hook) { Context::mediaDbLoadHook = std::move (hook); }
    ~ScopedLoadHook() { Context::mediaDbLoadHook = nullptr; }
};

using testSupport::ScopedTempFolder;
} // namespace contextRig
