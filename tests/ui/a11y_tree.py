#!/usr/bin/python3
# The windows' accessibility tree as a screen reader reads it over AT-SPI, checked:
# every control in both windows (buttons, boxes, fields, sliders, bars, images, menu
# items) has a name that is neither empty nor a file path; nothing is in the other
# language; the sliders and spin edits say their value and range, the picture and
# the legends are images described in words. Then, as a screen reader's user would,
# "Licz" and "Rysuj" are pressed and the probe switched on through the tree itself,
# the pointer moved over the picture, and the tree checked again: the picture's
# description has the readout, the probe's line is there and named, and both
# changes were announced as the pointer moved.
# usage: a11y_tree.py PID LANGUAGE(pl|en)
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
english = sys.argv[2] == "en"

CONTROLS = {
    "push button", "toggle button", "check box", "radio button", "spin button", "slider", "text", "entry",
    "password text", "progress bar", "image", "menu item", "check menu item", "radio menu item", "combo box",
    "list", "list item", "scroll bar", "label", "status bar", "page tab", "table", "tree", "tree table",
}
PATH = re.compile(r"(^|[\s(])(~?/[^\s/]+)+/?|\S+\.(txt|png|svg|npy)\b")
POLISH = re.compile("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]")
VALUE_AND_RANGE = re.compile(r"-?\d+ \((from|od) -?\d+ (to|do) -?\d+\)")
failures = []


def fail(what):
    failures.append(what)


def application():
    for _ in range(80):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount >= 2:
                    return app
            except Exception:
                pass
        time.sleep(0.25)
    sys.exit("FAIL: the program's windows never reached the accessibility bus")


def walk(node, path, out):
    try:
        role = node.getRoleName()
        entry = (role, node.name or "", node.description or "", path, node)
    except Exception:
        return
    out.append(entry)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, path + " > " + (entry[1] or role), out)


def frames(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def check(app, stage):
    nodes = []
    walk(app, "", nodes)
    titles = [f.name for f in frames(app)]
    if len(titles) < 2:
        fail("%s: %d windows in the tree" % (stage, len(titles)))
    for role, name, description, path, _ in nodes:
        where = "%s: %s%s [%s]" % (stage, path, " > " + name if name else "", role)
        if role in CONTROLS:
            if not name.strip():
                fail(where + ": no name")
            elif PATH.search(name):
                fail(where + ": a file path as its name")
        if description and PATH.search(description):
            fail(where + ": a file path in its description: " + description)
        if english and (POLISH.search(name) or POLISH.search(description)):
            fail(where + ": Polish under English: " + name + " | " + description)
        if role in ("slider", "spin button") and not VALUE_AND_RANGE.search(description):
            fail(where + ": no value and range in its description: " + description)
        if role == "image" and len(description) < 10:
            fail(where + ": an image not described in words: " + description)
    images = [n for n in nodes if n[0] == "image"]
    if len(images) != 3:
        fail("%s: %d images (the picture and two legends): %s" % (stage, len(images), [n[1] for n in images]))
    return nodes


def find(nodes, role, *names):
    for n in nodes:
        if n[0] == role and n[1] in names:
            return n[4]
    fail("no %s named %s" % (role, " or ".join(names)))
    return None


def act(node):
    if node is not None:
        node.queryAction().doAction(0)


app = application()
nodes = check(app, "at start")
act(find(nodes, "push button", "Licz", "Compute"))
time.sleep(0.5)
act(find(nodes, "push button", "Rysuj", "Draw"))
time.sleep(0.5)
act(find(nodes, "menu item", "Sonda", "Probe"))
time.sleep(0.5)
# What a screen reader is told as the pointer moves: the picture's description and
# the probe's line change.
heard = []


def hear(event):
    try:
        heard.append((event.type, event.source.getRoleName(), event.source.name or ""))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(hear, "object:property-change:accessible-description",
                                       "object:property-change:accessible-name")
picture = find(nodes, "image", "Obraz pola", "Field picture")
if picture is not None:
    x, y, w, h = picture.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2 + 7), str(y + h // 2)], check=True)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=True)
    context = GLib.MainContext.default()
    until = time.time() + 1.5
    while time.time() < until:
        if not context.iteration(False):
            time.sleep(0.02)
pyatspi.Registry.deregisterEventListener(hear, "object:property-change:accessible-description",
                                         "object:property-change:accessible-name")
if not any(t.endswith("accessible-description") and n in ("Obraz pola", "Field picture") for t, _, n in heard):
    fail("no change of the picture's description was announced: %s" % heard[:8])
if not any(t.endswith("accessible-name") and r == "label" and n.startswith("Fx: ") for t, r, n in heard):
    fail("no change of the probe's line was announced: %s" % heard[:8])
nodes = check(app, "after Licz, Rysuj, Sonda and a pointer move")
picture = [n for n in nodes if n[0] == "image" and n[1] in ("Obraz pola", "Field picture")]
if picture and not re.search(r"(Obiekty|Objects): 2\..*x, y: \d+, \d+ ", picture[0][2]):
    fail("the picture's description lacks the objects or the readout: " + picture[0][2])
if not any(n[0] == "label" and re.match(r"Fx: ", n[1]) for n in nodes):
    fail("the probe's line is not in the tree: %s" % [n[1] for n in nodes if n[0] == "label"])

for f in failures:
    print("FAIL: " + f)
print("%d nodes read, %d failures" % (len(nodes), len(failures)))
sys.exit(1 if failures else 0)
