#pragma once

// OBS Studio's files as its own source says it writes them, made by the tests in folders of their
// own: a scene collection with uuids beside every name (29.1 and later) or without (before), saved
// as OBS Studio saves it (the live file becomes "NAME.json.bak", the new bytes take its name), and
// renamed as OBS Studio 31 renames a collection (a copy under the new file name, the old ".json"
// removed and its ".json.bak" left behind) or as OBS Studio 30 did (both old files removed).

#include "profile_tree.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace obs_files {

// A uuid of 36 characters, as OBS Studio makes them, told apart by `n`.
inline QString Uuid(int n) {
    return QStringLiteral("6f1c2a3b-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

struct Filter {
    QString name;
    QString uuid;
};

struct Source {
    QString id; // "scene", "group", or an input's kind
    QString name;
    QString uuid;
    std::vector<Filter> filters;
};

struct Collection {
    QString name;
    std::vector<Source> sources; // scenes and inputs, in "sources"
    std::vector<Source> groups;  // in "groups" (OBS Studio 30 and later)
    Source desktopAudio;         // "DesktopAudioDevice1" when it has a name
    bool withUuids = true;       // false: as OBS Studio before 29.1 writes it

    Source* Find(const QString& uuid) {
        for (auto* list : {&sources, &groups}) {
            for (Source& source : *list) {
                if (source.uuid == uuid) {
                    return &source;
                }
            }
        }
        return desktopAudio.uuid == uuid ? &desktopAudio : nullptr;
    }

    // Gives the source or filter of that uuid another name; scene items follow, as in OBS Studio.
    void Rename(const QString& uuid, const QString& newName) {
        if (Source* source = Find(uuid)) {
            source->name = newName;
            return;
        }
        for (auto* list : {&sources, &groups}) {
            for (Source& source : *list) {
                for (Filter& filter : source.filters) {
                    if (filter.uuid == uuid) {
                        filter.name = newName;
                    }
                }
            }
        }
        for (Filter& filter : desktopAudio.filters) {
            if (filter.uuid == uuid) {
                filter.name = newName;
            }
        }
    }

    QJsonObject SourceObject(const Source& source) const {
        QJsonObject object{{"prev_ver", 520159234},     {"name", source.name}, {"id", source.id},
                           {"versioned_id", source.id}, {"mixers", 255},       {"enabled", true}};
        if (withUuids) {
            object["uuid"] = source.uuid;
        }
        QJsonObject settings;
        if (source.id == "scene" || source.id == "group") {
            // A scene's items name every input, by name and by uuid.
            QJsonArray items;
            int id = 1;
            for (const Source& input : sources) {
                if (input.id != "scene" && input.id != "group") {
                    QJsonObject item{{"name", input.name}, {"id", id++}, {"visible", true}};
                    if (withUuids) {
                        item["source_uuid"] = input.uuid;
                    }
                    items.append(item);
                }
            }
            settings["items"] = items;
            settings["id_counter"] = id;
        }
        object["settings"] = settings;
        QJsonArray filters;
        for (const Filter& filter : source.filters) {
            QJsonObject entry{{"prev_ver", 520159234},         {"name", filter.name}, {"id", "gain_filter"},
                              {"versioned_id", "gain_filter"}, {"enabled", true},     {"settings", QJsonObject()}};
            if (withUuids) {
                entry["uuid"] = filter.uuid;
            }
            filters.append(entry);
        }
        if (!filters.isEmpty()) {
            object["filters"] = filters;
        }
        return object;
    }

    QByteArray Json() const {
        QJsonObject root;
        if (!desktopAudio.name.isEmpty()) {
            root["DesktopAudioDevice1"] = SourceObject(desktopAudio);
        }
        QJsonArray sourceArray;
        QJsonArray order;
        QString first;
        for (const Source& source : sources) {
            sourceArray.append(SourceObject(source));
            if (source.id == "scene") {
                order.append(QJsonObject{{"name", source.name}});
                first = first.isEmpty() ? source.name : first;
            }
        }
        QJsonArray groupArray;
        for (const Source& group : groups) {
            groupArray.append(SourceObject(group));
        }
        root["current_scene"] = first;
        root["current_program_scene"] = first;
        root["groups"] = groupArray;
        root["name"] = name;
        root["scene_order"] = order;
        root["sources"] = sourceArray;
        root["transition_duration"] = 300;
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
};

// "Show" as a streamer might have it: two scenes, a camera, a microphone with a filter, a group,
// the desktop audio with a filter of the same name as the microphone's. Uuids from `first` on, in
// that order: "Intro" has Uuid(first), "Camera" Uuid(first + 3).
inline Collection Show(const QString& name = QStringLiteral("Show"), int first = 1) {
    Collection show;
    show.name = name;
    show.sources = {
        {"scene", "Intro", Uuid(first + 0), {}},
        {"scene", "Game", Uuid(first + 1), {{"Color", Uuid(first + 2)}}},
        {"v4l2_input", "Camera", Uuid(first + 3), {}},
        {"pulse_input_capture", "Mic", Uuid(first + 4), {{"Compressor", Uuid(first + 5)}, {"Gate", Uuid(first + 6)}}},
    };
    show.groups = {{"group", "Overlay", Uuid(first + 7), {}}};
    show.desktopAudio = {"pulse_output_capture", "Desktop Audio", Uuid(first + 8), {{"Compressor", Uuid(first + 9)}}};
    return show;
}

// The scene collection folder "obs-studio/basic/scenes" of a configuration folder of the test's own.
class ObsFolder {
public:
    ObsFolder() { QDir().mkpath(Scenes()); }

    QString Config() const { return home_.Path("obs-studio"); }
    QString Scenes() const { return home_.Path("obs-studio/basic/scenes"); }
    QString File(const QString& fileName) const { return home_.Path("obs-studio/basic/scenes/" + fileName); }

    // As OBS Studio saves: the live file becomes the backup, the new bytes take its name.
    void Save(const QString& fileName, const QByteArray& bytes) {
        const QString live = File(fileName);
        if (QFile::exists(live)) {
            QFile::remove(live + ".bak");
            QFile::rename(live, live + ".bak");
        }
        if (!test_support::WriteBytes(live, bytes)) {
            throw std::runtime_error("cannot write " + live.toStdString());
        }
    }
    void Save(const QString& fileName, const Collection& collection) { Save(fileName, collection.Json()); }

    // OBS Studio 31 and later: the last save copied under the new file name with the new name inside,
    // no backup beside the new file, the old file removed and its backup left.
    void RenameCollection31(const QString& fromFile, const QString& toFile, Collection& collection,
                            const QString& newName) {
        collection.name = newName;
        QFile::remove(File(toFile) + ".bak");
        if (!test_support::WriteBytes(File(toFile), collection.Json())) {
            throw std::runtime_error("cannot write " + toFile.toStdString());
        }
        QFile::remove(File(fromFile));
    }

    // OBS Studio 30 and earlier: a new file, and both old ones removed.
    void RenameCollection30(const QString& fromFile, const QString& toFile, Collection& collection,
                            const QString& newName) {
        collection.name = newName;
        Save(toFile, collection);
        QFile::remove(File(fromFile));
        QFile::remove(File(fromFile) + ".bak");
    }

    void WriteConfig(const QString& fileName, const QByteArray& bytes) {
        if (!test_support::WriteBytes(home_.Path("obs-studio/" + fileName), bytes)) {
            throw std::runtime_error("cannot write " + fileName.toStdString());
        }
    }

private:
    ProfileTree home_;
};

} // namespace obs_files
