/*
 * Feeds random settings to the load and save beat windows and checks that they can still be
 * opened, operated and closed. The builders return juce::var trees that mix plausible fields with
 * values of the wrong kind or far out of range. For each seed the test stores them in a fresh rig,
 * rebuilds the note tables, then works through the load window, the save window and the load
 * window again. One juce::Random runs through all steps, so adding or removing a draw changes
 * everything drawn after it.
 */
#include "BeatWindowsRig.h"

#include "ui/dialogs/LoadBeatModal.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace beatWindowsRandomInput
{
namespace
{
namespace ids = projectIdentifiers;

const char* const keyPool[] = { "y", "b", "c", "g", "n", "d", "l", "so", "mu", "s", "t", "tempo", "m", "o", "id",
                                "a", "q", "v", "no", "type", "name", "data", "midiMappings", "sourceId", "mappings",
                                "source", "dest", "readOnly" };

// Order matters: randomRecord, randomKeyMaps and randomCollections pick by position. Entries 0 to
// 4 serve as collection and map ids, 0 to 2 as source ids, and 13 to 16 as beat names. Append new
// texts at the end, or those picks shift to other texts.
const char* const textPool[] = { "", "1", "2", "3", "-1", "Verse", "Verse 9", "Take 007", "2A05151111", "01010101",
                                 "ffffffff", "zz", "120", "1e300", "Funk", "New Beat", "Unknown" };

juce::var randomValue (juce::Random& rng, int depth);

juce::var randomNumber (juce::Random& rng)
{
    switch (rng.nextInt (8))
    {
        // The upper end of a range is excluded, so this gives -3 to 139 and the next case 120 to
        // 299. Case 4 exceeds what an int can hold; its cast comes before the shift because a
        // 32-bit 1 << 40 would overflow.
        case 0: return rng.nextInt ({ -3, 140 });
        case 1: return rng.nextInt ({ 120, 300 });
        case 2: return 1.0e300;
        case 3: return -1.0e300;
        case 4: return (juce::int64) 1 << 40;
        case 5: return std::numeric_limits<int>::min();
        case 6: return rng.nextDouble() * 64.0 - 8.0;
        default: return rng.nextInt (40);
    }
}

juce::var randomArray (juce::Random& rng, int depth, int maxSize)
{
    juce::Array<juce::var> list;
    for (int i = rng.nextInt (maxSize + 1); i > 0; --i)
        list.add (randomValue (rng, depth - 1));
    return list;
}

juce::var randomObject (juce::Random& rng, int depth)
{
    auto* object = new juce::DynamicObject();
    for (int i = rng.nextInt (8); i > 0; --i)
        object->setProperty (keyPool[rng.nextInt ((int) std::size (keyPool))], randomValue (rng, depth - 1));
    return object;
}

// Depth limits the nesting. With depth left, kind runs from 0 to 6, where 4 is an array and both 5
// and 6 are objects; at depth 0 it stops at 3, so only a void, number, bool or text comes out.
// Each container passes depth - 1 on, which ends the recursion.
juce::var randomValue (juce::Random& rng, int depth)
{
    const auto kind = rng.nextInt (depth > 0 ? 7 : 4);

    switch (kind)
    {
        case 0: return {};
        case 1: return randomNumber (rng);
        case 2: return rng.nextBool();
        case 3: return textPool[rng.nextInt ((int) std::size (textPool))];
        case 4: return randomArray (rng, depth, 6);
        default: return randomObject (rng, depth);
    }
}

/** A track: mostly plausible, sometimes anything. */
juce::var randomTrack (juce::Random& rng)
{
    if (rng.nextInt (5) == 0)
        return randomValue (rng, 2);

    auto* track = new juce::DynamicObject();
    // 30 to 49 is also the range from which randomKeyMaps draws "no", "source" and "dest", so
    // tracks and map entries often meet.
    if (rng.nextBool())
        track->setProperty (ids::n, rng.nextInt (3) == 0 ? randomNumber (rng) : juce::var (rng.nextInt ({ 30, 50 })));
    if (rng.nextBool())
        track->setProperty (ids::l, randomNumber (rng));
    if (rng.nextInt (4) == 0)
        track->setProperty (ids::so, randomValue (rng, 0));
    if (rng.nextInt (4) == 0)
        track->setProperty (ids::mu, randomValue (rng, 0));

    juce::Array<juce::var> steps;
    for (int i = rng.nextInt (80); i > 0; --i)
        steps.add (rng.nextInt (6) == 0 ? randomNumber (rng) : juce::var (rng.nextInt ({ 0, 200 })));
    track->setProperty (ids::d, rng.nextInt (4) == 0 ? randomValue (rng, 1) : juce::var (steps));
    return track;
}

// Starts from an object of stray fields and then overwrites the ones set below, so the noise
// survives under the remaining keys. One record in eight skips this and may be no object at all.
juce::var randomRecord (juce::Random& rng, int id)
{
    if (rng.nextInt (8) == 0)
        return randomValue (rng, 2);

    auto object = randomObject (rng, 2);
    auto* record = object.getDynamicObject();
    if (record == nullptr)
        return object;

    record->setProperty (ids::id, rng.nextInt (6) == 0 ? randomNumber (rng) : juce::var (id));
    // Just four names for up to nine library records, so several often share one and become
    // variants of the same beat.
    record->setProperty (ids::y, textPool[rng.nextInt (4) + 13]);
    record->setProperty (ids::c, textPool[rng.nextInt (5)]);
    if (rng.nextBool())
        record->setProperty (ids::s, randomNumber (rng));

    juce::Array<juce::var> tracks;
    for (int i = rng.nextInt (40); i > 0; --i)
        tracks.add (randomTrack (rng));
    record->setProperty (ids::g, rng.nextInt (6) == 0 ? randomValue (rng, 1) : juce::var (tracks));
    return object;
}

// One to three maps, whose ids may repeat. The rig has assigned map "1" to all eight groups and
// the test leaves that alone, so a draw without id "1" has the groups refer to an absent map.
juce::var randomKeyMaps (juce::Random& rng)
{
    juce::Array<juce::var> maps;
    for (int m = rng.nextInt (3) + 1; m > 0; --m)
    {
        auto* map = new juce::DynamicObject();
        map->setProperty ("id", textPool[rng.nextInt (5)]);
        map->setProperty ("name", textPool[rng.nextInt ((int) std::size (textPool))]);

        juce::Array<juce::var> data;
        for (int i = rng.nextInt (12); i > 0; --i)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("no", rng.nextInt (4) == 0 ? randomNumber (rng) : juce::var (rng.nextInt ({ 30, 50 })));
            entry->setProperty ("type", rng.nextInt (4));
            data.add (entry);
        }
        map->setProperty ("data", rng.nextInt (6) == 0 ? randomValue (rng, 1) : juce::var (data));

        juce::Array<juce::var> pairs;
        for (int i = rng.nextInt (6); i > 0; --i)
        {
            // Held by a var at once: the random branch below drops it.
            const juce::var pairVar (new juce::DynamicObject());
            auto* pair = pairVar.getDynamicObject();
            pair->setProperty ("source", rng.nextInt (3) == 0 ? randomNumber (rng) : juce::var (rng.nextInt ({ 30, 50 })));
            pair->setProperty ("dest", rng.nextInt (3) == 0 ? randomNumber (rng) : juce::var (rng.nextInt ({ 30, 50 })));
            pairs.add (rng.nextInt (8) == 0 ? randomValue (rng, 1) : pairVar);
        }
        const juce::var mappingVar (new juce::DynamicObject());
        auto* mapping = mappingVar.getDynamicObject();
        mapping->setProperty ("sourceId", textPool[rng.nextInt (3)]);
        mapping->setProperty ("mappings", rng.nextInt (6) == 0 ? randomValue (rng, 1) : juce::var (pairs));
        map->setProperty ("midiMappings", rng.nextInt (6) == 0 ? randomValue (rng, 1) : juce::var (juce::Array<juce::var> { mappingVar }));
        maps.add (map);
    }
    return maps;
}

juce::var randomCollections (juce::Random& rng)
{
    juce::Array<juce::var> list;
    for (int i = rng.nextInt (5); i > 0; --i)
    {
        const juce::var collectionVar (new juce::DynamicObject());
        auto* collection = collectionVar.getDynamicObject();
        collection->setProperty ("id", rng.nextInt (4) == 0 ? randomValue (rng, 0) : juce::var (textPool[rng.nextInt (5)]));
        collection->setProperty ("name", textPool[rng.nextInt ((int) std::size (textPool))]);
        collection->setProperty ("readOnly", rng.nextInt (3) == 0 ? randomValue (rng, 0) : juce::var (rng.nextBool()));
        list.add (rng.nextInt (8) == 0 ? randomValue (rng, 1) : collectionVar);
    }
    return rng.nextInt (8) == 0 ? randomValue (rng, 1) : juce::var (list);
}

/** Every control of the load window once, over whatever the library holds. */
void exerciseLoadWindow (beatWindowsRig::Rig& r, juce::Random& rng)
{
    auto& w = r.load();
    // The rig initialised the window over its own library; this repeats it over the settings the
    // test has since replaced.
    r.host->initialiseBeatWindow();
    ASSERT_TRUE (r.openLoad());

    // Ids are copied before the loop, here and for beats and variants below, because the
    // selections made inside it may change the lists being walked.
    std::vector<int> collections;
    for (const auto& item : w.collectionChoice.popup.list.items)
        collections.push_back (item.id);

    for (auto collection : collections)
    {
        w.collectionChoice.setSelectedId (collection, true);

        std::vector<int> beats;
        for (const auto& item : w.beatList.list.items)
            beats.push_back (item.id);

        for (auto beat : beats)
        {
            w.beatList.list.onSelect (beat);
            std::vector<int> variants;
            for (const auto& item : w.variantList.list.items)
                variants.push_back (item.id);

            for (auto variant : variants)
            {
                w.selectVariant (variant);
                juce::ignoreUnused (testSupport::renderComponent (w));
            }

            // Groups 1 to 8. The first press on playButton comes before the preview is drawn and
            // the other buttons are used, so these act after playback was requested; the second
            // press follows them.
            w.groupChoice.setSelectedId (rng.nextInt ({ 1, 9 }), true);
            beatWindowsRig::release (w.groupsButton);
            beatWindowsRig::release (w.playButton);
            juce::ignoreUnused (testSupport::renderComponent (w.preview));
            beatWindowsRig::release (w.randomButton);
            beatWindowsRig::release (w.presetButton);
            beatWindowsRig::release (w.doubleSpeedButton);
            beatWindowsRig::release (w.playButton);
            if (rng.nextBool())
                beatWindowsRig::release (w.translationCheckbox);
        }
    }

    // Import closes the window when a beat is shown; close it otherwise.
    beatWindowsRig::release (w.secondButton);
    if (w.isVisible())
        beatWindowsRig::release (w.closeButton);
    EXPECT_FALSE (w.isVisible());
}
} // namespace
} // namespace beatWindowsRandomInput

