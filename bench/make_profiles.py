#!/usr/bin/env python3
"""Writes a Stream Deck profile folder shaped like real ones, for the workflow benchmarks.

--layout v2 (the default) writes a ProfilesV2 folder holding one large profile of exactly --files JSON
files (its manifest and one manifest per page), which the benchmarks analyse and rewrite, and
--files/100 ordinary profiles of a few pages each, so that discovery and the backup copy see a
realistic tree. Pages carry OBS Studio actions whose settings name their scene collection in
"collection" pairs, nested multi-actions, Windows paths with escapes, non-ASCII titles, and button
images beside them.

--layout v3 writes a ProfilesV3 folder as today's Stream Deck application keeps it: --profiles
profiles holding --files JSON files in all, for the benchmarks that analyse and rewrite every profile
at once. Each profile has its manifest (with its current, default and listed pages) and one manifest
per page and per folder under Profiles/, named by the page's UUID in upper case; pages have a keypad
and an encoder controller, folders are opened by "open child" actions and lead back with "back to
parent". Besides "collection", some actions name their scene collection in "sceneCollection" or
"sceneCollectionName" pairs, some in another letter case. One collection name is used in every profile.
The buttons hold every kind of name that Quorvel renames (core/name_kinds.h), mixed as in real
profiles: the OBS Studio plugin's scene, source, mixer audio and filter actions (scene, sceneitemscene,
toplevelscene, sceneitemname beside the item's number, source, filter), its older settings (sceneId
and sourceId, mostly the collection's name followed by the name, beside sceneCollection), the OBS tools
plugin's (sceneName, sourceName, inputName, filterName, beside the lists of names it caches for its
settings page) and the multi-instance controller's (the same keys under params1, params2...). One scene
of the shared collection ("Intro") is on the first key of every profile's first page. DIR/config
stands for the user's configuration folder: its obs-studio folder holds the shared collection's file
(its scenes, sources and filters), a few other collections and global.ini naming the shared one active.

The same seed always gives the same bytes.

Usage: make_profiles.py --files N --out DIR [--seed S]
       make_profiles.py --layout v3 --profiles P --files N --out DIR [--seed S]
Writes DIR/ProfilesV2/... or DIR/ProfilesV3/... (and DIR/config/obs-studio/...), and DIR/bench.json
describing what it made.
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


# Stream Deck models of today's profiles: model, keypad columns and rows, dials (the Stream Deck + has four).
DEVICES_V3 = [("20GBA9901", 5, 3, 0), ("20GBA9901", 5, 3, 0), ("20GAT9901", 8, 4, 0), ("20GBD9901", 4, 2, 4),
              ("20GAI9901", 3, 2, 0)]
# The name every profile uses (at least in a "collection" pair on its first page), always in this letter
# case so that every round of a rename and back changes the same pairs; the other names vary their case.
SHARED_COLLECTION = "Main Stream"
OTHER_COLLECTIONS = ["Just Chatting", "just chatting", "Gaming 1080p", "Podcast", "PODCAST", "Überstream"]
COLLECTION_PAIRS = ["collection"] * 16 + ["Collection", "sceneCollection", "scenecollection"]
SET_COLLECTION_PAIRS = ["sceneCollection", "sceneCollectionName", "SceneCollectionName", "scenecollectionname"]
TITLES_V3 = TITLES + ["Übertragung", "配信開始", "Сцена 1", "Café ☕", "Pausa ⏸"]
FOLDER_TITLES = ["Szenen", "Scenes", "Audio 🎧", "Caméras", "Más", "Overlays"]
OBS_PLUGIN = {"Name": "OBS Studio", "UUID": "com.elgato.obsstudio", "Version": "3.0"}
OBS_LEGACY_PLUGIN = {"Name": "OBS Studio", "UUID": "com.elgato.streamdeck.obs", "Version": "1.2"}
OBS_TOOLS_PLUGIN = {"Name": "OBS Tools", "UUID": "com.barraider.obstools", "Version": "2.6"}
MULTI_OBS_PLUGIN = {"Name": "Multi OBS Controller", "UUID": "dev.theca11.multiobs", "Version": "1.4"}
SYSTEM_PLUGIN = {"Name": "Stream Deck", "UUID": "com.elgato.streamdeck.system", "Version": "1.0"}
MULTI_PLUGIN = {"Name": "Multi Action", "UUID": "com.elgato.streamdeck.multiactions", "Version": "1.0"}
FOLDER_PLUGIN = {"Name": "Create Folder", "UUID": "com.elgato.streamdeck.profile.openchild", "Version": "1.0"}
PARENT_PLUGIN = {"Name": "Parent Folder", "UUID": "com.elgato.streamdeck.profile.backtoparent", "Version": "1.0"}

# The scene every profile names in the shared collection (key 0,0 of its first page), always in this
# letter case, so that every round of a rename and back changes the same pairs.
SHARED_SCENE = "Intro"
# Names as buttons hold them. OBS Studio finds scenes, sources and filters by their exact names: the one
# in another letter case, and the ones the shared collection's file leaves out, are buttons it broke.
SCENES_V3 = ["Intro", "Starting Soon", "Be Right Back", "Gameplay", "gameplay", "Camera Full", "Outro",
             "Twitch - FC25", "Pantalla completa", "Escena 2", "Szene ä", "配信画面"]
SOURCES_V3 = ["Mic/Aux", "Desktop Audio", "Webcam", "Browser Source", "Alerts", "Game Capture", "Kamera 2",
              "Chat Overlay", "Música BGM"]
FILTERS = ["Color Correction", "Noise Suppression", "Chroma Key", "Compressor", "Sharpen", "Scroll", "Unschärfe"]
# Names the shared collection's file lacks.
OBS_LACKS = {"gameplay", "Escena 2", "Kamera 2", "Unschärfe"}
AUDIO_DEVICES = {"DesktopAudioDevice1": "Desktop Audio", "AuxAudioDevice1": "Mic/Aux"}
# The OBS Studio plugin's actions by the share of buttons: scenes most, then sources, audio and filters.
OBS_KINDS = ["scene", "scene", "scene", "source", "source", "mixeraudio", "mixeraudio", "filter.state", "record",
             "stream"]
OBS_TITLES = {"scene": "Scene", "source": "Source", "mixeraudio": "Mixer Audio", "filter.state": "Filter",
              "record": "Record", "stream": "Stream"}


class GeneratorV3(Generator):
    """ProfilesV3: pages and folders of every profile under Profiles/, named by their UUIDs."""

    def states_v3(self, images, count=1):
        states = []
        for _ in range(count):
            state = {}
            if self.rng.random() < 0.5:
                state = {"FontFamily": "", "FontSize": self.rng.choice([9, 12, 16]), "FontStyle": "",
                         "FontUnderline": False, "OutlineThickness": 2, "ShowTitle": True,
                         "TitleAlignment": self.rng.choice(["bottom", "middle", "top"]), "TitleColor": "#ffffff"}
            if self.rng.random() < 0.03:
                name = self.page_id() + ".png"
                images.append(name)
                state["Image"] = "Images/" + name
            state["Title"] = self.rng.choice(TITLES_V3)
            states.append(state)
        return states

    def action(self, name, plugin, settings, states, uuid):
        return {"ActionID": self.uuid(), "LinkedTitle": True, "Name": name, "Plugin": plugin, "Resources": None,
                "Settings": settings, "State": 0, "States": states, "UUID": uuid}

    def collection_name(self):
        return SHARED_COLLECTION if self.rng.random() < 0.45 else self.rng.choice(OTHER_COLLECTIONS)

    def collection(self):
        return self.rng.choice(COLLECTION_PAIRS), self.collection_name()

    def scene(self):
        return self.rng.choice(SCENES_V3)

    def source(self):
        return self.rng.choice(SOURCES_V3)

    def obs_action(self, images):
        """A button of one of the plugins that control OBS Studio, the OBS Studio plugin's most."""
        roll = self.rng.random()
        if roll < 0.7:
            return self.obs_studio_action(images, self.rng.choice(OBS_KINDS), self.collection())
        if roll < 0.8:
            return self.obs_legacy_action(images)
        if roll < 0.92:
            return self.obs_tools_action(images)
        return self.multi_obs_action(images)

    def obs_studio_action(self, images, kind, collection, scene=None):
        pair, name = collection
        settings = {pair: name}
        if kind in ("scene", "source"):
            settings["scene"] = scene or self.scene()
        if kind == "source":
            # The item's number in OBS Studio, its name, the scene that holds it (a nested one at times)
            # and the scene on top.
            settings["sceneitemid"] = self.rng.randint(1, 40)
            settings["sceneitemname"] = self.source()
            settings["sceneitemscene"] = settings["scene"] if self.rng.random() < 0.7 else self.scene()
            settings["toplevelscene"] = settings["scene"]
        if kind in ("mixeraudio", "filter.state"):
            settings["source"] = self.source()
        if kind == "filter.state":
            settings["filter"] = self.rng.choice(FILTERS)
        if kind == "scene":
            settings["target"] = self.rng.choice(["program", "preview"])
        states = self.states_v3(images, 1 if kind in ("scene", "source") else 2)
        return self.action(OBS_TITLES[kind], OBS_PLUGIN, settings, states, "com.elgato.obsstudio." + kind)

    def shared_action(self, images):
        """The button every profile has: the shared scene of the shared collection."""
        return self.obs_studio_action(images, "source", ("collection", SHARED_COLLECTION), SHARED_SCENE)

    def obs_legacy_action(self, images):
        kind = self.rng.choice(["scene", "scene", "source"])
        collection = self.collection_name()
        # The plugin put the collection's name in front of the scene's and the source's; a few buttons
        # made before it did hold the names alone.
        prefix = collection if self.rng.random() < 0.85 else ""
        settings = {"sceneCollection": collection, "sceneId": prefix + self.scene()}
        if kind == "source":
            settings["sourceId"] = prefix + self.source()
        return self.action(OBS_TITLES[kind], OBS_LEGACY_PLUGIN, settings, self.states_v3(images),
                           "com.elgato.streamdeck.obs." + kind)

    def cached_lists(self, settings, lists):
        """The names the OBS tools plugin keeps for its settings page: whole lists, left alone by Replace."""
        if "scenes" in lists:
            settings["scenes"] = [name for name in SCENES_V3 if name not in OBS_LACKS]
        if "sources" in lists:
            settings["sources"] = [{"name": name} for name in SOURCES_V3 if name not in OBS_LACKS]
        if "filters" in lists:
            settings["filters"] = [{"name": name} for name in FILTERS if name not in OBS_LACKS]
        if "inputs" in lists:
            settings["inputs"] = [{"inputName": name} for name in SOURCES_V3 if name not in OBS_LACKS]

    def obs_tools_action(self, images):
        kind = self.rng.choice(["sceneswitch", "sceneswitch", "sourcevisibility", "filtertoggle", "inputmute"])
        if kind == "sceneswitch":
            settings = {"sceneName": self.scene()}
            self.cached_lists(settings, ["scenes"])
        elif kind == "sourcevisibility":
            settings = {"sceneName": self.scene(), "sourceName": self.source()}
            self.cached_lists(settings, ["scenes", "sources"])
        elif kind == "filtertoggle":
            settings = {"sourceName": self.source(), "filterName": self.rng.choice(FILTERS)}
            self.cached_lists(settings, ["sources", "filters"])
        else:
            settings = {"inputName": self.source()}
            self.cached_lists(settings, ["inputs"])
        settings["serverInfoExists"] = True
        return self.action(kind.capitalize(), OBS_TOOLS_PLUGIN, settings, self.states_v3(images),
                           "com.barraider.obstools." + kind)

    def multi_obs_action(self, images):
        """The multi-instance controller: the names of each OBS instance under params1, params2..."""
        kind = self.rng.choice(["scene", "scene", "sourcevisibility", "filtervisibility", "mute"])
        settings = {"common": {"targetObs": self.rng.choice([1, 2])}}
        for instance in range(1, self.rng.randint(1, 3) + 1):
            params = {}
            if kind in ("scene", "sourcevisibility"):
                params["sceneName"] = self.scene()
            if kind in ("sourcevisibility", "filtervisibility"):
                params["sourceName"] = self.source()
            if kind == "filtervisibility":
                params["filterName"] = self.rng.choice(FILTERS)
            if kind == "mute":
                params["inputName"] = self.source()
            settings["params%d" % instance] = params
        return self.action(kind.capitalize(), MULTI_OBS_PLUGIN, settings, self.states_v3(images),
                           "dev.theca11.multiobs." + kind)

    def set_collection_action(self, images):
        settings = {self.rng.choice(SET_COLLECTION_PAIRS): self.collection_name(), "serverInfoExists": True}
        return self.action("Set Scene Collection", OBS_TOOLS_PLUGIN, settings, self.states_v3(images),
                           "com.barraider.obstools.setscenecollection")

    def system_action(self, images):
        kind = self.rng.choice(["website", "open", "hotkey", "text"])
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
        else:
            settings = {"isSendingEnter": False, "pastedText": "Danke fürs Zuschauen!\n\tGG \"wp\" \\o/"}
        return self.action(kind.capitalize(), SYSTEM_PLUGIN, settings, self.states_v3(images),
                           "com.elgato.streamdeck.system." + kind)

    def step(self, images):
        roll = self.rng.random()
        if roll < 0.5:
            return self.obs_action(images)
        if roll < 0.6:
            return self.set_collection_action(images)
        return self.system_action(images)

    def multi_action(self, images):
        steps = [self.step(images) for _ in range(self.rng.randint(2, 5))]
        action = self.action("Multi Action", MULTI_PLUGIN, {}, self.states_v3(images),
                             "com.elgato.streamdeck.multiactions.routine")
        action["Actions"] = [{"Actions": steps}]
        return dict(sorted(action.items()))

    def open_folder_action(self, images, folder):
        return self.action("Create Folder", FOLDER_PLUGIN, {"ProfileUUID": folder},
                           [{"Title": self.rng.choice(FOLDER_TITLES)}], "com.elgato.streamdeck.profile.openchild")

    def dial_action(self, images):
        pair, name = self.collection()
        settings = {pair: name, "source": self.source(), "step": self.rng.choice([1, 2, 5])}
        return self.action("Volume", OBS_PLUGIN, settings, self.states_v3(images), "com.elgato.obsstudio.dial.volume")

    def key_action(self, images):
        roll = self.rng.random()
        if roll < 0.42:
            return None
        if roll < 0.72:
            return self.obs_action(images)
        if roll < 0.73:
            return self.set_collection_action(images)
        if roll < 0.83:
            return self.multi_action(images)
        return self.system_action(images)

    def page(self, device, fixed):
        """A page or folder; `fixed` holds the actions of the keys that must hold them."""
        _, columns, rows, dials = device
        images = []
        keys = {}
        for column in range(columns):
            for row in range(rows):
                key = "%d,%d" % (column, row)
                action = fixed[key](images) if key in fixed else self.key_action(images)
                if action is not None:
                    keys[key] = action
        encoder = {}
        for dial in range(dials):
            if self.rng.random() < 0.75:
                encoder["%d,0" % dial] = self.dial_action(images)
        controllers = [{"Actions": keys, "Type": "Keypad"}, {"Actions": encoder, "Type": "Encoder"}]
        return {"Controllers": controllers, "Icon": "", "Name": ""}, images

    def profile_v3(self, root, name, json_files):
        """A profile of exactly `json_files` JSON files: its manifest, its pages and its folders."""
        device = self.rng.choice(DEVICES_V3)
        _, columns, rows, _ = device
        folder = os.path.join(root, self.uuid().upper() + ".sdProfile")
        boards = json_files - 1
        folder_count = boards // 4
        page_ids = [self.uuid() for _ in range(boards - folder_count)]
        folder_ids = [self.uuid() for _ in range(folder_count)]
        # Each folder opens from a key of a page or of a folder made before it; never from key 0,0,
        # which holds the shared scene of the shared collection on the first page and the way back in a
        # folder.
        boards_ids = page_ids + folder_ids
        free = {board: ["%d,%d" % (c, r) for c in range(columns) for r in range(rows) if (c, r) != (0, 0)]
                for board in boards_ids}
        fixed = {board: {} for board in boards_ids}
        for i, child in enumerate(folder_ids):
            parents = [b for b in page_ids + folder_ids[:i] if free[b]]
            parent = self.rng.choice(parents)
            key = free[parent].pop(self.rng.randrange(len(free[parent])))
            fixed[parent][key] = lambda images, child=child: self.open_folder_action(images, child)
        fixed[page_ids[0]]["0,0"] = self.shared_action
        for child in folder_ids:
            fixed[child]["0,0"] = lambda images: self.action("Parent Folder", PARENT_PLUGIN, {}, [{}],
                                                             "com.elgato.streamdeck.profile.backtoparent")
        manifest = {"Device": {"Model": device[0], "UUID": "@(1)[4057/128/DL%s]" % self.page_id()[:10]},
                    "Name": name, "Pages": {"Current": self.rng.choice(page_ids), "Default": page_ids[0],
                                            "Pages": page_ids}, "Version": "3.0"}
        write_json(os.path.join(folder, "manifest.json"), manifest)
        for board in boards_ids:
            board_folder = os.path.join(folder, "Profiles", board.upper())
            page, images = self.page(device, fixed[board])
            write_json(os.path.join(board_folder, "manifest.json"), page)
            for image in images:
                write_bytes(os.path.join(board_folder, "Images", image), self.image())
        return folder


