#!/usr/bin/python3
"""Reads the program's windows as a screen reader does, through AT-SPI.

accessible_tree.py tree APP TITLE
    Prints the window named TITLE of the application APP, one object a line (its role, its name
    and "(focused)" on the one with the keyboard focus), and fails (status 1) when an object has no name, naming it. Status 3: there is no such
    window (yet).
accessible_tree.py press APP TITLE ROLE NAME
    Does the first action (a press) of the object of ROLE and NAME in that window. Status 3: none.
accessible_tree.py listen FILE
    Writes every announced name change to FILE, "ROLE<tab>NAME" a line, and "listening" once it
    hears; runs until it is ended.
"""

import sys

import pyatspi
from gi.repository import GLib


def window(app_name, title):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        for top in app:
            if top is not None and top.name == title:
                return top
    return None


def walk(node, depth=0):
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def tree(app_name, title):
    top = window(app_name, title)
    if top is None:
        return 3
    unnamed = []
    for depth, node in walk(top):
        focused = node.getState().contains(pyatspi.STATE_FOCUSED)
        mark = " (focused)" if focused else ""
        print(f"{'  ' * depth}[{node.getRoleName()}] {node.name!r}{mark}")
        if not node.name.strip():
            unnamed.append(f"[{node.getRoleName()}] (description {node.description!r})")
    for node in unnamed:
        print(f"unnamed: {node}", file=sys.stderr)
    return 1 if unnamed else 0


def press(app_name, title, role, name):
    top = window(app_name, title)
    if top is None:
        return 3
    for _, node in walk(top):
        if node.getRoleName() == role and node.name == name:
            node.queryAction().doAction(0)
            return 0
    return 3


def listen(path):
    out = open(path, "w", encoding="utf-8")

    def heard(event):
        try:
            line = f"{event.source.getRoleName()}\t{event.source.name}\n"
        except GLib.Error:
            return  # an object gone before it was asked (the Save As dialog's)
        out.write(line)
        out.flush()

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    out.write("listening\n")
    out.flush()
    pyatspi.Registry.start()


if __name__ == "__main__":
    command, *words = sys.argv[1:]
    if command == "listen":
        listen(*words)
    else:
        sys.exit({"tree": tree, "press": press}[command](*words))
