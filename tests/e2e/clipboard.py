#!/usr/bin/python3
"""Prints the text the clipboard holds (CLIPBOARD as UTF-8, bytes that are not
UTF-8 shown as U+FFFD), read like any client; status 1 when none comes within
10 s. With --hex it prints the bytes themselves, in hexadecimal.
"""
import sys
import time

from Xlib import X, display

as_hex = sys.argv[1:] == ["--hex"]
d = display.Display()
w = d.screen().root.create_window(0, 0, 1, 1, 0, d.screen().root_depth)
target, prop = d.intern_atom("UTF8_STRING"), d.intern_atom("KORVANI_CLIPBOARD")
w.convert_selection(d.intern_atom("CLIPBOARD"), target, prop, X.CurrentTime)
d.flush()
deadline = time.time() + 10
while time.time() < deadline:
    while d.pending_events():
        e = d.next_event()
        if e.type == X.SelectionNotify:
            if e.property == X.NONE:
                sys.exit(1)
            value = w.get_full_property(prop, X.AnyPropertyType).value
            if as_hex:
                sys.stdout.write((value if isinstance(value, bytes) else bytes(value)).hex())
            else:
                sys.stdout.write(value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value))
            sys.exit(0)
    time.sleep(0.05)
sys.exit(1)
