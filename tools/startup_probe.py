#!/usr/bin/python3
"""One start of a program for tools/startup-bench.sh, printed as one JSON line.

  startup_probe.py IDLE_SECONDS SETTLE_SECONDS PROGRAM [ARG...]

Starts PROGRAM (its environment, HOME included, is the caller's), waits for the
X server's map notification of a top-level window of that process (its
_NET_WM_PID; menus and other override-redirect windows do not count), and
reports
  map_s        seconds from the start to the window being mapped
  cpu_map_s    the process's CPU time (user + system) until then
  idle         per thread name, percent of one core (the scheduler's run
               time, in nanoseconds) over IDLE_SECONDS, measured
               SETTLE_SECONDS after the window showed; "total" sums them
  wakes        per thread name, voluntary context switches per second over
               the same span: each is a sleep that ends in a wake-up
  rss_kib      resident memory 5 s after the window showed (or at the end of
               the idle span, if that is sooner), with its anonymous (heap,
               stacks), file-backed (code, mapped files) and shared-memory
               (JACK's and the X server's segments, shared with them) parts
               in rss_anon_kib, rss_file_kib and rss_shmem_kib
Then it sends the window a close request and waits for the program to end
(killing it after 30 s).
"""
import json
import os
import subprocess
import sys
import time

from Xlib import X, display

# The end-to-end test's window helpers: the same process lookup and close request.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from x11_window import send_close, window_pid  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(stat_path):
    with open(stat_path) as f:
        text = f.read()
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def run_ns(schedstat_path):
    # The scheduler's own account of time on a CPU, in nanoseconds: /proc's
    # tick counts move in steps of 10 ms, too coarse for an idle thread.
    with open(schedstat_path) as f:
        return int(f.read().split()[0])


def switches(status_path):
    count = 0
    with open(status_path) as f:
        for line in f:
            # Involuntary switches are preemptions, which the machine's load decides.
            if line.startswith("voluntary_ctxt_switches"):
                count += int(line.split()[1])
    return count


def resident(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[2] == "kB":
                fields[parts[0].rstrip(":")] = int(parts[1])
    return {"rss_kib": fields.get("VmRSS", 0), "rss_anon_kib": fields.get("RssAnon", 0),
            "rss_file_kib": fields.get("RssFile", 0), "rss_shmem_kib": fields.get("RssShmem", 0)}


def thread_times(pid):
    # The message thread is the process's first; threads that never named
    # themselves (JACK's process thread among them) keep the process's name.
    with open(f"/proc/{pid}/comm") as f:
        process_name = f.read().strip()
    result = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            if int(tid) == pid:
                name = "message thread"
            elif name == process_name:
                name = "unnamed (JACK's)"
            result[tid] = (name, run_ns(f"/proc/{pid}/task/{tid}/schedstat"),
                           switches(f"/proc/{pid}/task/{tid}/status"))
        except OSError:
            continue
    return result


def main():
    idle_s, settle_s, argv = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3:]
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()

    start = time.monotonic()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    deadline = start + 60
    while window is None and time.monotonic() < deadline:
        if d.pending_events() == 0:
            if child.poll() is not None:
                break
            time.sleep(0.001)
            continue
        event = d.next_event()
        if event.type == X.MapNotify and not event.override and window_pid(d, event.window) == child.pid:
            window = event.window
            map_s = time.monotonic() - start
            cpu_map_s = cpu_ticks(f"/proc/{child.pid}/stat") / TICKS

    if window is None:
        child.kill()
        child.wait()
        print(json.dumps({"error": f"no window of {argv[0]} appeared"}))
        return 1

    mapped_at = time.monotonic()
    time.sleep(settle_s)
    before = thread_times(child.pid)
    t0 = time.monotonic()
    memory_at = max(t0, min(mapped_at + 5.0, t0 + idle_s))
    time.sleep(memory_at - t0)
    memory = resident(child.pid)
    time.sleep(max(0.0, t0 + idle_s - time.monotonic()))
    after = thread_times(child.pid)
    elapsed = time.monotonic() - t0

    idle, wakes = {}, {}
    for tid, (name, ran_ns, switched) in after.items():
        _, ran_before_ns, switched_before = before.get(tid, (name, 0, 0))
        idle[name] = idle.get(name, 0.0) + 100.0 * (ran_ns - ran_before_ns) / 1e9 / elapsed
        wakes[name] = wakes.get(name, 0.0) + (switched - switched_before) / elapsed
    idle["total"] = sum(idle.values())
    wakes["total"] = sum(wakes.values())

    send_close(d, window)
    try:
        child.wait(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()

    print(json.dumps({"map_s": map_s, "cpu_map_s": cpu_map_s, "idle": idle, "wakes": wakes, **memory}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
