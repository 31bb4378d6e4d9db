#!/usr/bin/python3
"""Reads Quorvantis through AT-SPI as a screen reader does.

For the main window, a sheet window and its Play dialog, both specs windows,
About, Find and Your Games it checks
the names, descriptions, roles and states of the controls, and that no name
is a control's internal identifier; it moves the focus with real key events
(xdotool) and reads the name of the object that has the focus. The Play
dialog's ticks read as check boxes, checked or not, also where ticking one
choice of a set unticks another (a Play dialog opened from Find). Your Games
scans the folder of synthetic games atspi.sh remembered: its table reads its
rows and column headings, the end of the scan is announced, and a row reached
by keyboard opens its sheet checked against the ROM. Every
window is reached from the keyboard alone, and Ctrl+Q ends the program.

    atspi_check.py PID ARTIFACT_DIR

Writes the tree of each window to ARTIFACT_DIR/tree-<window>.txt. Every wait
polls the accessible tree until a deadline; nothing relies on a fixed pause.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 20  # seconds for any one awaited change
# Names the program uses for its controls; none may reach a listener.
IDENTIFIER = re.compile(
    r"^(frm|lst|cmd|lbl|mnu|txt|cbo)[A-Z_0-9]\w*$|^(Label|Picture|Image|Line|Text|Command)\d+$"
    r"|^(rtb|clientArea|SheetWindow|frmSNESSPecs)$"
)
# Roles that a screen reader announces by name: each must have one.
NAMED_ROLES = {
    "frame", "dialog", "push button", "list", "label", "heading", "image", "link", "text",
    "menu item", "popup menu", "list item", "table cell", "combo box", "check box",
}

pid = int(sys.argv[1])
out_dir = sys.argv[2]


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def wait_for(what, probe, deadline=DEADLINE):
    """Polls probe() until it returns something true, and returns that.
    what: the awaited thing, or a function that says it at the deadline."""
    end = time.monotonic() + deadline
    last = None
    while True:
        try:
            result = probe()
            if result:
                return result
        except Exception as error:  # objects come and go while windows open and close
            last = error
        if time.monotonic() > end:
            said = what() if callable(what) else what
            fail(f"timed out waiting for {said}" + (f" (last error: {last})" if last else ""))
        time.sleep(0.05)
        # Deliver the events that arrived meanwhile to their listeners.
        while GLib.MainContext.default().iteration(False):
            pass


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)


def states(obj):
    return {pyatspi.stateToString(s) for s in obj.getState().getStates()}


def children(obj):
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def top_window(name, role):
    def probe():
        for window in children(application()):
            if window.name == name and window.getRoleName() == role and "showing" in states(window):
                return window
        return None

    return wait_for(f'the {role} "{name}"', probe)


def window_gone(name):
    def probe():
        return not any(w.name == name and "showing" in states(w) for w in children(application()))

    wait_for(f'"{name}" to close', probe)


# --- snapshots of a window's tree -------------------------------------------


class Node:
    def __init__(self, obj, depth, parent_role=None):
        self.obj = obj
        self.depth = depth
        self.parent_role = parent_role
        self.role = obj.getRoleName()
        self.name = obj.name or ""
        self.description = obj.description or ""
        self.states = states(obj)
        self.count = obj.childCount

    def __str__(self):
        shown = sorted(self.states & {"focused", "focusable", "showing", "editable", "read-only", "active",
                                      "selectable", "selected", "multi-line", "enabled"})
        line = f"{'  ' * self.depth}[{self.role}] {self.name!r}"
        if self.description:
            line += f" ({self.description})"
        return line + f" {{{', '.join(shown)}}}" + (f" children={self.count}" if self.count else "")


def snapshot(root, into_lists=False):
    """Every object under root; the rows of lists only when asked."""
    nodes = []

    def walk(obj, depth, parent_role):
        node = Node(obj, depth, parent_role)
        nodes.append(node)
        if node.role in ("list", "table") and not into_lists:
            return
        for child in children(obj):
            walk(child, depth + 1, node.role)

    walk(root, 0, None)
    return nodes


def record(label, nodes):
    with open(os.path.join(out_dir, f"tree-{label}.txt"), "w", encoding="utf-8") as dump:
        for node in nodes:
            print(node, file=dump)


def check_names(label, nodes):
    for node in nodes:
        if IDENTIFIER.match(node.name) or IDENTIFIER.match(node.description):
            fail(f"{label}: the {node.role} {node.name!r} is named by an internal identifier")
        # A combo box's drop-down list is read through the combo box.
        if node.role in NAMED_ROLES and not node.name.strip() and node.parent_role != "combo box":
            fail(f"{label}: a {node.role} has no name")


def one(nodes, role, name):
    found = [n for n in nodes if n.role == role and n.name == name]
    if len(found) != 1:
        fail(f'expected one {role} "{name}", found {len(found)}')
    return found[0]


def expect(node, description=None, has=(), lacks=()):
    if description is not None and node.description != description:
        fail(f'the {node.role} "{node.name}" is described as {node.description!r}, not {description!r}')
    for state in has:
        if state not in node.states:
            fail(f'the {node.role} "{node.name}" is not {state}')
    for state in lacks:
        if state in node.states:
            fail(f'the {node.role} "{node.name}" is {state}')


# --- focus -------------------------------------------------------------------


def focused_object():
    """The innermost focused object of the program's showing windows, the
    active one first; a list, a table, a tree or a text counts as one
    object, whatever row or part of it has the focus."""

    def innermost(obj):
        if obj.getRoleName() in ("list", "table", "tree", "tree table", "text"):
            return None
        for child in children(obj):
            st = states(child)
            if "focused" in st:
                return innermost(child) or child
            if "showing" in st or child.getRoleName() == "popup menu":
                found = innermost(child)
                if found is not None:
                    return found
        return None

    windows = [w for w in children(application()) if "showing" in states(w)]
    windows.sort(key=lambda w: "active" not in states(w))
    for window in windows:
        found = innermost(window)
        if found is not None:
            return found
    return None


def focus_is(name, role=None):
    def probe():
        obj = focused_object()
        if obj is not None and obj.name == name and (role is None or obj.getRoleName() == role):
            return obj
        return None

    return wait_for(lambda: f'the focus on "{name}"' + (f" ({role})" if role else "")
                    + f", not on {describe_focus()}", probe)


def describe_focus():
    try:
        obj = focused_object()
        return f'the {obj.getRoleName()} "{obj.name}"' if obj is not None else "nothing"
    except Exception:
        return "an object that went away"


def press_until_focus(key, name, attempts=8):
    """Presses key until the focus reaches name (in menus whose items may
    grow); after each press it waits for the focus to move on."""
    current = wait_for("an object with the focus", focused_object)
    for _ in range(attempts):
        if current.name == name:
            return current
        before = current.name

        def moved_on():
            now = focused_object()
            return now if now is not None and now.name != before else None

        keys(key)
        current = wait_for(f'{key} to move the focus on from "{before}"', moved_on)
    fail(f'{key} never brought the focus to "{name}"')


def focus_x_window(caption):
    """Gives the window the X input focus, as a window manager would."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{re.escape(caption)}$",
                    "windowfocus", "--sync"], check=True, timeout=DEADLINE, stdout=subprocess.DEVNULL)


