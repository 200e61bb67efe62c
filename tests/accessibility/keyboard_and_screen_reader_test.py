#!/usr/bin/python3
"""The real program read through the accessibility bus, as a screen reader reads it, and one whole
Replace and its Restore done by the keyboard alone.

    keyboard_and_screen_reader_test.py PROGRAM STAND_IN

PROGRAM is the program as users start it, looking for the Stream Deck application under the name
of this test's stand-in (quorvel_on_bus); STAND_IN is the tests' stand-in for that application.

The test runs in a D-Bus session of its own (dbus-run-session, which starts the accessibility bus
on demand) and on a virtual display of its own (Xvfb), with a home, a profile folder, OBS Studio's
collections and a Stream Deck stand-in of its own. Keys are real key events (xdotool, through
XTEST); what the program shows is read through AT-SPI (pyatspi), as Orca reads it: names, roles,
descriptions, the focus, and the events a screen reader speaks.

The display has no window manager, and one rule of one is played here: the window the program
activates gets the keyboard (X gives it back to no window when a dialog closes).

Exits 77 (skipped) with the reason when a tool it needs is missing, except under CI=true, where
that fails the test.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
INSIDE_SESSION = "QUORVEL_BUS_TEST_WORK"  # inside the test's own session: its folder


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def skip(reason):
    if os.environ.get("CI") == "true":
        fail(reason + " (under CI=true the test must run)")
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIPPED)


def check_tools():
    for tool, package in (("dbus-run-session", "dbus"), ("Xvfb", "xvfb"), ("xdotool", "xdotool")):
        if shutil.which(tool) is None:
            skip(f"{tool} is missing (Debian package {package}; scripts/install-deps installs it)")
    probe = subprocess.run([sys.executable, "-c", "import pyatspi"], capture_output=True, text=True)
    if probe.returncode != 0:
        skip(f"{sys.executable} has no pyatspi (Debian packages python3-pyatspi and at-spi2-core; "
             "scripts/install-deps installs them)")
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        skip("the accessibility bus is not installed (Debian package at-spi2-core)")


# How long anything the test waits for may take; a wait polls and ends as soon as it holds.
TIMEOUT = 20.0


# The profiles: "Gaming" holds two buttons of the collection "Old Show", "Talk" one; OBS Studio has
# "Old Show" and "New Show".
def action(name, settings, title, uuid):
    return {"Name": name, "Settings": settings, "State": 0, "States": [{"Title": title}], "UUID": uuid}


PROFILES = [
    ("Gaming", {
        "3,1": action("Scene Collection", {"collection": "Old Show"}, "Show",
                      "com.elgato.obsstudio.collection"),
        "0,0": action("Scene", {"collection": "Old Show", "scene": "Intro"}, "Intro", "com.elgato.obsstudio.scene"),
    }),
    ("Talk", {
        "1,0": action("Scene", {"collection": "Old Show", "scene": "Desk"}, "Desk", "com.elgato.obsstudio.scene"),
    }),
]


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(content if isinstance(content, str) else json.dumps(content))


# Writes the profiles as today's Stream Deck application does (ProfilesV3); gives each profile's page
# file by the profile's name.
def write_profiles(folder):
    pages = {}
    for n, (name, actions) in enumerate(PROFILES, start=1):
        page = f"1111111{n}-0000-4000-8000-000000000001"
        profile = os.path.join(folder, f"ABCDEF0{n}-0000-4000-8000-00000000000A.sdProfile")
        write(os.path.join(profile, "manifest.json"),
              {"Device": {"Model": "20GBA9901", "UUID": ""}, "Name": name,
               "Pages": {"Current": page, "Default": page, "Pages": [page]}, "Version": "3.0"})
        pages[name] = os.path.join(profile, "Profiles", page.upper(), "manifest.json")
        write(pages[name], {"Controllers": [{"Actions": actions, "Type": "Keypad"}], "Icon": "", "Name": ""})
    return pages


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class StandIn:
    """A copy of the tests' stand-in for the Stream Deck application under the name the program
    watches. It answers --quit and --runinbk as the application does, through files beside it."""

    def __init__(self, program, folder, name):
        os.makedirs(folder)
        self.name = name
        self.path = os.path.join(folder, name)
        shutil.copy(program, self.path)
        write(self.path + ".behaviour", "quits")

    def has(self, suffix):
        return os.path.exists(self.path + suffix)

    def start(self, screen):
        subprocess.Popen([self.path], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
        screen.wait(lambda: self.has(".running"), "the Stream Deck stand-in to run")

    # Whichever instance runs (the first, or one the program started again) is asked to end; each
    # ends by itself within two minutes anyway.
    def end(self):
        deadline = time.monotonic() + 5
        while self.has(".running") and time.monotonic() < deadline:
            write(self.path + ".quit-request", "")
            time.sleep(0.1)


class Screen:
    """The program as a screen reader and a keyboard reach it: its accessible objects on the bus,
    the events it sends there, and real key presses on the display."""

    def __init__(self, at, process):
        from gi.repository import GLib

        self.at = at
        self.glib = GLib
        self.process = process
        self.events = []
        self.app = self.wait(self._find_app, "the program on the accessibility bus", timeout=3 * TIMEOUT)
        # What a screen reader hears of changes: an object's new name or description, a check.
        at.Registry.registerEventListener(self._note, "object:property-change:accessible-description",
                                          "object:property-change:accessible-name", "object:state-changed:checked")
        # What a screen reader follows: the last object told to have got the focus.
        self.told_focus = None
        at.Registry.registerEventListener(self._note_focus, "object:state-changed:focused")

    def _find_app(self):
        for app in self.at.Registry.getDesktop(0):
            if app is not None and app.name == "quorvel_on_bus":
                return app
        return None

    def _note(self, event):
        self.events.append((event.type, event.source, str(event.any_data)))

    def _note_focus(self, event):
        if event.detail1:
            self.told_focus = event.source

    def wait(self, probe, what, timeout=TIMEOUT):
        """Polls `probe` until it gives something true, and gives that; fails after `timeout`."""
        deadline = time.monotonic() + timeout
        while True:
            while self.glib.MainContext.default().iteration(False):
                pass
            if self.process.poll() is not None:
                fail(f"the program ended (exit code {self.process.returncode}) while the test waited for {what}")
            try:
                result = probe()
            except Exception:  # an object gone from the bus meanwhile: look again
                result = None
            if result:
                return result
            if time.monotonic() > deadline:
                fail(f"waited {timeout:.0f} s for {what}; {self.describe()}")
            time.sleep(0.02)

    # The program's windows on screen, and their showing descendants.
    def windows(self):
        return [w for w in self.app if w is not None and w.getState().contains(self.at.STATE_SHOWING)]

    def descendants(self, root):
        for child in root:
            if child is None or not child.getState().contains(self.at.STATE_SHOWING):
                continue
            yield child
            yield from self.descendants(child)

    def active_window(self):
        for window in self.windows():
            if window.getState().contains(self.at.STATE_ACTIVE):
                return window
        return None

    def focused(self):
        """The object with the keyboard's focus: the innermost focused one of the active window (a
        button box whose button has the focus says it is focused too)."""
        window = self.active_window()
        found = None
        if window is not None:
            for obj in self.descendants(window):
                if obj.getState().contains(self.at.STATE_FOCUSED):
                    found = obj
        return found

    def role(self, obj):
        return obj.getRoleName()

    def labels(self, obj):
        names = []
        for relation in obj.getRelationSet():
            if relation.getRelationType() == self.at.RELATION_LABELLED_BY:
                names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        return names

    def who(self, obj):
        """How a screen reader names the object: its name, or for a combo box (named by its value on
        this platform) the label it is labelled by."""
        if self.role(obj) == "combo box":
            return "labelled " + ", ".join(self.labels(obj))
        return obj.name

    def text(self, obj):
        return obj.queryText().getText(0, -1)

    def texts(self, window):
        return " | ".join(o.name for o in self.descendants(window) if self.role(o) == "label")

    def checked(self, obj):
        return obj.getState().contains(self.at.STATE_CHECKED)

    def describe(self):
        try:
            focus = self.focused()
            windows = [f"{self.role(w)} {w.name!r}: {self.texts(w)[:300]}" for w in self.windows()]
            return (f"the focus is on {self.role(focus) + ' ' + repr(focus.name) if focus else 'nothing'}; "
                    f"windows: {windows}")
        except Exception as error:
            return f"(the screen could not be read: {error})"

    # What a window manager does here: the keyboard goes to the window the program has activated,
    # or to its one window when it has activated none (the window as it opens). Without a window
    # manager X gives the keyboard to no window at all, at the start and when a dialog closes.
    def follow_active_window(self):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                             capture_output=True, text=True).stdout.split()
        window = self.active_window()
        if window is None and len(self.windows()) == 1 and len(ids) == 1:
            subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=True)
            self.wait(self.active_window, "the window to be active")
            return
        window = self.wait(self.active_window, "an active window of the program")
        extents = window.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        wanted = (extents.x, extents.y, extents.width, extents.height)
        focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        if focus and self._geometry(focus) == wanted:
            return
        for wid in ids:
            if self._geometry(wid) == wanted:
                subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
                return
        fail(f"no window on the display is the active one, {window.name!r} at {wanted}")

    @staticmethod
    def _geometry(wid):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except KeyError:
            return None

    def press(self, key):
        self.follow_active_window()
        subprocess.run(["xdotool", "key", key], check=True)

    def type(self, text):
        self.follow_active_window()
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)



HEADING_BEFORE = "Analyze a profile, then choose a scene collection name: the buttons that use it are listed here."
HEADING = '"Old Show": 3 buttons in 2 profiles'

# Every control of the window as a screen reader meets it: its role, how it is named, and whether
# it has a description (what it does, where its caption does not say it all).
CONTROLS = [
    ("text", "Stream Deck profile path", False),
    ("push button", "Select folder", True),
    ("push button", "Refresh", True),
    ("push button", "Explore", True),
    ("check box", "Logging", True),
    ("check box", "Verbose logging", True),
    ("combo box", "labelled Select StreamDeck profile:", True),
    ("check box", "All profiles", True),
    ("combo box", "labelled Rename:", True),
    ("combo box", "labelled In OBS:", True),
    ("push button", "OBS folder…", True),
    ("push button", "Analyze Gaming", True),
    ("list", "Names found", True),
    ("check box", "Only names OBS doesn't have", True),
    ("tree", HEADING_BEFORE, True),
    ("text", "Chosen scene collection name to be replaced:", True),
    ("text", "with new scene collection name (enter below):", True),
    ("push button", "Replace", True),
    ("push button", "Restore backup…", True),
    ("image", "Quorvel", False),
]

# The roles of what a user works with; each must be named.
CONTROL_ROLES = {"push button", "check box", "text", "combo box", "list", "tree", "tree table", "table",
                 "progress bar", "image", "split pane"}

# The order of the work, by Tab from the folder field (the choice of OBS Studio's collection and
# "Only names OBS doesn't have" are disabled for the scene collection kind, and the renames found in
# OBS Studio are not shown while none are); it comes round to the folder field.
TAB_ORDER = [
    ("text", "Stream Deck profile path"),
    ("push button", "Select folder"),
    ("push button", "Refresh"),
    ("push button", "Explore"),
    ("combo box", "labelled Select StreamDeck profile:"),
    ("check box", "All profiles"),
    ("combo box", "labelled Rename:"),
    ("push button", "OBS folder…"),
    ("push button", "Analyze Gaming"),
    ("list", "Names found"),
    ("tree", HEADING_BEFORE),
    ("text", "Chosen scene collection name to be replaced:"),
    ("text", "with new scene collection name (enter below):"),
    ("push button", "Replace"),
    ("push button", "Restore backup…"),
    ("check box", "Logging"),
    ("check box", "Verbose logging"),
    ("text", "Stream Deck profile path"),
]

# The button list's rows as a screen reader reads them, in the list's order.
ROWS = [
    "Profile Gaming, page 1, button 0,0 Keypad, Scene, title Intro, checked",
    "Profile Gaming, page 1, button 3,1 Keypad, Scene Collection, title Show, checked",
    "Profile Talk, page 1, button 1,0 Keypad, Scene, title Desk, checked",
]


class Job:
    """The checks and the work, as a user of a screen reader and the keyboard alone does it."""

    def __init__(self, screen, stand_in, profiles, pages, before):
        self.screen = screen
        self.stand_in = stand_in
        self.profiles = profiles
        self.pages = pages
        self.before = before
        self.window = screen.wait(self._main_window, "the window")

    def _main_window(self):
        for window in self.screen.windows():
            if window.name.startswith("Quorvel - V"):
                return window
        return None

    def find(self, role, who):
        s = self.screen
        found = [o for o in s.descendants(self.window) if s.role(o) == role and s.who(o) == who]
        return found[0] if len(found) == 1 else None

    # The focus is there, and a screen reader was told so last.
    def focus_is(self, role, who):
        s = self.screen
        focus, told = s.focused(), s.told_focus
        return (focus is not None and s.role(focus) == role and s.who(focus) == who and told is not None
                and s.role(told) == role and s.who(told) == who)

    def wait_focus(self, role, who):
        def there():
            # A window closing gives the keyboard back to the window below, as a window manager does.
            self.screen.follow_active_window()
            return self.focus_is(role, who)

        self.screen.wait(there, f"the focus on the {role} {who!r}")

    def check_every_control(self):
        s = self.screen
        s.wait(lambda: self.find("push button", "Analyze Gaming"), "the profiles to be listed")
        for role, who, described in CONTROLS:
            obj = s.wait(lambda: self.find(role, who), f"one {role} named {who!r}")
            if described and not obj.description:
                fail(f"the {role} {who!r} has no description")
        unnamed = [f"{s.role(o)} {o.description!r}" for o in s.descendants(self.window)
                   if s.role(o) in CONTROL_ROLES and not o.name and not s.labels(o)]
        if unnamed:
            fail("controls without a name: " + ", ".join(unnamed))
        # Mnemonics reach screen readers as key bindings.
        replace = self.find("push button", "Replace")
        binding = replace.queryAction().getKeyBinding(0)
        if "R" not in binding.upper() or "ALT" not in binding.upper():
            fail(f"Replace's key binding reads {binding!r}")

    def check_tab_order(self):
        s = self.screen
        s.follow_active_window()
        s.press("alt+s")
        self.wait_focus(*TAB_ORDER[0])
        for role, who in TAB_ORDER[1:]:
            s.press("Tab")
            self.wait_focus(role, who)

    # Answers the dialog that says `says` with `key`, once it has the keyboard and its `button`
    # the focus; gives its texts.
    def answer(self, says, key, button):
        s = self.screen

        def dialog():
            window = s.active_window()
            return window if window is not None and window != self.window and says in s.texts(window) else None

        window = s.wait(dialog, f"a dialog that says {says!r}")
        s.wait(lambda: self.focus_is("push button", button), f"the focus on {button!r} in the dialog that says {says!r}")
        texts = s.texts(window)
        s.press(key)
        s.wait(lambda: all(says not in s.texts(w) for w in s.windows()), f"the dialog that says {says!r} to close")
        return texts

    def replace_by_keyboard(self):
        s = self.screen
        # All profiles, Analyze, and the name chosen in the names list by Enter.
        s.press("alt+l")
        s.wait(lambda: s.checked(self.find("check box", "All profiles")), "All profiles to be checked")
        s.wait(lambda: self.find("push button", "Analyze all profiles"), "the analyse button to name all profiles")
        s.press("alt+a")
        names = s.wait(lambda: self.find("list", "Names found"), "the names list")
        s.wait(lambda: any(o.name == "Old Show" for o in s.descendants(names)), "the names found")
        s.press("alt+c")
        self.wait_focus("list item", "Old Show")
        s.press("Return")
        current = self.find("text", "Chosen scene collection name to be replaced:")
        s.wait(lambda: s.text(current) == "Old Show", "the chosen name in its field")
        s.wait(lambda: self.find("label", HEADING), "the button list's heading")

        # The rows as sentences; the list named by its heading.
        s.events.clear()
        s.press("Tab")
        s.wait(lambda: self.find("tree", HEADING), "the button list named by its heading")
        for n, row in enumerate(ROWS):
            if n > 0:
                s.press("Down")
            self.wait_focus("table cell", row)
        # Space unchecks the row, which says so; the new heading is told as the row's news, and
        # names the list.
        if not s.checked(s.focused()):
            fail("a row of the button list is not checked at the start")
        s.press("space")
        heading = HEADING + ". 2 of 3 rows checked: Replace changes only those."
        unchecked = ROWS[2].replace(", checked", ", not checked")
        s.wait(lambda: self.focus_is("table cell", unchecked) and not s.checked(s.focused()), "the row unchecked")
        for change in ("object:state-changed:checked", "object:property-change:accessible-description"):
            s.wait(lambda: any(t == change and src.name == unchecked and src.description == heading
                               for t, src, d in s.events), f"the focused row's {change}, with its news")
        s.wait(lambda: self.find("tree", heading), "the button list named by its new heading")

        # The new name, from the names OBS Studio has, by the keyboard.
        s.press("alt+w")
        self.wait_focus("text", "with new scene collection name (enter below):")
        field = self.find("text", "with new scene collection name (enter below):")
        # The list of the names offered is a popup, which Qt keeps off the bus; the keys reach it.
        s.type("New Sh")
        s.wait(lambda: s.text(field) == "New Sh", "the name typed")
        s.press("Down")
        s.press("Return")
        s.wait(lambda: s.text(field) == "New Show", "the name taken from those offered")

        # Enter asks to Replace. The Stream Deck application runs: Escape answers No, and nothing
        # happens; then Yes, and the run goes through its note, its confirmation and its message,
        # and the application is started again.
        self.stand_in.start(s)
        quit_question = "Quit the Stream Deck application now?"
        s.press("Return")
        self.answer(quit_question, "Escape", "Yes")
        self.answer("so nothing was changed", "Return", "OK")
        self.wait_focus("text", "with new scene collection name (enter below):")
        if self.read_pages() != self.before:
            fail("a profile changed after No")
        s.press("Return")
        self.answer(quit_question, "Return", "Yes")
        s.wait(lambda: self.stand_in.has(".saved") and not self.stand_in.has(".running"),
               "the Stream Deck stand-in to quit")
        self.answer("Please note", "Return", "OK")
        confirmation = self.answer("2 buttons in 1 profile will change", "Return", "Yes")
        if "New Show" not in confirmation:
            fail("the confirmation reads: " + confirmation)
        self.answer('was replaced with "New Show"', "Return", "OK")
        self.answer("Start it again now?", "Return", "Yes")
        s.wait(lambda: self.stand_in.has(".runinbk") and self.stand_in.has(".running"),
               "the Stream Deck stand-in started again")

        # The two checked buttons changed, the unchecked one did not.
        pages = self.read_pages()
        gaming = json.loads(pages["Gaming"])["Controllers"][0]["Actions"]
        if {place: a["Settings"]["collection"] for place, a in gaming.items()} != {"3,1": "New Show",
                                                                                   "0,0": "New Show"}:
            fail("Gaming's page after Replace: " + pages["Gaming"])
        # (Every file of the profiles analysed is written anew, in the compact form.)
        if json.loads(pages["Talk"]) != json.loads(self.before["Talk"]):
            fail("the unchecked button of Talk changed: " + pages["Talk"])

    def restore_by_keyboard(self):
        s = self.screen
        os.remove(self.stand_in.path + ".runinbk")
        s.press("alt+b")
        self.answer("Quit the Stream Deck application now?", "Return", "Yes")
        # The backups, newest first, the one chosen read as a sentence; Enter takes it.
        dialog = s.wait(lambda: next((w for w in s.windows() if w.name == "Restore backup"), None),
                        "the list of backups")
        chosen = ", 4 files, profiles Gaming, Talk"
        s.wait(lambda: s.role(s.focused()) == "table cell" and s.focused().name.endswith(chosen)
               and s.told_focus is not None and s.told_focus.name == s.focused().name,
               "the focus on the backup chosen, as a screen reader is told")
        backups = next(o for o in s.descendants(dialog) if s.role(o) in ("tree", "tree table"))
        if not backups.name.startswith("Backups of "):
            fail("the list of backups is named " + repr(backups.name))
        s.press("Return")
        self.answer("Restore the profile folder", "Return", "Yes")
        self.answer("now holds what the backup made", "Return", "OK")
        # Escape answers No: the application is not started again.
        self.answer("Start it again now?", "Escape", "Yes")
        if self.read_pages() != self.before:
            fail("the profiles after Restore differ from before Replace")
        if self.stand_in.has(".runinbk"):
            fail("the Stream Deck stand-in was started again after No")

    def read_pages(self):
        return {name: read(page) for name, page in self.pages.items()}


def start_display(processes):
    """A virtual display of the test's own; gives its name."""
    ready, told = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(told,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(told)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    os.set_blocking(ready, False)
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            fail("the virtual display did not start")
        try:
            number += os.read(ready, 16)
        except BlockingIOError:
            time.sleep(0.02)
    os.close(ready)
    return ":" + number.decode().strip()


def Run(program, stand_in_program, work):
    processes = []
    stand_in = None
    try:
        home = os.path.join(work, "home")
        config = os.path.join(home, ".config")
        profiles = os.path.join(config, "elgato", "StreamDeck", "ProfilesV3")
        pages = write_profiles(profiles)
        before = {name: read(page) for name, page in pages.items()}
        scenes = os.path.join(config, "obs-studio", "basic", "scenes")
        for collection in ("Old Show", "New Show"):
            write(os.path.join(scenes, collection.replace(" ", "_") + ".json"), {"name": collection, "sources": []})

        # The Stream Deck application's stand-in, under a name of this run's own; not yet running.
        stand_in = StandIn(stand_in_program, os.path.join(work, "bin"), f"StreamDeck-bus-{os.getpid()}.exe")

        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "QT_"))}
        env.update(HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=os.environ["XDG_RUNTIME_DIR"],
                   LANG="C.UTF-8",
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   QUORVEL_STREAM_DECK_EXE=stand_in.name)
        quorvel = subprocess.Popen([program], env=env, cwd=work, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(work, "program.log"), "w"))
        processes.append(quorvel)

        import pyatspi  # finds the accessibility bus through the session

        screen = Screen(pyatspi, quorvel)
        started = time.monotonic()
        job = Job(screen, stand_in, profiles, pages, before)
        job.check_every_control()
        job.check_tab_order()
        job.replace_by_keyboard()
        job.restore_by_keyboard()
        print(f"PASS: every control named; a Replace and a Restore by the keyboard alone "
              f"({time.monotonic() - started:.1f} s)", flush=True)
        return 0
    except SystemExit:
        log = os.path.join(work, "program.log")
        if os.path.exists(log) and os.path.getsize(log) > 0:
            print("The program's output:\n" + read(log)[-4000:], flush=True)
        raise
    finally:
        if stand_in is not None:
            stand_in.end()
        end(processes)


def end(processes):
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def main():
    if len(sys.argv) != 3 or not all(os.access(path, os.X_OK) for path in sys.argv[1:]):
        print(__doc__)
        return 2
    if os.environ.get(INSIDE_SESSION) is None:
        check_tools()
        work = tempfile.mkdtemp(prefix="quorvel-bus-test-")
        processes = []
        try:
            # A display, a runtime folder and a session bus of the test's own: the bus daemons it
            # starts (the accessibility bus, its registry) see these only, so that runs side by side
            # and the machine's own session neither meet nor change one another.
            runtime = os.path.join(work, "runtime")
            os.makedirs(runtime, mode=0o700)
            env = {k: v for k, v in os.environ.items() if k not in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE")}
            env.update(DISPLAY=start_display(processes), XDG_RUNTIME_DIR=runtime, **{INSIDE_SESSION: work})
            # The daemons' chatter goes nowhere; the test's own errors come on its output.
            return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env,
                                  stderr=subprocess.DEVNULL).returncode
        finally:
            end(processes)
            shutil.rmtree(work, ignore_errors=True)
    os.dup2(1, 2)
    return Run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.environ[INSIDE_SESSION])


if __name__ == "__main__":
    sys.exit(main())
