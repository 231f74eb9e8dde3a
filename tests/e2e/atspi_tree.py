"""Reads what a screen reader reads of one program: the accessible tree that
the program published on the session bus's accessibility bus, through AT-SPI
as screen readers use it (pyatspi).

    atspi_tree.py PROGRAM_NAME

Prints one JSON object per accessible element of that program's
application, depth first: {"depth", "role", "name", "description"}. Exits 1
when no application of that name is on the bus. Runs on the system's python3,
where Debian's python3-pyatspi lives.
"""

import json
import sys

try:
    import pyatspi
except ImportError:
    # A python3 of its own (a virtual environment, pyenv) does not see the
    # system's packages; pyatspi needs their compiled GObject bindings.
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyatspi


def walk(element, depth):
    yield {"depth": depth, "role": element.getRoleName(), "name": element.name or "",
           "description": element.description or ""}
    for index in range(element.childCount):
        child = element.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == wanted:
            for element in walk(app, 0):
                print(json.dumps(element))
            return 0
    print(f"no application named {wanted} on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
