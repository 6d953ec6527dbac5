#pragma once

#include "ui/main/PadAnimation.h"

/** A loop pad's animation plus the transport values its tempo check needs. */
struct LoopPadAnimation : public PadAnimation
{
    bool transportActive = false; ///< the loop player runs or is armed
    int projectTempo = 0; ///< the loop player's tempo in whole BPM
};
