#!/usr/bin/python3
"""Small X11 helper for the end-to-end tests.

Windows are found by the process that made them (JUCE writes _NET_WM_PID on
every window it creates), not by title: the program renames its window once
it has started.

  x11_window.py prepare                 intern the window-manager atoms a desktop has
  x11_window.py find PID TIMEOUT        print the id of PID's mapped top-level window
                                        (not a menu, tooltip or shadow)
  x11_window.py popup PID TIMEOUT       print "ID X Y WIDTH HEIGHT" of PID's largest mapped
                                        override-redirect window (an open menu)
  x11_window.py gone WINDOW_ID TIMEOUT  wait until the window is unmapped or destroyed
  x11_window.py windows PID             print "ID X Y WIDTH HEIGHT TITLE" of each of PID's
                                        mapped top-level windows, menus excluded
  x11_window.py geometry WINDOW_ID      print "X Y WIDTH HEIGHT" of the window on the screen
  x11_window.py title WINDOW_ID         print the window's title
  x11_window.py wait-title WINDOW_ID TITLE TIMEOUT
                                        wait until the window's title is TITLE
  x11_window.py close WINDOW_ID         send it a close request (WM_DELETE_WINDOW)
  x11_window.py sync WINDOW_ID TIMEOUT  wait until the window's program has handled every event
                                        sent to it before this call (a focus round trip)
  x11_window.py toplevel                print the title of every mapped top-level window, one a line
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


def window_pid(d, w):
    try:
        prop = w.get_full_property(d.intern_atom("_NET_WM_PID"), X.AnyPropertyType)
    except Exception:
        return None
    if prop and len(prop.value) == 1:
        return int(prop.value[0])
    return None


def geometry(d, w):
    """The window's frame on the screen: (x, y, width, height)."""
    g = w.get_geometry()
    origin = w.translate_coords(d.screen().root, 0, 0)
    return -origin.x, -origin.y, g.width, g.height


def mapped_windows(d, pid):
    """(window, attributes) of pid's mapped top-level windows. Without a window
    manager every top-level window is a child of the root."""
    result = []
    for w in d.screen().root.query_tree().children:
        try:
            attributes = w.get_attributes()
            if attributes.map_state == X.IsViewable and window_pid(d, w) == pid:
                result.append((w, attributes))
        except Exception:
            continue
    return result


def wait_for(timeout, probe):
    deadline = time.time() + timeout
    while True:
        found = probe()
        if found is not None:
            return found
        if time.time() >= deadline:
            return None
        time.sleep(0.1)


def find(pid, timeout):
    # Menus, tooltips and drop shadows bypass the window manager
    # (override-redirect); the program's own windows do not.
    d = display.Display()

    def probe():
        for w, attributes in mapped_windows(d, pid):
            if not attributes.override_redirect:
                return w
        return None

    w = wait_for(timeout, probe)
    if w is None:
        return 1
    print(w.id)
    return 0


def popup(pid, timeout):
    # An open menu is the largest; its drop shadow's windows are thin strips.
    d = display.Display()

    def probe():
        best = None
        for w, attributes in mapped_windows(d, pid):
            if attributes.override_redirect:
                frame = geometry(d, w)
                if frame[2] >= 40 and frame[3] >= 20 and (best is None or frame[2] * frame[3] > best[1][2] * best[1][3]):
                    best = (w, frame)
        return best

    found = wait_for(timeout, probe)
    if found is None:
        return 1
    w, (x, y, width, height) = found
    print(w.id, x, y, width, height)
    return 0


def gone(window_id, timeout):
    d = display.Display()
    w = d.create_resource_object("window", window_id)

    def probe():
        try:
            return None if w.get_attributes().map_state == X.IsViewable else True
        except Exception:
            return True  # destroyed

    return 0 if wait_for(timeout, probe) else 1


def windows(pid):
    d = display.Display()
    for w, attributes in mapped_windows(d, pid):
        if not attributes.override_redirect:
            x, y, width, height = geometry(d, w)
            print(w.id, x, y, width, height, window_title(d, w))
    return 0


def print_geometry(window_id):
    d = display.Display()
    print(*geometry(d, d.create_resource_object("window", window_id)))
    return 0


def title(window_id):
    d = display.Display()
    print(window_title(d, d.create_resource_object("window", window_id)))
    return 0


def wait_title(window_id, expected, timeout):
    d = display.Display()
    w = d.create_resource_object("window", window_id)
    last = [""]

    def probe():
        last[0] = window_title(d, w)
        return True if last[0] == expected else None

    if wait_for(timeout, probe):
        return 0
    print(f"the title is still {last[0]!r}", file=sys.stderr)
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


def contains(d, outer, w):
    """Whether window w is outer or lies inside it."""
    root = d.screen().root.id
    while w and w != X.NONE and w != X.PointerRoot:
        if w.id == outer.id:
            return True
        if w.id == root:
            return False
        w = w.query_tree().parent
    return False


def sync(window_id, timeout):
    # A program handles its events in order; one it answers in a way any
    # client can see tells that it has handled those before. JUCE answers
    # WM_TAKE_FOCUS (what a window manager sends) by taking the input focus,
    # so the focus leaves the window first and the wait is for its return.
    d = display.Display()
    w = d.create_resource_object("window", window_id)
    d.set_input_focus(X.NONE, X.RevertToNone, X.CurrentTime)
    d.sync()
    protocols = d.intern_atom("WM_PROTOCOLS")
    take_focus = d.intern_atom("WM_TAKE_FOCUS")
    event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [take_focus, X.CurrentTime, 0, 0, 0]))
    w.send_event(event, event_mask=X.NoEventMask)
    d.sync()

    def probe():
        try:
            return True if contains(d, w, d.get_input_focus().focus) else None
        except Exception:
            return None

    if wait_for(timeout, probe):
        return 0
    print(f"window {window_id} did not take the focus back within {timeout} s", file=sys.stderr)
    return 1


COMMANDS = {
    ("prepare", 0): lambda: prepare(),
    ("toplevel", 0): lambda: toplevel(),
    ("find", 2): lambda pid, timeout: find(int(pid), float(timeout)),
    ("popup", 2): lambda pid, timeout: popup(int(pid), float(timeout)),
    ("gone", 2): lambda window_id, timeout: gone(int(window_id), float(timeout)),
    ("windows", 1): lambda pid: windows(int(pid)),
    ("geometry", 1): lambda window_id: print_geometry(int(window_id)),
    ("title", 1): lambda window_id: title(int(window_id)),
    ("wait-title", 3): lambda window_id, expected, timeout: wait_title(int(window_id), expected, float(timeout)),
    ("close", 1): lambda window_id: close(int(window_id)),
    ("sync", 2): lambda window_id, timeout: sync(int(window_id), float(timeout)),
}

if __name__ == "__main__":
    command = COMMANDS.get((sys.argv[1] if len(sys.argv) > 1 else "", len(sys.argv) - 2))
    if command is None:
        print(__doc__)
        sys.exit(2)
    sys.exit(command(*sys.argv[2:]))
