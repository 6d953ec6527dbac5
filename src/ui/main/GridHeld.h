#pragma once

#include "model/LaunchpadEvent.h"

#include <algorithm>
#include <vector>

/** What the grid shows as held and edited: the pads, top buttons and page
    buttons held on the device (or the pads a drag or a paste preview would
    land on, shown as held frames), the box open in the box editor and the
    keyboard part. Several parts change it, so this one owner keeps the
    rules:

    - device events, in arrival order: a press adds the pad or button, a
      release removes it; a pad's press or release makes it the edited box
      while the box editor is open (else none); a new keyboard part lets go
      of the held pads; the editor's toggle forgets the edited box;
    - lost releases let go of everything held;
    - the selection's end forgets the edited box and the held pads;
    - a drag or a paste preview shows its landing pads as held, and lets go
      of them at its end; a drop names the edited box.

    Message thread.
*/
class GridHeld
{
public:
    /** A device event; boxEdited is whether the box editor is open. */
    void apply (const LaunchpadEvent& event, bool boxEdited);

    /** Releases were lost: nothing held can be trusted any more. */
    void releasesLost();

    /** The selection ended. */
    void selectionEnded();

    /** A drag or a paste preview lands on these pads. */
    void showTargets (std::vector<int> pads);

    /** One more landing pad of a paste preview. */
    void addTarget (int pad);

    /** The drag or the preview is over: no pad is held. */
    void clearPads();

    /** The box of pad (0-63) is the edited one; -1 for none. */
    void editBox (int pad);

    const std::vector<int>& pads() const noexcept { return heldPads; }
    const std::vector<int>& topButtons() const noexcept { return heldTopButtons; }
    const std::vector<int>& sideButtons() const noexcept { return heldSideButtons; }

    /** Whether a list of pads or buttons holds value. Inline: the tick asks it hundreds of times. */
    static bool contains (const std::vector<int>& list, int value) noexcept
    {
        return std::find (list.begin(), list.end(), value) != list.end();
    }

    bool isPadHeld (int pad) const noexcept { return contains (heldPads, pad); }

    /** The pad whose box the editor shows, or -1. */
    int editedBox() const noexcept { return edited; }

    /** Whether the box editor was open at the last device event. */
    bool boxEdited() const noexcept { return boxEditorOpen; }

    int keyboardPart() const noexcept { return part; }

private:
    std::vector<int> heldPads;
    std::vector<int> heldTopButtons;
    std::vector<int> heldSideButtons;
    int edited = -1;
    bool boxEditorOpen = false;
    int part = 0;
};
