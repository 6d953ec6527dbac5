#!/usr/bin/python3
"""Small X11 helper for the end-to-end test.

  x11_window.py prepare             intern the window-manager atoms a desktop has
  x11_window.py find TITLE TIMEOUT   print the id of the mapped window titled TITLE
  x11_window.py close WINDOW_ID      send it a close request (WM_DELETE_WINDOW)
  x11_window.py toplevel            print the title of every mapped top-level window, one a line
"""
import sys
import time

from Xlib import X, display, protocol


def window_title(d, w):
    # JUCE writes WM_NAME as UTF8_STRING, so ask for any type.
    for atom in ("_NET_WM_NAME", "WM_NAME"):
        try:
            prop = w.get_full_property(d.intern_atom(atom), X.AnyPropertyType)
        except Exception:
            continue
        if prop and prop.value:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    return ""


def walk(d, w):
    yield w
    try:
        children = w.query_tree().children
    except Exception:
        return
    for child in children:
        yield from walk(d, child)


def find(title, timeout):
    d = display.Display()
    deadline = time.time() + timeout
    while time.time() < deadline:
        for w in walk(d, d.screen().root):
            try:
                if window_title(d, w) == title and w.get_attributes().map_state == X.IsViewable:
                    print(w.id)
                    return 0
            except Exception:
                continue
        time.sleep(0.2)
    return 1


def toplevel():
    # Without a window manager every top-level window is a child of the root.
    d = display.Display()
    for w in d.screen().root.query_tree().children:
        try:
            if w.get_attributes().map_state == X.IsViewable:
                print(window_title(d, w))
        except Exception:
            continue
    return 0


def prepare():
    # A desktop's window manager creates these atoms; a bare virtual display has
    # none, and JUCE only offers the close protocol when they already exist.
    d = display.Display()
    for name in ("WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE"):
        d.intern_atom(name)
    d.sync()
    return 0


def send_close(d, w):
    # What a window manager sends when the user closes the window.
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    d.sync()


def close(window_id):
    d = display.Display()
    send_close(d, d.create_resource_object("window", window_id))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "prepare":
        sys.exit(prepare())
    if len(sys.argv) == 2 and sys.argv[1] == "toplevel":
        sys.exit(toplevel())
    if len(sys.argv) == 4 and sys.argv[1] == "find":
        sys.exit(find(sys.argv[2], float(sys.argv[3])))
    if len(sys.argv) == 3 and sys.argv[1] == "close":
        sys.exit(close(int(sys.argv[2])))
    print(__doc__)
    sys.exit(2)
