#pragma once

#include <cstdint>

/** Playback of the sample slot behind a sample or loop box, copied for one paint. */
struct SlotPlayback
{
    bool playing = false;
    std::uint32_t position = 0; ///< samples played
    std::uint32_t length = 0; ///< samples in the slot; 0 shows no progress

    /** position / length, 0 when the length is 0, at most 1. */
    double getProportion() const noexcept
    {
        if (length == 0)
            return 0.0;

        const auto proportion = (double) position / (double) length;
        return proportion < 1.0 ? proportion : 1.0;
    }
};