TEST (BeatWindowsRandomInput, HostileLibrariesKeyMapsAndPayloadsStayInBounds)
{
    namespace rnd = beatWindowsRandomInput;

    for (int seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE (seed);
        juce::Random rng (seed * 7919);
        beatWindowsRig::Rig r;
        auto& settings = r.settings();

        juce::Array<juce::var> beats;
        // Counts down, so three records are built with the ids 303, 302 and 301. The remembered
        // ids below are mostly or partly drawn from 300 to 309 and can hit a record or miss them
        // all.
        for (int i = rng.nextInt (10); i > 0; --i)
            beats.add (rnd::randomRecord (rng, 300 + i));
        settings.setProperty (rnd::ids::defaultBeats, rng.nextInt (10) == 0 ? rnd::randomValue (rng, 1) : juce::var (beats), nullptr);
        settings.setProperty (rnd::ids::collections, rnd::randomCollections (rng), nullptr);
        settings.setProperty (rnd::ids::keyMaps, rnd::randomKeyMaps (rng), nullptr);
        settings.setProperty (rnd::ids::lastCollectionId, rnd::randomValue (rng, 0), nullptr);
        settings.setProperty (rnd::ids::lastBeatPresetId, rng.nextBool() ? juce::var (300 + rng.nextInt (10)) : rnd::randomValue (rng, 0), nullptr);
        settings.setProperty (rnd::ids::lastBeatVariantId, rng.nextBool() ? juce::var (300 + rng.nextInt (10)) : rnd::randomValue (rng, 0), nullptr);
        settings.setProperty (rnd::ids::beatGroup, rnd::randomValue (rng, 0), nullptr);
        settings.setProperty (rnd::ids::bpm, rnd::randomNumber (rng), nullptr);
        // The rig built its tables from its own key maps, so they must be built again before a
        // window uses the new ones.
        r.processor.midiMapping.rebuildNoteTables();

        rnd::exerciseLoadWindow (r, rng);

        // The save window with a payload of any kind, typed into and saved.
        const auto payload = rng.nextInt (3) == 0 ? rnd::randomValue (rng, 2) : rnd::randomRecord (rng, -1);
        ASSERT_TRUE (r.openSave (payload));
        auto& save = r.save();
        juce::ignoreUnused (testSupport::renderComponent (save));
        if (! save.collectionChoice.popup.list.items.empty())
            save.collectionChoice.setSelectedId (save.collectionChoice.popup.list.items.back().id, true);
        save.variantField.moveCaretToEnd();
        save.variantField.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), 'Q'));
        ASSERT_TRUE (testSupport::deliverPosted());

        // Both are read before the press, which may change them. size() is 0 for a var that is no
        // array, so if the library holds such a value here, a successful save has to leave an
        // array of one.
        const auto size = settings[rnd::ids::defaultBeats].size();
        const auto enabled = ! save.secondButton.disabled;
        beatWindowsRig::release (save.secondButton);
        // An enabled button must add exactly one record and hide the window; a disabled one must
        // change nothing, and the window then needs its close button.
        if (enabled)
        {
            EXPECT_EQ (settings[rnd::ids::defaultBeats].size(), size + 1);
            EXPECT_FALSE (save.isVisible());
        }
        else
        {
            EXPECT_EQ (settings[rnd::ids::defaultBeats].size(), size);
            beatWindowsRig::release (save.closeButton);
        }

        // The saved beat is offered by the load window like any other.
        rnd::exerciseLoadWindow (r, rng);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&r] { return r.host->getOpenCount() == 0; }));
        // The settings end with the rig, but a file left on disk could carry beats into the next
        // seed.
        r.processor.beatLibrary.getUserBeatsFile().deleteFile();
    }
}
