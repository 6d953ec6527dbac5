/*
 * Walks every bar once and collects four flags, then turns them into a single warning after the
 * walk, since a later clip can still raise a graver one. Each box tempo is compared with three
 * references: the project's tempo, the first tempo found in its bar and the first found in the
 * whole arrangement.
 */
#include "ui/timeline/TimelineWarningCheck.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/TimelineModel.h"

#include <vector>

TimelineWarning TimelineWarningCheck::check (const TimelineBars& bars, const TimelineModel& timeline, int projectTempo)
{
    bool overlap = false, faulty = false, several = false, mismatch = false;

    // Box tempos, looked up once per box for the whole walk.
    std::vector<int> boxTempo ((size_t) BoxAddress::maxBoxId + 1, -1);
    int arrangementTempo = 0;

    for (const auto& entries : bars)
    {
        int barTempo = 0;

        for (const auto& clip : entries)
        {
            if (! clip.active)
                continue;

            // Tested before the clip kind, so a faulty sample clip still counts as an error.
            if (clip.error)
            {
                faulty = true;
                continue;
            }

            if (clip.kind == TimelineClip::kindSample)
                continue;

            const auto boxId = BoxAddress::sourceBoxId (clip.slotId);

            // Must precede the table access, because a negative id cast to size_t would index far
            // outside boxTempo.
            if (boxId < 1)
                continue;

            auto& tempo = boxTempo[(size_t) boxId];

            // Only -1 means not looked up yet; a stored 0 is an answer and is not fetched again.
            if (tempo < 0)
                tempo = BoxKeys::getBpm (timeline.getBox (boxId));

            if (tempo == 0)
                continue;

            mismatch = mismatch || tempo != projectTempo;

            // Tempos 120 and 140 in one bar set overlap and also several; the order of the returns
            // below lets overlap win.
            if (barTempo == 0)
                barTempo = tempo;
            else if (tempo != barTempo)
                overlap = true;

            if (arrangementTempo == 0)
                arrangementTempo = tempo;
            else if (tempo != arrangementTempo)
                several = true;
        }
    }

    if (overlap)
        return { false, false, true, "BPM Conflict: Overlapping Tempos", true };

    if (faulty)
        return { false, false, true, "Missing Samples", false };

    if (several)
        return { true, true, false, "Multiple Tempos Detected in Timeline", true };

    if (mismatch)
        return { true, true, false, "BPM Mismatch", false };

    return {};
}
