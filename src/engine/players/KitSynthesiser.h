#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
*/
class KitSynthesiser : public juce::Synthesiser
{
public:
    static constexpr int maxVoices = 16;

    KitSynthesiser() = default;

protected:
    /** Called by noteOn when no voice is free. Allocation-free. Audio thread. */
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitSynthesiser)
};
