#pragma once

#include "engine/samples/AudioFormats.h"
#include "processor/TsAudioProcessor.h"
#include "processor/InterfaceBehaviour.h"
#include "model/AppSettings.h"
#include "model/DefaultProjectData.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/NoteEventBus.h"
#include "model/PositionEventBus.h"
#include "support/ScopedTempFolder.h"
#include "support/AllocationCounter.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <deque>

/* What the processor's tests share: a recorder of the modal requests it
   posts and the config.ini of the test's home. */
namespace tsAudioProcessorRig
{
namespace ids = projectIdentifiers;

struct ModalRecord
{
    ModalTypes type;
    juce::var payload;
};

/** Records every modal event of a processor's bus while it lives. */
struct ModalRecorder
{
    explicit ModalRecorder (TsAudioProcessor& p) : processor (p)
    {
        id = processor.context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            events.push_back ({ type, payload });
        });
    }

    ~ModalRecorder() { processor.context.modalEvents.unsubscribe (id); }

    int count (ModalTypes type) const
    {
        return (int) std::count_if (events.begin(), events.end(), [type] (const auto& e) { return e.type == type; });
    }

    TsAudioProcessor& processor;
    std::vector<ModalRecord> events;
    int id = -1;
};

inline juce::File configFile()
{
    return AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile ("config.ini");
}

/** The first keyboard note whose key plays a pad (the map's own table decides). */
} // namespace tsAudioProcessorRig