# --- the windows ---------------------------------------------------------------


def check_main_window():
    main = top_window("Quorvantis", "frame")
    focus_x_window("Quorvantis")
    nodes = snapshot(main)
    record("main", nodes)
    check_names("main window", nodes)
    expect(nodes[0], has=("showing", "active"))
    letters = ["#"] + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    for console in ("NES", "SNES"):
        for letter in letters:
            titles = "a digit" if letter == "#" else letter
            button = one(nodes, "push button", f"{console} {letter}")
            expect(button, f"Show the {console} games whose titles start with {titles}",
                   has=("focusable", "enabled", "showing"))
            games = one(nodes, "list", f"{console} games, {letter}")
            # Behind the logo no list takes the focus, and none is showing.
            expect(games, has=("enabled",), lacks=("focusable", "showing"))
            if games.count == 0:
                fail(f'the list "{games.name}" has no rows')
    one(nodes, "image", "Game Genie logo")
    one(nodes, "heading", "Nintendo Entertainment System")
    one(nodes, "heading", "Super Nintendo Entertainment System")
    expect(one(nodes, "label", "Quorvantis"), "The console and letter of the games shown")
    for menu in ("File", "Stuff"):
        one(nodes, "menu item", menu)
        one(nodes, "popup menu", menu)
    for item in ("Find...", "Exit", "NES Specs", "SNES Specs", "About"):
        one(nodes, "menu item", item)
    return main


