#!/usr/bin/python3
"""Finds and stops the processes an end-to-end script started, by a mark in
their environment (NAME=VALUE, inherited by everything they start): a process
that left the script's process tree or group carries it all the same.

  reaper.py list NAME=VALUE             print "PID COMMAND" of each live process carrying
                                        the mark; status 1 when there is one
  reaper.py sweep NAME=VALUE            SIGTERM each, SIGKILL what is left after 5 s,
                                        until none is left (at most 30 s)
  reaper.py watch PID NAME=VALUE        start a watchdog outside the caller's process tree
                                        (ctest kills a timed-out test's tree) that sweeps
                                        the mark once PID has ended; prints its pid

Zombies are not counted: they hold no resources beyond their entry, and their
environment can no longer be read.
"""
import os
import select
import signal
import sys
import time


def carriers(mark):
    """(pid, command) of the live processes other than this one whose
    environment holds mark."""
    wanted = mark.encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                environ = f.read().split(b"\0")
            with open(f"/proc/{name}/stat", "rb") as f:
                state = f.read().rsplit(b")", 1)[1].split()[0]
            with open(f"/proc/{name}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        if wanted in environ and state not in (b"Z", b"X"):
            found.append((int(name), command))
    return found


def list_carriers(mark):
    found = carriers(mark)
    for pid, command in found:
        print(pid, command)
    return 1 if found else 0


def signal_all(pids, signum):
    for pid in pids:
        try:
            os.kill(pid, signum)
        except OSError:
            pass


def sweep(mark, report=sys.stderr):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = carriers(mark)
        if not found:
            return 0
        for pid, command in found:
            print(f"stopping {pid} {command}", file=report, flush=True)
        signal_all([pid for pid, _ in found], signal.SIGTERM)
        grace = time.monotonic() + 5
        while time.monotonic() < grace and carriers(mark):
            time.sleep(0.1)
        signal_all([pid for pid, _ in carriers(mark)], signal.SIGKILL)
        time.sleep(0.1)
    return 0 if not carriers(mark) else 1


def wait_for_exit(pid):
    try:
        fd = os.pidfd_open(pid)
    except OSError:
        fd = None
    if fd is not None:
        select.select([fd], [], [])
        os.close(fd)
        return
    while True:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.1)


def watch(pid, mark):
    # Two forks and a new session: the watchdog is no descendant of the caller,
    # so a kill of the caller's tree leaves it to do its work.
    ready_read, ready_write = os.pipe()
    if os.fork() > 0:
        os.close(ready_write)
        line = os.read(ready_read, 64).decode().strip()
        if not line:
            return 1
        print(line)
        return 0
    os.close(ready_read)
    os.setsid()
    if os.fork() > 0:
        os._exit(0)
    # Keeps no descriptor of the caller's: ctest waits for the test's output
    # pipe to close.
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)
    os.closerange(3, ready_write)
    os.closerange(ready_write + 1, 1 << 16)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    os.write(ready_write, f"{os.getpid()}\n".encode())
    os.close(ready_write)
    wait_for_exit(pid)
    os._exit(sweep(mark, report=open(os.devnull, "w")))


COMMANDS = {
    ("list", 1): lambda mark: list_carriers(mark),
    ("sweep", 1): lambda mark: sweep(mark),
    ("watch", 2): lambda pid, mark: watch(int(pid), mark),
}

if __name__ == "__main__":
    command = COMMANDS.get((sys.argv[1] if len(sys.argv) > 1 else "", len(sys.argv) - 2))
    if command is None or "=" not in sys.argv[-1]:
        print(__doc__)
        sys.exit(2)
    sys.exit(command(*sys.argv[2:]))
