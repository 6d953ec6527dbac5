#pragma once

/** What the lanes show and where the pointer is: the first visible bar with
    the wheel's fractional position, the play position, the transport flags
    it follows, whether the arrangement is on, and the pointer with the cell
    it pressed.

    The lanes own it and change it (scrolling, the wheel, the timer's follow
    of playback, the mouse); a clip drag's edge grace presses a bar above the
    view, a box dragged from the grid moves the pointer, a cue sets the play
    position. A plain value, message thread.
*/
class TimelineLaneView
{
public:
    //==============================================================================
    int firstVisibleBar() const noexcept { return first; }
    float wheelPosition() const noexcept { return wheel; } ///< fractional first bar kept by the wheel
    bool isWheelEnabled() const noexcept { return wheelOn; }

    /** The view starts at bar; the wheel goes on from there. */
    void showFromBar (int barToShow) noexcept;

    /** The view starts at bar; the wheel keeps its own fractional position. */
    void scrollTo (int barToShow) noexcept { first = barToShow; }

    /** The first bar within 0 to maxFirstBar; the wheel goes on from it. */
    void keepWithin (int maxFirstBar) noexcept;

    void setWheelPosition (float position) noexcept { wheel = position; }
    void setWheelEnabled (bool enabled) noexcept { wheelOn = enabled; }

    //==============================================================================
    double playPosition() const noexcept { return play; } ///< in bars
    double lastPlayPosition() const noexcept { return lastPlay; }
    int beatsPerBar() const noexcept { return beats; }
    bool isTimelineActive() const noexcept { return active; }
    bool isHostPlaying() const noexcept { return hostPlaying; }
    bool isTransportPlaying() const noexcept { return transportPlaying; }
    bool isRolling() const noexcept { return hostPlaying || transportPlaying; }

    /** The play position moved: the last one is kept. */
    void playTo (double position) noexcept;

    /** The play position is set (a cue, a stop, a project loaded). */
    void setPlayPosition (double position) noexcept { play = position; }

    void setBeatsPerBar (int numBeats) noexcept { beats = numBeats; }
    void setTimelineActive (bool on) noexcept { active = on; }

    /** The transport as the loop player published it; true when it changed. */
    bool followTransport (bool followingHost, bool running) noexcept;

    //==============================================================================
    int pointerX() const noexcept { return x; }
    int pointerY() const noexcept { return y; }
    int pressColumn() const noexcept { return column; }
    int pressRow() const noexcept { return row; } ///< -1 above or below the view
    int barUnderPointer() const noexcept { return bar; }
    bool isRightButtonDown() const noexcept { return rightButton; }

    void pointTo (int pointerXToUse, int pointerYToUse) noexcept;

    /** The cell of (column, row) becomes the pressed one, its bar under the pointer. */
    void pressAt (int columnToUse, int rowToUse) noexcept;

    /** A bar outside the view (the edge grace) is the pressed one. */
    void pressBar (int barToUse) noexcept;

    /** The view scrolled under the pointer: the bar under it follows. */
    void followScroll() noexcept;

    void setRightButtonDown (bool down) noexcept { rightButton = down; }

    /** A gesture the last project left behind is dropped: no pointer, no press. */
    void forgetPointer() noexcept;

private:
    int first = 0;
    float wheel = 0.0f;
    bool wheelOn = false;
    double play = 0.0;
    double lastPlay = 0.0;
    int beats = 4;
    bool active = false;
    bool hostPlaying = false;
    bool transportPlaying = false;
    int x = -1;
    int y = -1;
    int column = -1;
    int row = -1;
    int bar = -1;
    bool rightButton = false;
};