def obs_collection(rng, name, scenes, sources, filters):
    """An OBS Studio scene collection file: each scene with its items, each input with its filters."""
    inputs = [source for source in sources if source not in AUDIO_DEVICES.values()]

    def with_filters(entry):
        entry["filters"] = [{"enabled": True, "id": "filter", "mixers": 0, "name": filter_name, "settings": {}}
                            for filter_name in rng.sample(filters, rng.randint(0, min(3, len(filters))))]
        return entry

    entries = []
    for scene in scenes:
        items = [{"id": i + 1, "locked": False, "name": item, "visible": True}
                 for i, item in enumerate(rng.sample(inputs, rng.randint(1, len(inputs))))]
        entries.append(with_filters({"flags": 0, "id": "scene", "mixers": 0, "muted": False, "name": scene,
                                     "settings": {"custom_size": False, "id_counter": len(items), "items": items},
                                     "volume": 1.0}))
    for source in inputs:
        entries.append(with_filters({"flags": 0, "id": rng.choice(["browser_source", "dshow_input", "game_capture",
                                                                   "image_source"]),
                                     "mixers": 255, "muted": False, "name": source, "settings": {}, "volume": 1.0}))
    collection = {pair: with_filters({"id": "wasapi_output_capture" if "Desktop" in pair else "wasapi_input_capture",
                                      "mixers": 255, "name": device, "settings": {"device_id": "default"}})
                  for pair, device in AUDIO_DEVICES.items() if device in sources}
    collection.update({"current_program_scene": scenes[0], "current_scene": scenes[0], "current_transition": "Fade",
                       "groups": [], "modules": {}, "name": name, "quick_transitions": [],
                       "scene_order": [{"name": scene} for scene in scenes], "sources": entries,
                       "transition_duration": 300, "transitions": []})
    return collection


