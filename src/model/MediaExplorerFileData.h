#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The media explorer's analysis of one audio file, as the media database
    keeps it so that an unchanged file is not analysed again.

    A plain value type: copies share the reference-counted texts and own
    nothing else. Any thread may hold one; the database guards its own copies.
*/
struct MediaExplorerFileData
{
    static constexpr int waveformColumns = 128;

    bool parsed = false;        ///< the file has been analysed
    int icon = 17;              ///< icon number
    int color = 17;             ///< position in the colour palette
    int bpm = 0;                ///< tempo in beats per minute, 0 when unknown
    juce::String key;           ///< musical key text, empty when unknown
    int group = 1;              ///< loop group
    bool isLoop = true;         ///< loop (true) or one-shot (false)
    double duration = 0.0;      ///< length in seconds
    juce::String name;          ///< display name
    int category = 0;           ///< instrument category code of the file-name analysis
    bool hasError = false;      ///< the analysis failed
    juce::String errorText;     ///< why it failed

    /** One byte per display column: high 4 bits the bar height 0 to 15, low 4 bits a colour index. */
    std::array<juce::uint8, waveformColumns> waveform {};

    /** Field by field; the duration compares by value. */
    bool operator== (const MediaExplorerFileData& other) const
    {
        return parsed == other.parsed && icon == other.icon && color == other.color && bpm == other.bpm
            && key == other.key && group == other.group && isLoop == other.isLoop
            && duration == other.duration && name == other.name && category == other.category
            && hasError == other.hasError && errorText == other.errorText && waveform == other.waveform;
    }

    bool operator!= (const MediaExplorerFileData& other) const { return ! operator== (other); }
};
