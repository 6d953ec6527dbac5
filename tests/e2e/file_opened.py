#!/usr/bin/python3
"""Waits until some process opens a file: what tells that the program has
come to read a file it was given, where nothing on its screen changes.

  file_opened.py PATH TIMEOUT   status 0 once PATH was opened, 1 when it was not
                                within TIMEOUT seconds; prints "watching" once
                                the watch is set
"""
import ctypes
import os
import select
import sys

IN_OPEN = 0x20


def main(path, timeout):
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_CLOEXEC)
    if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(path), IN_OPEN) < 0:
        print(f"cannot watch {path}: {os.strerror(ctypes.get_errno())}", file=sys.stderr)
        return 2
    print("watching", flush=True)
    ready, _, _ = select.select([fd], [], [], timeout)
    return 0 if ready else 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], float(sys.argv[2])))