def write_obs_studio(rng, config):
    """config/obs-studio as OBS Studio keeps it: the shared collection with every name the buttons hold but
    those it lacks, the other collections with a few of them, and global.ini naming the shared one active.
    OBS Studio names a collection's file after it, blanks made underscores. Gives the shared one's file."""
    scenes_folder = os.path.join(config, "obs-studio", "basic", "scenes")
    shared = os.path.join(scenes_folder, SHARED_COLLECTION.replace(" ", "_") + ".json")
    write_json(shared, obs_collection(rng, SHARED_COLLECTION, [n for n in SCENES_V3 if n not in OBS_LACKS],
                                      [n for n in SOURCES_V3 if n not in OBS_LACKS],
                                      [n for n in FILTERS if n not in OBS_LACKS]))
    for name in ["Just Chatting", "Gaming 1080p", "Podcast", "Überstream"]:
        write_json(os.path.join(scenes_folder, name.replace(" ", "_") + ".json"),
                   obs_collection(rng, name, rng.sample(SCENES_V3, 4), rng.sample(SOURCES_V3, 4), FILTERS[:3]))
    ini = ("[General]\nPre19Defaults=false\nPre21Defaults=false\nPre23Defaults=false\nPre24.1Defaults=false\n"
           "\n[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=%s\nSceneCollectionFile=%s\n"
           % (SHARED_COLLECTION, SHARED_COLLECTION.replace(" ", "_")))
    write_bytes(os.path.join(config, "obs-studio", "global.ini"), ini.replace("\n", "\r\n").encode("utf-8"))
    return shared


