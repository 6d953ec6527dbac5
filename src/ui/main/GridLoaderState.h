#pragma once

/** The grid's wait for a loader job that one of its commands started (a
    paste's samples, a tempo conversion), whose spinner the grid's tick
    closes. The one owner of the wait's flags; its rules:

    - a started job is awaited and not finished (startWaiting, and
      pasteLoadStarted, which also marks the paste's job as running);
    - a job that reports its end is finished (finish);
    - at each tick (poll) a running paste job whose loader went idle is
      finished, an awaited job that was abandoned is finished, and a finished
      wait ends: the spinner closes once.

    Message thread.
*/
class GridLoaderState
{
public:
    /** What the tick does about the wait. */
    enum class Step
    {
        /** Nothing is awaited. */
        none,
        /** A job is awaited and still runs: the spinner shows its progress. */
        showProgress,
        /** The awaited job is over: the wait ended here, the spinner closes. */
        close
    };

    /** A job was started: awaited, not finished. */
    void startWaiting() noexcept;

    /** A paste's sample job was started: awaited like any job, and ended by a poll once the loader is idle. */
    void pasteLoadStarted() noexcept;

    /** The awaited job reported its end. */
    void finish() noexcept;

    /** The tick's step: loaderBusy is whether the loader still runs a job,
        abandoned whether the awaited job was dropped without reporting.
    */
    Step poll (bool loaderBusy, bool abandoned) noexcept;

    bool isWaiting() const noexcept { return waiting; }
    bool isFinished() const noexcept { return finished; }
    bool isPasteLoadRunning() const noexcept { return pasteLoadRunning; }

private:
    bool waiting = false;
    bool finished = false;
    /** The loader's box-list job of a paste runs; a poll ends it when the loader is idle. */
    bool pasteLoadRunning = false;
};
