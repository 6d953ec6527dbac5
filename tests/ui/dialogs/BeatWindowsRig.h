#pragma once

#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "ui/dialogs/ModalsOld.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace beatWindowsRig
{
namespace ids = projectIdentifiers;

/** Three collections: the read-only "Default", "User" and "Rock". Ids at
    200 and above, so that the library stores them as saved beats.
*/
inline const char* const collectionsJson = R"([
  {"id": "1", "name": "Default", "readOnly": true, "system": true},
  {"id": "2", "name": "User", "readOnly": false, "system": true},
  {"id": "3", "name": "Rock", "readOnly": false, "system": false}
])";

/** "Funk" has variants in two collections; "Rock" a preferred ("o") one;
    record 205 has neither name nor variant.
*/
inline const char* const beatsJson = R"([
  {"id": 200, "y": "Funk", "b": "Verse", "c": "1", "t": 90, "s": 16,
   "g": [{"n": 36, "d": [100, 130, 100, 130, 100, 130, 100, 130, 100, 130, 100, 130, 100, 130, 100]},
         {"n": 38, "l": 5, "d": "01010101"},
         {"d": [134, 80]},
         "2A05151111"]},
  {"id": 201, "y": "Funk", "b": "Chorus", "c": "1", "t": "120", "g": [{"n": 36, "d": [100]}]},
  {"id": 202, "y": "Funk", "b": "Bridge", "c": "3", "g": [{"n": 40, "d": [100]}]},
  {"id": 203, "y": "Rock", "b": "Verse", "c": "3", "g": [{"n": 36, "d": [100]}]},
  {"id": 204, "y": "Rock", "b": "Fill", "c": "3", "o": true, "g": [{"n": 38, "d": [100]}]},
  {"id": 205, "c": "2", "g": []},
  {"id": 206, "y": "Ballad", "b": "Verse", "c": "2", "m": "7", "g": [{"n": 42, "d": [100]}]}
])";

/** One key map for every group: 35 and 36 of drum type 1, 38 and 40 of type
    2, 42 of type 3; beats written for map "1" have 36 played as 35.
*/
inline const char* const keyMapsJson = R"([
  {"id": "1", "name": "Test Kit",
   "data": [{"no": 35, "name": "Kick 2", "abbr": "K2", "type": 1},
            {"no": 36, "name": "Kick 1", "abbr": "K1", "type": 1},
            {"no": 38, "name": "Snare 1", "abbr": "S1", "type": 2},
            {"no": 40, "name": "Snare 2", "abbr": "S2", "type": 2},
            {"no": 42, "name": "Hat", "abbr": "HH", "type": 3}],
   "midiMappings": [{"sourceId": "1", "mappings": [{"source": 36, "dest": 35}, {"source": 500, "dest": 1}]}]}
])";

inline const juce::StringArray groupMapIds { "1", "1", "1", "1", "1", "1", "1", "1" };

/** Puts the test library and key maps into a processor's settings. */
inline void installLibrary (TsAudioProcessor& processor)
{
    auto& settings = processor.getContext().settings;
    settings.setProperty (ids::collections, testSupport::parseJson (collectionsJson), nullptr);
    settings.setProperty (ids::defaultBeats, testSupport::parseJson (beatsJson), nullptr);
    settings.setProperty (ids::lastCollectionId, "1", nullptr);
    settings.setProperty (ids::lastBeatPresetId, -1, nullptr);
    settings.setProperty (ids::lastBeatVariantId, -1, nullptr);
    settings.setProperty (ids::keyMaps, testSupport::parseJson (keyMapsJson), nullptr);

    juce::Array<juce::var> assignments;
    for (const auto& id : groupMapIds)
        assignments.add (id);
    settings.setProperty (ids::groupKeyMaps, assignments, nullptr);
    settings.setProperty (ids::beatGroup, 1, nullptr);
    settings.setProperty (ids::bpm, 121, nullptr);
    processor.midiMapping.rebuildNoteTables();
}

/** A processor with the test library, the host of the older windows in an
    editor-sized parent, its beat window initialised, and every modal code
    recorded in order.
*/
struct Rig
{
    static constexpr int parentWidth = 1000;
    static constexpr int parentHeight = 700;

    Rig()
    {
        installLibrary (processor);
        subscription = processor.getContext().modalEvents.subscribe (
            [this] (ModalTypes type, const juce::var& payload) { events.emplace_back ((int) type, payload); });

        parent.setSize (parentWidth, parentHeight);
        host = std::make_unique<ModalsOld> (processor);
        host->setBounds (parent.getLocalBounds());
        parent.addChildComponent (*host);
        host->initialiseBeatWindow();
    }

    ~Rig()
    {
        host.reset();
        processor.beatPreview.stop();
        processor.getContext().modalEvents.unsubscribe (subscription);
    }

    LoadBeatModal& load() { return host->loadBeatModal; }
    SaveBeatModal& save() { return host->saveBeatModal; }

    /** Emits code 8 and waits until the window shows. */
    bool openLoad()
    {
        processor.getContext().modalEvents.emit (ModalTypes::OpenBeatLoad);
        return testSupport::runMessageLoopUntil ([this] { return load().isVisible() && host->isVisible(); });
    }

    /** Emits code 11 with payload and waits until the window shows. */
    bool openSave (const juce::var& payload)
    {
        processor.getContext().modalEvents.emit (ModalTypes::OpenBeatSave, payload);
        return testSupport::runMessageLoopUntil ([this] { return save().isVisible() && host->isVisible(); });
    }

    /** The recorded codes from the first after skip. */
    std::vector<int> codes (size_t skip = 0) const
    {
        std::vector<int> result;
        for (size_t i = skip; i < events.size(); ++i)
            result.push_back (events[i].first);
        return result;
    }

    juce::ValueTree& settings() { return processor.getContext().settings; }

    TsAudioProcessor processor;
    juce::Component parent;
    std::unique_ptr<ModalsOld> host;
    std::vector<std::pair<int, juce::var>> events;
    int subscription = -1;
};

/** A press and release on a button of the older set, as the pointer gives them. */
inline void release (juce::Component& button)
{
    testSupport::MouseDriver mouse (button);
    mouse.click ({ 3.0f, 3.0f });
}

/** Pixels of area that show the playhead's orange, also where the line
    falls between two pixels and each takes half of it over a dark fill.
*/
inline int orangePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto r = (float) c.getRed();
            if (r > 110.0f && c.getBlue() < 70 && (float) c.getGreen() > 0.45f * r && (float) c.getGreen() < 0.85f * r)
                ++count;
        }
    }
    return count;
}

/** The texts of a scrollable list's rows, in order. */
inline juce::StringArray rowTexts (const MyScrollableList& list)
{
    juce::StringArray texts;
    for (const auto& item : list.list.items)
        texts.add (item.text);
    return texts;
}

/** A press and release on the first row of a scrollable list that holds
    id; false when no row holds it or the row lies outside the list.
*/
inline bool clickRow (MyScrollableList& list, int id)
{
    auto& rows = list.list;
    int index = -1;
    for (size_t i = 0; i < rows.items.size() && index == -1; ++i)
        if (rows.items[i].id == id)
            index = (int) i;

    int first = -1, last = -1;
    for (int y = 0; y < rows.getHeight() && index != -1; ++y)
    {
        if (rows.rowAt (y) == index)
        {
            first = first == -1 ? y : first;
            last = y;
        }
    }

    if (first == -1)
        return false;

    testSupport::MouseDriver mouse (rows);
    mouse.click ({ 10.0f, (float) (first + last) / 2.0f });
    return true;
}
} // namespace beatWindowsRig
