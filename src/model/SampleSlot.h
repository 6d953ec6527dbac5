#pragma once

/** The playback state of one slot id: which decoded buffer it plays, where its
    main voice and its fade voice are, and how it is routed and scaled.

    Slot ids: 1 to 512 are the boxes themselves, 513 to 4608 the copies through
    which a loop box plays in an arrangement lane outside its group, and
    Context::previewSlotId the media explorer's preview.

    A default-constructed slot is what the loader starts from: no buffer, not
    playing, positions 0, the two velocity gains and the two running fade gains
    1.0, everything else 0 or false. makeDefault() gives the Context's
    fallback slot for ids without a slot.

    A plain value type. The slots live in the Context's slots vector and are
    read and written under its slotLock (the sample player renders under it on
    the audio thread).
*/
struct SampleSlot
{
    int bufferIndex = -1;             ///< index into the Context's loadedSamples; -1 or out of range plays nothing
    bool playing = false;             ///< the main voice sounds
    bool fading = false;              ///< the fade voice sounds
    float velocityGain = 1.0f;        ///< velocity / 127 of the main voice
    float fadeVelocityGain = 1.0f;    ///< the velocity gain the fade voice took over
    int position = 0;                 ///< next frame of the main voice
    int fadePosition = 0;             ///< next frame of the fade voice
    int endPosition = 0;              ///< frame at which the main voice ends (the playable length)
    int fadeEndPosition = 0;          ///< frame at which the fade voice ends
    int boxId = 0;                    ///< the slot id
    int output = 0;                   ///< output pair: channels 2 * output and 2 * output + 1
    float gainLeft = 0.0f;            ///< from the box's "vol" and "pan"
    float gainRight = 0.0f;
    bool velocityEnabled = false;     ///< velocity scales the gain (the box's "enableVel")
    int startOffset = 0;              ///< sample offset in the next block at which the main voice begins
    double endFadeGain = 1.0;         ///< running gain of the main voice's end fade
    double fadeGain = 1.0;            ///< running gain of the fade voice
    bool repeat = false;              ///< the main voice restarts from frame 0 at its end
    bool gainsChanged = false;        ///< new gains or a new output wait to be taken over by the player

    /** The slot that lookups of a missing id return: no buffer, not playing,
        the four gains 1.0, both running fade gains 1.0, velocity enabled,
        everything else 0.
    */
    static SampleSlot makeDefault() noexcept
    {
        SampleSlot slot;
        slot.gainLeft = 1.0f;
        slot.gainRight = 1.0f;
        slot.velocityEnabled = true;
        return slot;
    }
};
