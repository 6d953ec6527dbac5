/*
 * Checks which voice a KitSynthesiser gives up when a note arrives and none is free. A sound that
 * fits every note and voices that ring on after a release keep the synthesiser full, so the next
 * note-on has to steal. The parameterised test fills the voices with rising notes, lets a case
 * release some of them, plays one more note and compares what still sounds; that last note-on must
 * also allocate nothing. The final test adds a voice that refuses the sound.
 */
#include "engine/players/KitSynthesiser.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
struct AnyNoteSound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

/** Sounds until stopped without a tail: a released note rings on, as a
    sampler voice does through its release.
*/
struct RingingVoice : juce::SynthesiserVoice
{
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}

    void stopNote (float, bool allowTailOff) override
    {
        // With a tail allowed the voice keeps its note and stays active, so a noteOff alone frees
        // nothing; a stop without a tail clears the note at once.
        if (! allowTailOff)
            clearCurrentNote();
    }

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
};

struct StealCase
{
    const char* name;
    int numVoices;
    std::function<void (KitSynthesiser&)> before; ///< after the voices were filled, oldest note first
    int newNote;
    std::set<int> sounding; ///< notes sounding afterwards
};

// Starts from the notes in with, then adds first to last except those in without: notesFrom (40,
// 55, { 41 }, { 60 }) gives 40, 42 to 55 and 60, again 16 notes.
std::set<int> notesFrom (int first, int last, std::set<int> without = {}, std::set<int> with = {})
{
    std::set<int> notes (with);

    for (int note = first; note <= last; ++note)
        if (without.count (note) == 0)
            notes.insert (note);

    return notes;
}

// The voices are filled with notes 40, 41, ... in that order: 40 is the oldest,
// the lowest and the highest held notes are spared while anything else is left.
const StealCase stealCases[] = {
    { "theOldestHeldNoteButNotTheLowest", 16, nullptr, 60, notesFrom (40, 55, { 41 }, { 60 }) },
    { "oldestReleasedFirst", 16, [] (KitSynthesiser& s) {
         s.noteOff (1, 50, 0.0f, true);
         s.noteOff (1, 45, 0.0f, true);
     },
      60, notesFrom (40, 55, { 45 }, { 60 }) },
    { "aReleasedLowestNoteIsNotSpared", 16, [] (KitSynthesiser& s) { s.noteOff (1, 40, 0.0f, true); }, 60, notesFrom (41, 55, {}, { 60 }) },
    { "sustainedKeyUpBeforeHeld", 16, [] (KitSynthesiser& s) {
         s.handleSustainPedal (1, true);
         s.noteOff (1, 47, 0.0f, true);
     },
      60, notesFrom (40, 55, { 47 }, { 60 }) },
    { "theSameNoteTakesItsOwnVoice", 16, nullptr, 47, notesFrom (40, 55) },
    { "onlyEdgesLeftTheHighestGoes", 2, nullptr, 60, { 40, 60 } },
    { "aSingleNoteIsStolen", 1, nullptr, 30, { 30 } },
};

class KitSynthesiserSteal : public ::testing::TestWithParam<StealCase>
{
};

TEST_P (KitSynthesiserSteal, PicksTheVoiceByTheStealingRules)
{
    const auto& c = GetParam();
    KitSynthesiser synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    synth.addSound (new AnyNoteSound());

    for (int i = 0; i < c.numVoices; ++i)
        synth.addVoice (new RingingVoice());

    for (int i = 0; i < c.numVoices; ++i)
        synth.noteOn (1, 40 + i, 1.0f);

    if (c.before)
        c.before (synth);

    // Started right before the note-on and read right after it, because the multiset filled below
    // allocates too.
    AllocationCounter counter;
    synth.noteOn (1, c.newNote, 1.0f);
    const auto allocations = counter.count();

    // A multiset, so that a note held by two voices shows as a duplicate; a set would hide note 47
    // sounding twice in theSameNoteTakesItsOwnVoice.
    std::multiset<int> sounding;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (synth.getVoice (i)->isVoiceActive())
            sounding.insert (synth.getVoice (i)->getCurrentlyPlayingNote());

    EXPECT_EQ (sounding, std::multiset<int> (c.sounding.begin(), c.sounding.end()));
    EXPECT_EQ (allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P (KitSynthesiser, KitSynthesiserSteal, ::testing::ValuesIn (stealCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (KitSynthesiser, StealsOnlyAmongVoicesThatCanPlayTheSound)
{
    struct PickyVoice : RingingVoice
    {
        bool canPlaySound (juce::SynthesiserSound*) override { return false; }
    };

    KitSynthesiser synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    synth.addSound (new AnyNoteSound());
    synth.addVoice (new RingingVoice());
    synth.addVoice (new PickyVoice());

    synth.noteOn (1, 40, 1.0f);
    // Voice 1 is free but refuses the sound, so note 41 has to take voice 0 from note 40.
    synth.noteOn (1, 41, 1.0f);

    EXPECT_EQ (synth.getVoice (0)->getCurrentlyPlayingNote(), 41);
    EXPECT_FALSE (synth.getVoice (1)->isVoiceActive());
}
} // namespace