def actions_of(value):
    """Every action of a page, multi-action steps included."""
    if isinstance(value, dict):
        if "UUID" in value and "Settings" in value:
            yield value
        for item in value.values():
            yield from actions_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from actions_of(item)


def split_files(rng, files, profiles):
    """JSON files per profile, `files` in all: at least a manifest and one page each, the rest unevenly."""
    weights = [rng.uniform(0.3, 1.7) for _ in range(profiles)]
    rest = files - 2 * profiles
    counts = [2 + int(rest * w / sum(weights)) for w in weights]
    for i in range(files - sum(counts)):
        counts[i % profiles] += 1
    return counts


PROFILE_NAMES = ["Main Stream Deck", "Gaming", "Podcast", "Szenen ä", "Just Chatting", "Stream Deck +", "Música"]


def make_v3(args):
    root = os.path.join(args.out, "ProfilesV3")
    gen = GeneratorV3(args.seed)
    folders = []
    for i, count in enumerate(split_files(gen.rng, args.files, args.profiles)):
        name = "%s %d" % (PROFILE_NAMES[i % len(PROFILE_NAMES)], i + 1)
        folders.append(gen.profile_v3(root, name, count))

    json_files = json_bytes = all_files = all_bytes = largest = 0
    largest_path = ""
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            size = os.path.getsize(path)
            all_files += 1
            all_bytes += size
            if name.endswith(".json"):
                json_files += 1
                json_bytes += size
                if size > largest:
                    largest, largest_path = size, path
    # The benchmarks rename the shared collection, and its shared scene, in all profiles at once: each
    # must use them.
    markers = [json.dumps(value, ensure_ascii=False, separators=(",", ":"))[1:-1]
               for value in ({"collection": SHARED_COLLECTION},
                             {"collection": SHARED_COLLECTION, "scene": SHARED_SCENE})]
    using = [0, 0]
    # The actions of the plugins that hold scene, source and filter names, by their UUIDs.
    actions = {}
    for folder in folders:
        texts = [open(os.path.join(f, n), encoding="utf-8").read()
                 for f, _, ns in sorted(os.walk(folder)) for n in sorted(ns) if n.endswith(".json")]
        for i, marker in enumerate(markers):
            using[i] += any(marker in text for text in texts)
        for text in texts:
            for action in actions_of(json.loads(text)):
                uuid = action["UUID"]
                if uuid.startswith(("com.elgato.obsstudio.", "com.elgato.streamdeck.obs.", "com.barraider.obstools.",
                                    "dev.theca11.multiobs.")):
                    actions[uuid] = actions.get(uuid, 0) + 1
    assert json_files == args.files and using == [args.profiles, args.profiles]
    config = os.path.join(args.out, "config")
    obs_file = write_obs_studio(gen.rng, config)
    return {"layout": "v3", "files": json_files, "seed": args.seed, "profiles": os.path.relpath(root, args.out),
            "profile_count": args.profiles, "collection": SHARED_COLLECTION, "profiles_using_collection": using[0],
            "scene": SHARED_SCENE, "profiles_using_scene": using[1], "config_home": os.path.relpath(config, args.out),
            "obs_collection_file": os.path.relpath(obs_file, args.out), "obs_actions": dict(sorted(actions.items())),
            "tree_json_files": json_files, "tree_json_bytes": json_bytes, "largest_json_bytes": largest,
            "largest_json_file": os.path.relpath(largest_path, args.out), "tree_files": all_files,
            "tree_bytes": all_bytes}


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_json(path, value):
    # The Stream Deck application writes its files compact, in UTF-8 without a byte-order mark.
    write_bytes(path, json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))