# Names announced as changed, as a screen reader hears of them.
renamed = []


def on_name_change(event):
    try:
        renamed.append((event.source.getRoleName(), event.source.name))
    except Exception:
        pass


# Ticks announced, as a screen reader hears of them: (role, name, checked).
ticks_heard = []


def on_checked(event):
    try:
        ticks_heard.append((event.source.getRoleName(), event.source.name, bool(event.detail1)))
    except Exception:
        pass


def heard_tick(name, checked):
    wait_for(lambda: f'"{name}" announced as {"" if checked else "not "}checked; heard {ticks_heard}',
             lambda: ("check box", name, checked) in ticks_heard)


def breadcrumb_reads(main, text):
    """The breadcrumb reads text, and said so when it changed."""

    def probe():
        client = [c for c in children(main) if c.getRoleName() == "filler"][0]
        return any(c.name == text and c.getRoleName() == "label" for c in children(client))

    wait_for(f'the breadcrumb to read "{text}"', probe)
    wait_for(f'the breadcrumb to announce "{text}"', lambda: ("label", text) in renamed)


def no_sheet_opens():
    time.sleep(1)
    sheets = [w.name for w in children(application()) if w.name.endswith("] - Quorvantis")]
    if sheets:
        fail(f"a key at start opened {sheets}")


def lists_showing(main, front):
    """Only the list in front is showing; the 53 behind it are not."""
    shown = []

    def probe():
        shown[:] = [n.name for n in snapshot(main) if n.role == "list" and "showing" in n.states]
        return shown == [front]

    wait_for(lambda: f'only "{front}" of the lists to be showing, not {shown}', probe)


def walk_main_window_by_keyboard(main):
    # The focus starts on the first control that can be seen, NES "#", and
    # Enter there opens nothing; Tab and Shift+Tab pass over the lists
    # hidden behind the logo.
    focus_is("NES #", "push button")
    keys("Return")
    no_sheet_opens()
    keys("Tab")
    focus_is("NES A", "push button")
    keys("shift+Tab")
    focus_is("NES #", "push button")
    keys("shift+Tab")
    focus_is("SNES #", "push button")
    keys("Tab", "Tab", "Tab")
    focus_is("NES B", "push button")
    keys("space")
    breadcrumb_reads(main, "NES > B")
    lists_showing(main, "NES games, B")
    focus_is("NES B", "push button")
    # The arrows move through the grid of nine by three.
    for key, name in (("Right", "NES C"), ("Down", "NES L"), ("Up", "NES C"), ("Left", "NES B"),
                      ("Left", "NES A"), ("Left", "NES #"), ("Left", "NES #"), ("Right", "NES A"),
                      ("Left", "NES #")):
        keys(key)
        focus_is(name, "push button")
    keys("space")
    breadcrumb_reads(main, "NES > #")
    lists_showing(main, "NES games, #")
    # Back through the fixed order to the NES "#" list, now in front and the
    # only list that takes the focus.
    keys("shift+Tab")
    games = focus_is("NES games, #", "list")
    keys("Tab")
    focus_is("NES #", "push button")
    keys("shift+Tab")
    games = focus_is("NES games, #", "list")
    keys("Down")
    wait_for('"1942" selected',
             lambda: any(c.name.strip() == "1942" and "selected" in states(c) for c in children(games)))
    return games


