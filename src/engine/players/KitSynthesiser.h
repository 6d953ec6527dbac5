#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

/** The kit's juce::Synthesiser, with a voice stealing that allocates nothing.

    juce::Synthesiser chooses the voice to steal from a juce::Array that it
    empties (freeing its storage) and refills (taking it again with malloc) on
    every steal, which is on the audio thread whenever more notes sound than
    there are voices. This one ranks its candidates in fixed storage and picks
    by the same rules: a voice already playing the note, else the oldest
    released voice, else the oldest voice whose key is up, else the oldest
    voice, always sparing the lowest and the highest held note while another
    choice exists.

    Only the first maxVoices voices are ever stolen; the kit has exactly that
    many.

    Sounds decoded elsewhere can be handed over on the audio thread
    (tryAddSounds) into storage taken beforehand (reserveSounds).
*/
class KitSynthesiser : public juce::Synthesiser
{
public:
    static constexpr int maxVoices = 16;

    KitSynthesiser() = default;

    /** Takes storage for numSounds sounds in all, so that adding up to that
        many allocates nothing. Message thread, before rendering.
    */
    void reserveSounds (int numSounds);

    /** Adds the sounds that are not null, in order, and empties their
        pointers, when the synthesiser's lock is free at once; otherwise adds
        none and returns false. Never waits, and allocates nothing while the
        sounds fit the reserved storage. Audio thread.
    */
    bool tryAddSounds (std::vector<std::unique_ptr<juce::SynthesiserSound>>& newSounds) noexcept;

protected:
    /** Called by noteOn when no voice is free. Allocation-free. Audio thread. */
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

private:
    int reservedSounds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitSynthesiser)
};
