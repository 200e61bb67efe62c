#!/usr/bin/env python3
"""Writes a Stream Deck ProfilesV2 folder shaped like real ones, for the workflow benchmarks.

The folder holds one large profile of exactly --files JSON files (its manifest and one manifest per
page), which the benchmarks analyse and rewrite, and --files/100 ordinary profiles of a few pages each,
so that discovery and the backup copy see a realistic tree. Pages carry OBS Studio actions whose
settings name their scene collection in "collection" pairs, nested multi-actions, Windows paths with
escapes, non-ASCII titles, and button images beside them. The same seed always gives the same bytes.

Usage: make_profiles.py --files N --out DIR [--seed S]
Writes DIR/ProfilesV2/... and DIR/bench.json describing what it made.
"""

import argparse
import json
import os
import random
import shutil
import string

COLLECTIONS = ["Main Stream", "Main Stream", "Main Stream", "Just Chatting", "Gaming 1080p", "Podcast",
               "Überstream"]
SCENES = ["Intro", "Starting Soon", "Be Right Back", "Gameplay", "Camera Full", "Outro", "Twitch - FC25",
          "Pantalla completa", "Escena 2"]
SOURCES = ["Mic/Aux", "Desktop Audio", "Webcam", "Browser Source", "Alerts"]
TITLES = ["LIVE", "BRB", "Mute\nMic", "Cam", "Szene ä", "Caméra", "Intro", "Chat", "🎮 Game", "End"]
DEVICES = [("20GBA9901", 5, 3), ("20GBA9901", 5, 3), ("20GAT9901", 8, 4), ("20GAI9901", 3, 2)]


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def uuid(self):
        return "-".join("".join(self.rng.choice("0123456789abcdef") for _ in range(n)) for n in (8, 4, 4, 4, 12))

    def page_id(self):
        return "".join(self.rng.choice(string.digits + string.ascii_uppercase) for _ in range(26)) + "Z"

    def states(self, images, count=2):
        states = []
        for _ in range(count):
            # Exported and older profiles keep bare states; the desktop app writes every font field.
            state = {}
            if self.rng.random() < 0.4:
                state = {"FontFamily": "", "FontSize": self.rng.choice([9, 12, 16]), "FontStyle": "",
                         "FontUnderline": False, "OutlineThickness": 2, "ShowTitle": True,
                         "TitleAlignment": self.rng.choice(["bottom", "middle", "top"]), "TitleColor": "#ffffff"}
            if self.rng.random() < 0.6:
                state["Title"] = self.rng.choice(TITLES)
            if self.rng.random() < 0.08:
                name = self.page_id() + ".png"
                images.append(name)
                state["Image"] = "Images/" + name
            states.append(state)
        return states

    def obs_action(self, images):
        kind = self.rng.choice(["scene", "scene", "source", "mute", "record", "stream"])
        settings = {"collection": self.rng.choice(COLLECTIONS)}
        if kind in ("scene", "source"):
            settings["scene"] = self.rng.choice(SCENES)
        if kind in ("source", "mute"):
            settings["source"] = self.rng.choice(SOURCES)
        if kind == "scene":
            settings["target"] = self.rng.choice(["program", "preview"])
        return {"ActionID": self.uuid(), "LinkedTitle": True, "Name": kind.capitalize(), "Settings": settings,
                "State": 0, "States": self.states(images), "UUID": "com.elgato.obsstudio." + kind}

    def other_action(self, images):
        kind = self.rng.choice(["website", "open", "hotkey", "text", "backtoparent", "lights"])
        if kind == "website":
            settings = {"openInBrowser": True, "path": "https://www.twitch.tv/dashboard?tab=" + self.page_id()}
        elif kind == "open":
            settings = {"path": '"C:\\Program Files\\obs-studio\\bin\\64bit\\obs64.exe" --scene "%s"'
                        % self.rng.choice(SCENES)}
        elif kind == "hotkey":
            settings = {"Coalesce": True, "Hotkeys": [{"KeyCmd": False, "KeyCtrl": True, "KeyModifiers": 2,
                                                       "KeyOption": False, "KeyShift": self.rng.random() < 0.5,
                                                       "NativeCode": self.rng.randint(48, 90),
                                                       "QTKeyCode": self.rng.randint(48, 90), "VKeyCode": -1}]}
        elif kind == "text":
            settings = {"isSendingEnter": False, "pastedText": "Danke fürs Zuschauen!\n\tGG \"wp\" \\o/"}
        elif kind == "lights":
            settings = {"deviceID": "BW17K1A0" + str(self.rng.randint(1000, 9999)), "name": "Elgato Key Light",
                        "brightness": self.rng.randint(0, 100), "temperature": 4.5e3 + self.rng.randint(0, 999)}
        else:
            settings = {}
        return {"ActionID": self.uuid(), "LinkedTitle": True, "Name": kind.capitalize(), "Settings": settings,
                "State": 0, "States": self.states(images, 1), "UUID": "com.elgato.streamdeck.system." + kind}

    def multi_action(self, images):
        steps = [self.obs_action(images) if self.rng.random() < 0.5 else self.other_action(images)
                 for _ in range(self.rng.randint(2, 4))]
        return {"ActionID": self.uuid(), "Actions": [{"Actions": steps}], "LinkedTitle": True, "Name": "Multi Action",
                "Settings": {}, "State": 0, "States": self.states(images, 1),
                "UUID": "com.elgato.streamdeck.multiactions.routine"}

    def page(self, device):
        _, columns, rows = device
        images = []
        actions = {}
        for column in range(columns):
            for row in range(rows):
                roll = self.rng.random()
                if roll < 0.45:
                    continue
                if roll < 0.75:
                    actions["%d,%d" % (column, row)] = self.obs_action(images)
                elif roll < 0.82:
                    actions["%d,%d" % (column, row)] = self.multi_action(images)
                else:
                    actions["%d,%d" % (column, row)] = self.other_action(images)
        return {"Controllers": [{"Actions": actions, "Type": "Keypad"}], "Icon": "", "Name": ""}, images

    def image(self):
        return b"\x89PNG\r\n\x1a\n" + self.rng.randbytes(self.rng.randint(600, 3000))

    def profile(self, root, name, page_count):
        device = self.rng.choice(DEVICES)
        folder = os.path.join(root, self.uuid().upper() + ".sdProfile")
        page_ids = [self.uuid() for _ in range(page_count)]
        manifest = {"Device": {"Model": device[0], "UUID": "@(1)[4057/128/DL%s]" % self.page_id()[:10]},
                    "Name": name, "Pages": {"Current": page_ids[0] if page_ids else "", "Pages": page_ids},
                    "Version": "2.0"}
        write_json(os.path.join(folder, "manifest.json"), manifest)
        for _ in page_ids:
            page_folder = os.path.join(folder, "Profiles", self.page_id())
            page, images = self.page(device)
            write_json(os.path.join(page_folder, "manifest.json"), page)
            for image in images:
                write_bytes(os.path.join(page_folder, "Images", image), self.image())
        return folder


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_json(path, value):
    # The Stream Deck application writes its files compact, in UTF-8 without a byte-order mark.
    write_bytes(path, json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", type=int, required=True, help="JSON files of the large profile (at least 1)")
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=20230403)
    args = parser.parse_args()
    if args.files < 1:
        parser.error("--files must be at least 1")

    root = os.path.join(args.out, "ProfilesV2")
    if os.path.exists(args.out):
        shutil.rmtree(args.out)
    gen = Generator(args.seed)
    large = gen.profile(root, "Main Stream Deck", args.files - 1)
    for i in range(max(3, args.files // 100)):
        gen.profile(root, "Profile %d" % (i + 1), gen.rng.randint(2, 12))

    json_files = json_bytes = all_files = all_bytes = 0
    for folder, _, names in os.walk(root):
        for name in names:
            size = os.path.getsize(os.path.join(folder, name))
            all_files += 1
            all_bytes += size
            if name.endswith(".json"):
                json_files += 1
                json_bytes += size
    large_bytes = sum(os.path.getsize(os.path.join(f, n)) for f, _, ns in os.walk(large) for n in ns
                      if n.endswith(".json"))
    info = {"files": args.files, "seed": args.seed, "profiles": os.path.relpath(root, args.out),
            "analysed_manifest": os.path.relpath(os.path.join(large, "manifest.json"), args.out),
            "analysed_json_bytes": large_bytes, "collection": "Main Stream", "tree_json_files": json_files,
            "tree_json_bytes": json_bytes, "tree_files": all_files, "tree_bytes": all_bytes}
    with open(os.path.join(args.out, "bench.json"), "w") as f:
        json.dump(info, f, indent=2)
    print(json.dumps(info))


if __name__ == "__main__":
    main()