def notice_shown(window, text):
    """The sheet window's confirmation reads text as an alert, then goes
    away by itself."""

    def alerts():
        return [n for n in snapshot(window) if n.role == "alert" and "showing" in n.states]

    wait_for(f'the confirmation "{text}"', lambda: any(n.name == text for n in alerts()))
    wait_for(f'the confirmation "{text}" to go away', lambda: not alerts())


def open_sheet_from(games):
    keys("Return")
    sheet = top_window("1942 [NES] - Quorvantis", "frame")
    focus_x_window("1942 [NES] - Quorvantis")
    nodes = snapshot(sheet)
    record("sheet", nodes)
    check_names("sheet window", nodes)
    view = one(nodes, "text", "Code sheet: 1942")
    expect(view, "The game's information and its Game Genie codes", has=("focusable",),
           lacks=("editable",))
    expect(one(nodes, "push button", "Print"),
           "Print the code sheet, or the selected part of it, on the default printer", has=("focusable",))
    expect(one(nodes, "push button", "Close"), "Close the code sheet", has=("focusable",))
    text = view.obj.queryText()
    if "PASIOALE" not in text.getText(0, text.characterCount):
        fail("the code sheet of 1942 does not read its codes")
    focus_is("Print", "push button")
    # Copy All Codes (Ctrl+Shift+C) is confirmed; the focus stays.
    entries = sum(1 for line in text.getText(0, text.characterCount).split("\n")
                  if re.match(r"^\d+\.\) ", line))
    keys("ctrl+shift+c")
    notice_shown(sheet, f"Copied the codes of all {entries} entries")
    focus_is("Print", "push button")
    keys("Tab")
    focus_is("Close", "push button")
    keys("Tab")
    focus_is("Code sheet: 1942", "text")
    keys("shift+Tab")
    focus_is("Close", "push button")
    check_play_dialog()
    focus_is("Close", "push button")
    keys("space")
    window_gone("1942 [NES] - Quorvantis")


def tick_cells(codes):
    """The first cell of every row of the Play dialog's codes, its tick."""
    table = codes.queryTable()
    return [table.getAccessibleAt(row, 0) for row in range(table.nRows)]


def ticks_fault(codes, ticked):
    """Every row's tick reads as a check box (or at least as checkable),
    checked just when the row is one of `ticked` (names); a fault in words,
    or None."""
    cells = tick_cells(codes)
    if not cells:
        return "the codes have no rows"
    for cell in cells:
        st = states(cell)
        if cell.getRoleName() != "check box" and "checkable" not in st:
            return f'the tick of "{cell.name}" reads as a {cell.getRoleName()}, not as a check box'
        if ("checked" in st) != (cell.name in ticked):
            return f'the row "{cell.name}" is {"" if "checked" in st else "not "}checked'
    return None


def ticks_read(codes, ticked, when):
    wait_for(lambda: f"{when}: {ticks_fault(codes, ticked)}", lambda: ticks_fault(codes, ticked) is None)


