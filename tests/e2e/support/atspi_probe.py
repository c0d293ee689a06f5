#!/usr/bin/python3
"""What a screen reader sees of a running program, through AT-SPI on the session bus in
DBUS_SESSION_BUS_ADDRESS. Prints JSON on stdout.

  atspi_probe.py tree APP                    the application's accessible tree (each object's role,
                                             name, description, states, text, extents on the
                                             screen in physical pixels, children)
  atspi_probe.py press APP NAME              runs the first action of the first object named NAME
  atspi_probe.py press-and-hear APP NAME LISTENED SECONDS
                                             presses NAME and collects the text inserted into the
                                             object named LISTENED within SECONDS
"""
import json
import sys

import pyatspi
from gi.repository import GLib


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    raise SystemExit("no application named %r on the accessibility bus" % name)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        return None


def extents_of(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        return None


def describe(node):
    return {
        "role": node.getRoleName(),
        "name": node.name,
        "description": node.description,
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "text": text_of(node),
        "extents": extents_of(node),
        "children": [describe(child) for child in node if child is not None],
    }


def find(node, name):
    if node.name == name:
        return node
    for child in node:
        if child is None:
            continue
        found = find(child, name)
        if found is not None:
            return found
    return None


def press(app, name):
    node = find(app, name)
    if node is None:
        raise SystemExit("nothing named %r" % name)
    node.queryAction().doAction(0)


def press_and_hear(app, name, listened, seconds):
    heard = []

    def on_insert(event):
        if event.source is not None and event.source.name == listened:
            heard.append(event.any_data)

    pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")

    def start():
        press(app, name)
        return False

    GLib.timeout_add(200, start)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    return heard


def main():
    command, app_name = sys.argv[1], sys.argv[2]
    app = application(app_name)
    if command == "tree":
        print(json.dumps(describe(app), ensure_ascii=False))
    elif command == "press":
        press(app, sys.argv[3])
        print(json.dumps({"pressed": sys.argv[3]}, ensure_ascii=False))
    elif command == "press-and-hear":
        heard = press_and_hear(app, sys.argv[3], sys.argv[4], float(sys.argv[5]))
        print(json.dumps({"heard": heard}, ensure_ascii=False))
    else:
        raise SystemExit("unknown command " + command)


main()
