"""A stand-in for the desktop's clipboard manager, as the freedesktop.org
clipboard manager convention has it: it owns the CLIPBOARD_MANAGER selection,
and when a program that owns the clipboard is about to end and asks it to
SAVE_TARGETS, it fetches the clipboard's text from that program, keeps it in
the file given, and answers. With --silent it takes the request and never
answers, as a hung manager would. With --every-target it fetches every target
the owner lists, one after the other in the owner's order, as a manager that
keeps everything does: each kept in KEPT_FILE.<target, / as _>, and the names
fetched in full written to KEPT_FILE, one a line, as each comes in.

    clipboard_manager.py KEPT_FILE [--silent | --every-target]

Prints "ready" once it owns CLIPBOARD_MANAGER; runs until it is killed.
"""

import sys

try:
    from Xlib import X, display
except ImportError:
    # A python3 of its own (a virtual environment, pyenv) does not see the
    # system's packages; Debian's python3-xlib is pure Python and serves it too.
    sys.path.append("/usr/lib/python3/dist-packages")
    from Xlib import X, display
from Xlib.protocol import event


def wait_for(dpy, kind):
    while True:
        e = dpy.next_event()
        if e.type == kind:
            return e


def fetch(dpy, window, clipboard, target, kept):
    """The owner's data for the target, or None when it refused or the property is gone."""
    window.convert_selection(clipboard, target, kept, X.CurrentTime)
    dpy.flush()
    notify = wait_for(dpy, X.SelectionNotify)
    if notify.property == X.NONE:
        return None
    prop = window.get_full_property(kept, X.AnyPropertyType)
    if prop is None:
        return None
    return prop.value if isinstance(prop.value, bytes) else prop.value


def keep_every_target(dpy, window, clipboard, kept, kept_file):
    atom = dpy.intern_atom
    skipped = {atom(name) for name in ("TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS")}
    targets = fetch(dpy, window, clipboard, atom("TARGETS"), kept)
    open(kept_file, "wb").close()
    for target in targets if targets is not None else []:
        if target in skipped:
            continue
        data = fetch(dpy, window, clipboard, target, kept)
        if data is None:
            continue
        name = dpy.get_atom_name(target)
        with open(f"{kept_file}.{name.replace('/', '_')}", "wb") as f:
            f.write(data if isinstance(data, bytes) else bytes(data))
        with open(kept_file, "a") as f:
            f.write(name + "\n")


def main():
    kept_file = sys.argv[1]
    silent = "--silent" in sys.argv[2:]
    every_target = "--every-target" in sys.argv[2:]
    dpy = display.Display()
    atom = dpy.intern_atom
    manager, save_targets = atom("CLIPBOARD_MANAGER"), atom("SAVE_TARGETS")
    clipboard, utf8, kept = atom("CLIPBOARD"), atom("UTF8_STRING"), atom("KEPT_CLIPBOARD")
    window = dpy.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.set_selection_owner(manager, X.CurrentTime)
    if dpy.get_selection_owner(manager) != window:
        sys.exit("could not own CLIPBOARD_MANAGER")
    print("ready", flush=True)

    while True:
        request = wait_for(dpy, X.SelectionRequest)
        if request.selection != manager or request.target != save_targets:
            continue
        if silent:
            continue
        if every_target:
            keep_every_target(dpy, window, clipboard, kept, kept_file)
            answer = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=manager,
                                           target=save_targets, property=request.property)
            request.requestor.send_event(answer)
            dpy.flush()
            continue
        # The owner serves its clipboard while it waits for the answer.
        window.convert_selection(clipboard, utf8, kept, X.CurrentTime)
        dpy.flush()
        notify = wait_for(dpy, X.SelectionNotify)
        data = b""
        if notify.property != X.NONE:
            prop = window.get_full_property(kept, X.AnyPropertyType)
            if prop is not None:
                data = prop.value if isinstance(prop.value, bytes) else bytes(prop.value)
        with open(kept_file, "wb") as f:
            f.write(data)
        answer = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=manager,
                                       target=save_targets, property=request.property)
        request.requestor.send_event(answer)
        dpy.flush()


if __name__ == "__main__":
    main()