def check_play_dialog():
    """F5 in the sheet window: the Play dialog, its controls named, walked by
    Tab, a code switched on with Space and an own code typed; Esc closes it."""
    caption = "Play - 1942 [NES] - Quorvantis"
    keys("F5")
    dialog = top_window(caption, "dialog")
    focus_x_window(caption)
    codes = focus_is("Codes of 1942")
    nodes = snapshot(dialog, into_lists=True)
    record("play", nodes)
    check_names("Play dialog", nodes)
    expect(one(nodes, codes.getRoleName(), "Codes of 1942"), has=("focusable", "focused"))
    expect(one(nodes, "text", "Your own codes"), has=("editable", "focusable"))
    expect(one(nodes, "text", "ROM file"), has=("editable", "focusable"))
    expect(one(nodes, "push button", "Browse for the ROM file"), "Choose the game's ROM file in a file dialog",
           has=("focusable",))
    expect(one(nodes, "push button", "Play"), "Start the game in RetroArch with the chosen codes switched on")
    expect(one(nodes, "push button", "Export..."), "Save the codes to a cheat file, the chosen ones switched on",
           has=("focusable",))
    expect(one(nodes, "push button", "Close"), "Close the Play dialog", has=("focusable",))
    first = "1, Both Players Start With 9 Rolls, PASIOALE"
    if not [n for n in nodes if n.name == first]:
        fail(f'the Play dialog has no row read as "{first}"')

    def first_row_checked():
        return any(c.name == first and "checked" in states(c) for c in children(codes))

    if first_row_checked():
        fail("a code is switched on before the user chose it")
    if (fault := ticks_fault(codes, set())) is not None:
        fail(fault)
    ticks_heard.clear()
    keys("space")
    wait_for(f'Space to switch on "{first}"', first_row_checked)
    ticks_read(codes, {first}, f'only "{first}" checked')
    heard_tick(first, True)
    keys("Tab")
    focus_is("Your own codes", "text")
    subprocess.run(["xdotool", "type", "--delay", "40", "SXIOPO"], check=True)
    wait_for("the own code decoded as typed",
             lambda: any(n.role == "label" and n.name.startswith("SXIOPO: $") for n in snapshot(dialog)))
    keys("Tab")
    focus_is("ROM file", "text")
    keys("Tab")
    focus_is("Browse for the ROM file", "push button")
    keys("Tab")

    # On Linux a combo box reads its current value; its label names it.
    def core_focused():
        obj = focused_object()
        return obj if obj is not None and obj.getRoleName() == "combo box" else None

    core = wait_for("the focus on the emulator core", core_focused)
    labels = [r.getTarget(0).name for r in core.getRelationSet()
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labels != ["Emulator:"]:
        fail(f'the emulator core is labelled by {labels}, not by "Emulator:"')
    keys("Tab")  # Play waits for a ROM file: Export... is next
    focus_is("Export...", "push button")
    keys("Tab")
    focus_is("Close", "push button")
    keys("Escape")
    window_gone(caption)
    focus_x_window("1942 [NES] - Quorvantis")


def menu_open(title):
    def probe():
        main = top_window("Quorvantis", "frame")
        bar = [c for c in children(main) if c.getRoleName() == "menu bar"][0]
        return any(popup.getRoleName() == "popup menu" and popup.name == title and "showing" in states(popup)
                   for item in children(bar) for popup in children(item))

    wait_for(f"the {title} menu to open", probe)


def open_from_stuff_menu(item, open_with):
    """Opens a Stuff menu item from the keyboard: Alt or F10, then arrows."""
    focus_x_window("Quorvantis")
    if open_with == "alt":
        keys("alt")
        focus_is("File", "menu item")
        keys("Right")
        focus_is("Stuff", "menu item")
        keys("Down")
    else:
        keys("F10")
        menu_open("File")
        keys("Right")
        menu_open("Stuff")
    press_until_focus("Down", item)
    keys("Return")


def check_specs_window(console, caption, first_line, open_with):
    open_from_stuff_menu(caption, open_with)
    window = top_window(caption, "dialog")
    focus_x_window(caption)
    nodes = snapshot(window)
    record(caption.replace(" ", "-").lower(), nodes)
    check_names(caption, nodes)
    text = one(nodes, "text", f"{console} specifications")
    expect(text, f"The {console} console's hardware, one fact a line", has=("editable", "focusable"))
    content = text.obj.queryText()
    if not content.getText(0, content.characterCount).startswith(first_line):
        fail(f'the {caption} text does not start with "{first_line}"')
    expect(one(nodes, "push button", "Close"), f"Close the {console} specifications", has=("focusable",))
    focus_is(f"{console} specifications", "text")
    keys("Tab")
    focus_is("Close", "push button")
    keys("space")
    window_gone(caption)


def check_about():
    open_from_stuff_menu("About", "alt")
    about = top_window("About Quorvantis", "dialog")
    focus_x_window("About Quorvantis")
    nodes = snapshot(about)
    record("about", nodes)
    check_names("About", nodes)
    one(nodes, "image", "Game Genie logo")
    one(nodes, "heading", "Approximate Stats")
    one(nodes, "label", "Version 0.2.1")
    expect(one(nodes, "label", "477"), "Approximate number of NES code sheets")
    links = [n for n in nodes if n.role == "link"]
    if len(links) != 4:
        fail(f"About has {len(links)} links, not 4")
    # Read in reading order: each link right after the text above it in its
    # cell, not after everything else.
    read = [n for n in nodes if n.depth == 1 and n.role != "separator"]
    names = [n.name for n in read]
    for before, link_above in (("The Host", False), ("Homepage of my biggest supporter :)", True),
                               ("The Host of the Host", False), ("Version 0.2.1", False)):
        at = names.index(before)
        neighbour = read[at - 1] if link_above else read[at + 1]
        if neighbour.role != "link":
            fail(f'About reads {neighbour.role} "{neighbour.name}" next to "{before}", not its link; '
                 f"the order read: {names}")
    if read[0].role != "image" or read[-1].name != "Close":
        fail(f"About is not read from the logo to Close: {names}")
    for link in links:
        if not re.match(r"^https?://\S+$", link.name):
            fail(f"the link {link.name!r} is not read as its address")
        expect(link, f"Open {link.name} in the web browser", lacks=("focusable",))
        action = link.obj.queryAction()
        if action.nActions < 1:
            fail(f"the link {link.name} cannot be pressed")
    focusable = [n.name for n in nodes if "focusable" in n.states]
    if focusable != ["Close"]:
        fail(f"in About only Close may take the focus, not {focusable}")
    focus_is("Close", "push button")
    keys("Tab")
    focus_is("Close", "push button")
    keys("space")
    window_gone("About Quorvantis")


def open_find():
    """File > Find... from the main window's menu; the focus in the query."""
    focus_x_window("Quorvantis")
    keys("F10")
    menu_open("File")
    press_until_focus("Down", "Find...")
    keys("Return")
    find = top_window("Find", "frame")
    focus_x_window("Find - Quorvantis")
    return find, focus_is("Find games and codes", "text")


def check_find_window():
    """File > Find...: the query, the console filter and the results, and a
    result opened with Enter."""
    find, query = open_find()
    subprocess.run(["xdotool", "type", "--delay", "40", "1942"], check=True)
    wait_for("results for 1942",
             lambda: one(snapshot(find), "list", "Results").count > 0)
    nodes = snapshot(find)
    record("find", nodes)
    check_names("Find", nodes)
    expect(one(nodes, "text", "Find games and codes"), has=("editable", "focusable", "focused"))
    expect(one(nodes, "list", "Results"), has=("focusable",))
    if query.queryText().getText(0, -1) != "1942":
        fail("the query does not read what was typed")
    # On Linux a combo box reads its current value; its label names it.
    keys("Tab")
    combo = focus_is("Both", "combo box")
    labels = [r.getTarget(0).name for r in combo.getRelationSet()
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labels != ["Console:"]:
        fail(f"the console filter is labelled by {labels}, not by \"Console:\"")
    keys("Tab")
    focus_is("Results", "list")
    keys("Escape")
    window_gone("Find")


def check_play_choices():
    """F5 on a code found in Find: the Play dialog of Ninja Gaiden with that
    entry's row current, whose codes are a "one of 3" choice (10.1 to 10.3,
    rows that exclude each other). Every tick reads as a check box; Space
    ticks 10.1, and ticking 10.3 then unticks 10.1: both ticks read as they
    now are, and a screen reader hears of both."""
    find, _ = open_find()
    subprocess.run(["xdotool", "type", "--delay", "40", "EOTSSI"], check=True)

    def found():
        results = [n for n in snapshot(find, into_lists=True) if n.parent_role == "list"]
        return any("EOTSSI" in n.name for n in results)

    wait_for("the code EOTSSI found", found)
    caption = "Play - Ninja Gaiden [NES] - Quorvantis"
    keys("F5")
    dialog = top_window(caption, "dialog")
    focus_x_window(caption)
    codes = focus_is("Codes of Ninja Gaiden")
    check_names("Play dialog of Ninja Gaiden", snapshot(dialog, into_lists=True))

    def row(number):
        names = [c.name for c in tick_cells(codes) if c.name.startswith(f"{number}, ")]
        if len(names) != 1:
            fail(f"the Play dialog has {len(names)} rows numbered {number}")
        return names[0]

    def current_is(name):
        wait_for(f'the focus on the row "{name}"',
                 lambda: any(c.name == name and "focused" in states(c) for c in tick_cells(codes)))

    first, third = row("10.1"), row("10.3")
    row("10.2")
    current_is(first)
    ticks_read(codes, set(), "no code chosen yet")
    ticks_heard.clear()
    keys("space")
    ticks_read(codes, {first}, f'Space on "{first}"')
    heard_tick(first, True)
    keys("Down", "Down")
    current_is(third)
    ticks_heard.clear()
    keys("space")
    ticks_read(codes, {third}, f'"{third}" ticked, which unticks "{first}"')
    heard_tick(third, True)
    heard_tick(first, False)
    keys("Escape")
    window_gone(caption)
    focus_x_window("Find - Quorvantis")
    focus_is("Find games and codes", "text")
    keys("Escape")
    window_gone("Find")


# The folder of scripts/screens/synthetic_games.py: five releases, a zip of a
# release and a hack, and a file that is no ROM, each a row.
GAMES_FOUND = 8
SCAN_ENDED = "7 ROMs in 7 files: 6 identified, 1 unknown, 1 not usable"
COLUMNS = ["File", "Console", "Game", "Release", "Recognised by", "Made for", "Codes"]

# Alerts that appeared and objects that took the focus, as a screen reader
# hears of them: (role, name).
alerts_heard = []
focus_heard = []


def on_showing(event):
    try:
        if event.detail1 and event.source.getRoleName() == "alert":
            alerts_heard.append(event.source.name)
    except Exception:
        pass


def on_focused(event):
    try:
        if event.detail1:
            focus_heard.append((event.source.getRoleName(), event.source.name))
    except Exception:
        pass


def table_rows(table):
    """The names of the cells of every row of a table, read through its
    Table interface."""
    cells = table.queryTable()
    return [[cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
            for row in range(cells.nRows)]


def check_your_games():
    """File > Your Games... (Ctrl+G): the window, its controls named, the
    table's rows and headings, the end of the scan read and announced; "mega"
    typed in the filter, Tab to the table, whose row is announced, and Enter
    opens Mega Man 2's sheet checked against the ROM."""
    focus_x_window("Quorvantis")
    alerts_heard.clear()
    keys("ctrl+g")
    window = top_window("Your Games", "frame")
    focus_x_window("Your Games")

    def status_label():
        found = [n for n in snapshot(window) if n.role == "label"
                 and n.description == "How far the scan is, and what it found"]
        return found[0] if len(found) == 1 else None

    status = wait_for("the status of the scan", status_label)
    wait_for(lambda: f'the status to read "{SCAN_ENDED}", not "{status_label().name}"',
             lambda: status_label().name == SCAN_ENDED)
    wait_for(lambda: f'the end of the scan announced as "{SCAN_ENDED}"; heard {alerts_heard}',
             lambda: SCAN_ENDED in alerts_heard)
    nodes = snapshot(window)
    record("your-games", nodes)
    check_names("Your Games", nodes)
    expect(nodes[0], "The ROMs in the folders of your games: which game and release each is, "
                     "and whether the sheet's codes fit it", has=("showing",))
    filter_field = one(nodes, "text", "Filter your games")
    expect(filter_field, has=("editable", "focusable"))
    for button in ("Choose Folder...", "Rescan"):
        expect(one(nodes, "push button", button), has=("focusable", "enabled"))
    expect(one(nodes, "push button", "Cancel"), has=("focusable",), lacks=("enabled",))
    one(nodes, "progress bar", "Scan progress")
    table = one(nodes, "table", "Your games")
    expect(table, has=("focusable",))
    cells = table.obj.queryTable()
    if cells.nRows != GAMES_FOUND:
        fail(f"the table reads {cells.nRows} rows, not the {GAMES_FOUND} games found")
    headings = [cells.getColumnHeader(column).name for column in range(cells.nColumns)]
    if headings != COLUMNS:
        fail(f"the table's column headings read {headings}, not {COLUMNS}")
    rows = table_rows(table.obj)
    if any(not row[0].strip() for row in rows):
        fail(f"a row of the table has no file name: {rows}")
    mega = [row for row in rows if row[0] == "Mega Man 2 (USA).nes"]
    if len(mega) != 1 or mega[0][2] != "Mega Man 2":
        fail(f'no row reads the file "Mega Man 2 (USA).nes" of the game "Mega Man 2": {rows}')

    # The filter, then Tab into the table: its current row is announced.
    focus_is("Filter your games", "text")
    subprocess.run(["xdotool", "type", "--delay", "40", "mega"], check=True)
    wait_for(lambda: f'"mega" to leave only Mega Man 2; the table reads {table_rows(table.obj)}',
             lambda: [row[0] for row in table_rows(table.obj)] == ["Mega Man 2 (USA).nes"])
    focus_heard.clear()
    keys("Tab")
    focus_is("Your games", "table")

    def focused_cell():
        found = [cells.getAccessibleAt(0, column) for column in range(cells.nColumns)]
        return [c for c in found if "focused" in states(c)]

    wait_for(lambda: f"a cell of the Mega Man 2 row focused; the states of the row: "
                     f"{[sorted(states(cells.getAccessibleAt(0, c))) for c in range(cells.nColumns)]}",
             focused_cell)
    wait_for(lambda: f"the focus on the Mega Man 2 row announced; heard {focus_heard}",
             lambda: any(role == "table cell" and name in mega[0] for role, name in focus_heard))

    keys("Return")

    def sheet_window():
        return [w for w in children(application())
                if w.name.startswith("Mega Man 2 [NES]") and "showing" in states(w)]

    sheet = wait_for("the sheet of Mega Man 2", sheet_window)[0]
    caption = sheet.name
    focus_x_window(caption)
    nodes = snapshot(sheet)
    record("your-games-sheet", nodes)
    check_names("the sheet opened from Your Games", nodes)
    band = [n for n in nodes if n.role == "label" and n.name.startswith("Checked against Mega Man 2 (USA).nes")]
    if len(band) != 1:
        fail(f'the sheet has no band read as "Checked against Mega Man 2 (USA).nes ...": '
             f"{[n.name for n in nodes if n.role == 'label']}")
    press_until_focus("Tab", "Close")
    keys("space")
    window_gone(caption)
    focus_x_window("Your Games")
    focus_is("Your games", "table")
    keys("Escape")
    window_gone("Your Games")


def exit_with_ctrl_q():
    # Alt+F opens File, whose caption is read as before; Ctrl+Q ends.
    focus_x_window("Quorvantis")
    keys("alt+f")
    menu_open("File")
    focus_is("Find...", "menu item")
    press_until_focus("Down", "Exit")
    keys("Escape", "Escape")
    focus_x_window("Quorvantis")
    keys("ctrl+q")

    def ended():
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        # A child that has ended but is not yet reaped by the shell.
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(")")[-1].split()[0] == "Z"

    wait_for("Ctrl+Q to end the program", ended)


def main():
    os.makedirs(out_dir, exist_ok=True)
    wait_for("Quorvantis on the accessibility bus", application)
    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(on_focused, "object:state-changed:focused")
    main_window = check_main_window()
    games = walk_main_window_by_keyboard(main_window)
    open_sheet_from(games)
    focus_x_window("Quorvantis")
    focus_is("NES games, #", "list")
    check_specs_window("NES", "NES Specs", "CPU: Motorola 6502 processor 1.79 MHz", "F10")
    check_specs_window("SNES", "SNES Specs", "CPU: 65c816 16-bit 3.58 / 2.68 Mhz", "alt")
    check_about()
    check_find_window()
    check_play_choices()
    check_your_games()
    exit_with_ctrl_q()
    print(f"atspi: every window read and walked by keyboard; trees in {out_dir}")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"atspi: {failure}", file=sys.stderr)
        sys.exit(1)
