#include "engine/players/KitSynthesiser.h"

#include <array>

void KitSynthesiser::reserveSounds (int numSounds)
{
    const juce::ScopedLock scopedLock (lock);
    sounds.ensureStorageAllocated (numSounds);
    reservedSounds = juce::jmax (reservedSounds, numSounds);
}

bool KitSynthesiser::tryAddSounds (std::vector<std::unique_ptr<juce::SynthesiserSound>>& newSounds) noexcept
{
    const juce::ScopedTryLock tryLock (lock);

    if (! tryLock.isLocked())
        return false;

    for (auto& sound : newSounds)
    {
        if (sound == nullptr)
            continue;

        // Growing the array here would allocate on the audio thread.
        jassert (sounds.size() < reservedSounds);
        sounds.add (sound.release());
    }

    return true;
}

juce::SynthesiserVoice* KitSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int /*midiChannel*/,
                                                          int midiNoteNumber) const
{
    // The candidates, oldest first, on the stack.
    std::array<juce::SynthesiserVoice*, maxVoices> candidates {};

    // Held notes at the edges of what sounds: stolen only when nothing else is left.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    int count = 0;

    for (auto* voice : voices)
    {
        if (count == maxVoices)
            break;

        if (! voice->canPlaySound (soundToPlay))
            continue;

        // Oldest first: insertion into the sorted part, no storage taken.
        auto position = count++;

        while (position > 0 && voice->wasStartedBefore (*candidates[(size_t) (position - 1)]))
        {
            candidates[(size_t) position] = candidates[(size_t) (position - 1)];
            --position;
        }

        candidates[(size_t) position] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // A single held note is only the lowest one.
    if (top == low)
        top = nullptr;

    const auto begin = candidates.begin();
    const auto end = begin + count;
    const auto unprotected = [low, top] (const juce::SynthesiserVoice* voice) { return voice != low && voice != top; };

    for (auto it = begin; it != end; ++it)
        if ((*it)->getCurrentlyPlayingNote() == midiNoteNumber)
            return *it;

    for (auto it = begin; it != end; ++it)
        if (unprotected (*it) && (*it)->isPlayingButReleased())
            return *it;

    for (auto it = begin; it != end; ++it)
        if (unprotected (*it) && ! (*it)->isKeyDown())
            return *it;

    for (auto it = begin; it != end; ++it)
        if (unprotected (*it))
            return *it;

    // Only protected voices are left: the highest goes before the lowest.
    return top != nullptr ? top : low;
}
