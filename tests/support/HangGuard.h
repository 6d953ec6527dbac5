#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testSupport
{
/** Ends the test process when the work in its scope has not finished within
    limit: for work that a fault could make run for hours (a cost growing
    with the square of its input), which no test can wait out and no thread
    can be cancelled from. The limit only catches such a hang: make it at
    least ten times what the work takes in the sanitizer tree on two busy
    cores. Ending the process leaves nothing running; ctest reports the test
    as failed with the message below.
*/
class HangGuard
{
public:
    HangGuard (std::string whatToName, std::chrono::seconds limit)
        : what (std::move (whatToName)),
          watcher ([this, limit] {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_for (lock, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "\n%s did not finish within %lld s: taken for a hang, ending the tests\n",
                                what.c_str(), (long long) limit.count());
                  std::fflush (stderr);
                  std::fflush (stdout);
                  std::_Exit (1);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        watcher.join();
    }

    HangGuard (const HangGuard&) = delete;
    HangGuard& operator= (const HangGuard&) = delete;

private:
    const std::string what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};
} // namespace testSupport
