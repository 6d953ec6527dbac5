#pragma once

#include <juce_core/juce_core.h>

/** The arrangement's warning as the clip lanes last worked it out: tempo
    conflicts, missing samples, several tempos or a tempo that differs from
    the project's. The arranger panel draws it as a banner.

    A plain value; the default is the valid state without a message.
*/
struct TimelineWarning
{
    bool valid = true; ///< the arrangement can play as it is
    bool isWarning = false; ///< drawn as a warning
    bool isError = false; ///< drawn as an error
    juce::String message; ///< the text shown; empty when there is nothing to say
    bool longMessage = false; ///< the text needs the panel's two-line layout

    bool operator== (const TimelineWarning& other) const noexcept
    {
        return valid == other.valid && isWarning == other.isWarning && isError == other.isError
            && message == other.message && longMessage == other.longMessage;
    }

    bool operator!= (const TimelineWarning& other) const noexcept { return ! operator== (other); }
};
