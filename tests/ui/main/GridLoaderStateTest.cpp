/*
 * Puts a GridLoaderState into a starting condition, then polls it as a timer would and checks the
 * step each poll returns and the flags it leaves. The polls of one case share one state, so their
 * order matters: a poll that returns close also resets the flags, and the next one returns none. A
 * second test reads the flags straight after the starting and finishing calls, with no poll
 * between.
 */
#include "ui/main/GridLoaderState.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace gridLoaderStateTest
{
namespace
{
using Step = GridLoaderState::Step;

/** One poll and the flags it leaves. */
struct Poll
{
    // The first two values go into poll, the step is what it must return, and the last three are
    // read from the state afterwards.
    bool loaderBusy;
    bool abandoned;
    Step step;
    bool waiting;
    bool finished;
    bool pasteLoadRunning;
};

TEST (GridLoaderState, TransitionsAndTheTicksThatFollow)
{
    struct Case
    {
        const char* name;
        std::function<void (GridLoaderState&)> start;
        std::vector<Poll> polls;
    };

    // Without a paste an idle loader does not end the wait: the second poll of the conversion
    // still shows progress. Only finish or the abandoned flag closes such a job, while a paste's
    // job closes by itself.
    for (const auto& c : std::vector<Case> {
             { "nothing started", [] (GridLoaderState&) {}, { { false, false, Step::none, false, false, false }, { true, true, Step::none, false, false, false } } },
             { "a conversion runs, then reports its end",
               [] (GridLoaderState& s) { s.startWaiting(); },
               { { true, false, Step::showProgress, true, false, false }, { false, false, Step::showProgress, true, false, false } } },
             { "a finished job closes once",
               [] (GridLoaderState& s) {
        s.startWaiting();
        // The finish outweighs a busy loader: the first poll passes true for it and still closes.
        s.finish();
              },
               { { true, false, Step::close, false, false, false }, { false, false, Step::none, false, false, false } } },
             { "an abandoned job closes once",
               [] (GridLoaderState& s) { s.startWaiting(); },
               { { false, true, Step::close, false, false, false }, { false, true, Step::none, false, false, false } } },
             { "a paste's job ends once the loader is idle",
               [] (GridLoaderState& s) { s.pasteLoadStarted(); },
               { { true, false, Step::showProgress, true, false, true },
                 { false, false, Step::close, false, false, false },
                 { false, false, Step::none, false, false, false } } },
             { "a restart after a finish waits again",
               [] (GridLoaderState& s) {
        s.finish();
        // Waiting again must drop the earlier finish, or the first poll would return close instead
        // of showProgress.
        s.startWaiting();
              },
               { { true, false, Step::showProgress, true, false, false } } },
    })
    {
        SCOPED_TRACE (c.name);
        GridLoaderState state;
        c.start (state);

        for (size_t i = 0; i < c.polls.size(); ++i)
        {
            SCOPED_TRACE (i);
            const auto& p = c.polls[i];
            EXPECT_EQ (state.poll (p.loaderBusy, p.abandoned), p.step);
            EXPECT_EQ (state.isWaiting(), p.waiting);
            EXPECT_EQ (state.isFinished(), p.finished);
            EXPECT_EQ (state.isPasteLoadRunning(), p.pasteLoadRunning);
        }
    }
}

TEST (GridLoaderState, StartsAndReportsSetTheFlags)
{
    GridLoaderState state;
    EXPECT_FALSE (state.isWaiting());

    state.pasteLoadStarted();
    EXPECT_TRUE (state.isWaiting());
    EXPECT_FALSE (state.isFinished());
    EXPECT_TRUE (state.isPasteLoadRunning());

    // finish does not end the waiting itself; both flags stay set until a poll turns them into a
    // close.
    state.finish();
    EXPECT_TRUE (state.isWaiting());
    EXPECT_TRUE (state.isFinished());
}
} // namespace
} // namespace gridLoaderStateTest