def make_v2(args):
    root = os.path.join(args.out, "ProfilesV2")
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
    return {"files": args.files, "seed": args.seed, "profiles": os.path.relpath(root, args.out),
            "analysed_manifest": os.path.relpath(os.path.join(large, "manifest.json"), args.out),
            "analysed_json_bytes": large_bytes, "collection": "Main Stream", "tree_json_files": json_files,
            "tree_json_bytes": json_bytes, "tree_files": all_files, "tree_bytes": all_bytes}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layout", choices=["v2", "v3"], default="v2")
    parser.add_argument("--files", type=int, required=True,
                        help="v2: JSON files of the large profile (at least 1); v3: JSON files in all")
    parser.add_argument("--profiles", type=int, default=20, help="v3: profiles")
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=20230403)
    args = parser.parse_args()
    if args.files < 1:
        parser.error("--files must be at least 1")
    if args.layout == "v3" and (args.profiles < 1 or args.files < 2 * args.profiles):
        parser.error("--layout v3 needs at least one profile and two JSON files per profile")

    if os.path.exists(args.out):
        shutil.rmtree(args.out)
    info = make_v3(args) if args.layout == "v3" else make_v2(args)
    with open(os.path.join(args.out, "bench.json"), "w") as f:
        json.dump(info, f, indent=2)
    print(json.dumps(info))


if __name__ == "__main__":
    main()
