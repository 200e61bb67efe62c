/*
 * Times UpdateObsRenames on generated scene collections whose names have changed since it first
 * saw them. Registration calls Tree, which has Prepare write the collections, let UpdateObsRenames
 * take them in, and then save them again with known renames. FindRenames runs afterwards on that
 * one shared tree, makes an untimed call first, and checks the number of renames found against a
 * constant worked out from the same figures that drive the generator. The order matters: the
 * unrenamed files must be seen once before the renamed ones replace them, or there is nothing to
 * compare with.
 */
#include "obs_renames_bench.h"

#include "core/clock.h"
#include "core/obs_renames/obs_renames.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace bench {

namespace {

constexpr int kCollections = 10;
constexpr int kSources = 500;
constexpr int kScenes = 50; // the rest are inputs
constexpr int kItemsPerScene = 12;
// Renamed in every collection once the record holds them: scenes, inputs and filters.
constexpr int kRenamedPerCollection = 6;
// 10 collections with 6 renames each, plus the first collection's own new name, give 61. The names
// changed in CollectionJson and Prepare must add up to this, or FindRenames reports an error.
constexpr std::size_t kExpectedRenames = kCollections * kRenamedPerCollection + 1;

// Built from the two numbers alone and never from a name, so a source keeps its uuid when it is
// renamed. The collection is written as 8 hexadecimal digits and n as 12 decimal ones: collection
// 2 and n 60 give 00000002-0000-4000-8000-000000000060.
QString Uuid(int collection, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(collection, 8, 16, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// A source as OBS Studio saves it, with the settings, hotkeys and filters that make a real file's
// bulk (about 2 KB a source, as the real collections have).
QJsonObject SourceObject(int collection, int n, const QString& name, bool scene) {
    const QString id = scene ? QStringLiteral("scene") : QStringLiteral("ffmpeg_source");
    QJsonObject settings;
    if (scene) {
        QJsonArray items;
        for (int i = 0; i < kItemsPerScene; ++i) {
            // The remainder keeps the result within the inputs, 50 to 499, so a scene never holds
            // a scene. Scene 0 takes inputs 50 to 61; scene 37 reaches 37 * 12 + 6 = 450 at its
            // seventh item and wraps round to input 50.
            const int input = kScenes + (n * kItemsPerScene + i) % (kSources - kScenes);
            items.append(QJsonObject{{"name", QStringLiteral("Input %1").arg(input)},
                                     {"source_uuid", Uuid(collection, input)},
                                     {"visible", true},
                                     {"locked", false},
                                     {"rot", 0.0},
                                     {"scale_ref", QJsonObject{{"x", 1920.0}, {"y", 1080.0}}},
                                     {"align", 5},
                                     {"bounds_type", 0},
                                     {"crop_left", 0},
                                     {"crop_top", 0},
                                     {"id", i + 1},
                                     {"pos", QJsonObject{{"x", 12.5 * i}, {"y", 8.0 * i}}},
                                     {"scale", QJsonObject{{"x", 1.0}, {"y", 1.0}}},
                                     {"blend_method", "default"},
                                     {"private_settings", QJsonObject{}}});
        }
        // The counter equals the highest item id, as the ids above run from 1 to kItemsPerScene.
        settings = {{"custom_size", false}, {"id_counter", kItemsPerScene}, {"items", items}};
    } else {
        settings = {{"local_file", QStringLiteral("C:/Users/Streamer/Videos/clip %1.mp4").arg(n)},
                    {"looping", true},
                    {"restart_on_activate", false},
                    {"hw_decode", true}};
    }
    QJsonObject source{{"prev_ver", 520159234},
                       {"name", name},
                       {"uuid", Uuid(collection, n)},
                       {"id", id},
                       {"versioned_id", id},
                       {"settings", settings},
                       {"mixers", scene ? 0 : 255},
                       {"sync", 0},
                       {"flags", 0},
                       {"volume", 1.0},
                       {"balance", 0.5},
                       {"enabled", true},
                       {"muted", false},
                       {"push-to-mute", false},
                       {"push-to-mute-delay", 0},
                       {"push-to-talk", false},
                       {"push-to-talk-delay", 0},
                       {"hotkeys", QJsonObject{{"libobs.mute", QJsonArray()},
                                               {"libobs.unmute", QJsonArray()},
                                               {"libobs.push-to-mute", QJsonArray()},
                                               {"libobs.push-to-talk", QJsonArray()}}},
                       {"deinterlace_mode", 0},
                       {"deinterlace_field_order", 0},
                       {"monitoring_type", 0},
                       {"private_settings", QJsonObject{}}};
    // Every third input gets one filter. Its uuid number starts at 10000, well above the source
    // numbers, which end at 499, so no filter shares a uuid with a source of its collection.
    if (!scene && n % 3 == 0) {
        source["filters"] = QJsonArray{QJsonObject{{"prev_ver", 520159234},
                                                   {"name", QStringLiteral("Color %1").arg(n)},
                                                   {"uuid", Uuid(collection, 10000 + n)},
                                                   {"id", "color_filter_v2"},
                                                   {"versioned_id", "color_filter_v2"},
                                                   {"settings", QJsonObject{{"gamma", 0.1}, {"contrast", 0.05}}},
                                                   {"enabled", true},
                                                   {"hotkeys", QJsonObject{}},
                                                   {"private_settings", QJsonObject{}}}};
    }
    return source;
}

// One collection, with the names it has after `renamed` renames of its own.
QByteArray CollectionJson(int collection, const QString& name, bool renamed) {
    QJsonArray sources;
    QJsonArray order;
    for (int n = 0; n < kSources; ++n) {
        // Scenes take the numbers 0 to 49 and inputs 50 to 499, so the fixed numbers tested below
        // depend on kScenes as well as kSources.
        const bool scene = n < kScenes;
        QString sourceName = scene ? QStringLiteral("Scene %1").arg(n) : QStringLiteral("Input %1").arg(n);
        // Two scenes and three inputs renamed, and the filter of one more input.
        if (renamed && (n == 3 || n == 17 || n == 60 || n == 61 || n == 62)) {
            sourceName += QStringLiteral(" renamed");
        }
        QJsonObject source = SourceObject(collection, n, sourceName, scene);
        // Number 99 is an input and divisible by 3, so SourceObject has given it the filter "Color
        // 99". Together with the five names above this makes the six of kRenamedPerCollection.
        if (renamed && n == 99) {
            // Qt's JSON values are copies, so the changed filter has to be put back into the array
            // and the array back into the source.
            QJsonArray filters = source["filters"].toArray();
            QJsonObject filter = filters[0].toObject();
            filter["name"] = QStringLiteral("Color grade");
            filters[0] = filter;
            source["filters"] = filters;
        }
        // The order list carries the name after renaming, so it agrees with the scene's own entry
        // in both versions.
        if (scene) {
            order.append(QJsonObject{{"name", sourceName}});
        }
        sources.append(source);
    }
    // Scene 0 is not among the renamed scenes, so naming it as the current one holds for both
    // versions.
    const QJsonObject root{{"current_scene", "Scene 0"}, {"current_program_scene", "Scene 0"},
                           {"groups", QJsonArray()},     {"name", name},
                           {"scene_order", order},       {"sources", sources},
                           {"transition_duration", 300}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// A short write counts as a failure too, so a truncated collection stops the preparation instead
// of being measured.
void Write(const fs::path& file, const QByteArray& bytes) {
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// Everything a measured call needs. The byte count covers the collections as they stand after the
// renames and is only reported.
struct RenamesTree {
    QString scenes;
    ObsRecordPlace place;
    Clock clock;
    std::uintmax_t bytes = 0;
};

// The record made from the collections as first saved; then each saved again with its renames,
// the first collection renamed as OBS Studio 31 renames it (its old file's backup left behind).
std::unique_ptr<RenamesTree> Prepare(const fs::path& work) {
    auto tree = std::make_unique<RenamesTree>();
    const fs::path root = fs::absolute(work / "obs-renames");
    // Leftovers of an earlier run would already hold the renamed collections and spoil the first
    // comparison.
    fs::remove_all(root);
    const fs::path scenes = root / "obs-studio" / "basic" / "scenes";
    fs::create_directories(scenes);
    tree->scenes = QString::fromStdString(scenes.string());
    tree->place = {QString::fromStdString((root / "quorvel").string()), ThisComputerName()};
    for (int c = 0; c < kCollections; ++c) {
        Write(scenes / ("Show_" + std::to_string(c) + ".json"),
              CollectionJson(c, QStringLiteral("Show %1").arg(c), false));
    }
    // This call makes the record from the unrenamed files. Nothing can have been renamed yet, so
    // any result here means the generated data or the comparison is off, and measuring would be
    // pointless.
    if (!UpdateObsRenames(tree->place, tree->scenes, tree->clock).renames.empty()) {
        throw std::runtime_error("renames found in collections just made");
    }
    for (int c = 0; c < kCollections; ++c) {
        const fs::path file = scenes / ("Show_" + std::to_string(c) + ".json");
        // The old file steps aside under an added .bak, as in Show_3.json.bak, before the new
        // version is written.
        fs::rename(file, fs::path(file.string() + ".bak"));
        if (c == 0) {
            // Both the file name and the name inside change here, while the uuids stay those of
            // collection 0. This is the one rename added on top of the sixty.
            Write(scenes / "Late_Show.json", CollectionJson(c, QStringLiteral("Late Show"), true));
        } else {
            Write(file, CollectionJson(c, QStringLiteral("Show %1").arg(c), true));
        }
    }
    for (const auto& entry : fs::directory_iterator(scenes)) {
        // The backups end in .bak, so their extension keeps them out of the sum.
        tree->bytes += entry.path().extension() == ".json" ? entry.file_size() : 0;
    }
    return tree;
}

// Prepared on the first call and shared from then on, so a later call with another folder still
// gets the first tree. If Prepare throws, the pointer stays empty and the next call tries again.
RenamesTree* Tree(const fs::path& work) {
    static std::unique_ptr<RenamesTree> tree;
    if (!tree) {
        tree = Prepare(work);
    }
    return tree.get();
}

void FindRenames(benchmark::State& state, const RenamesTree& tree) {
    // The first start after the renames writes the times they were first seen; later ones read only.
    UpdateObsRenames(tree.place, tree.scenes, tree.clock);
    std::size_t found = 0;
    for (auto _ : state) {
        // Every repetition measures the same files and must find the same renames again.
        const ObsRenamesFound renames = UpdateObsRenames(tree.place, tree.scenes, tree.clock);
        found = renames.renames.size();
        if (!renames.notes.isEmpty() || !renames.recordWritten) {
            state.SkipWithError(renames.notes.join(QStringLiteral(" ")).toStdString().c_str());
        }
    }
    // A fast run that missed renames would be worthless, so a wrong count turns the result into an
    // error.
    if (found != kExpectedRenames) {
        state.SkipWithError(("found " + std::to_string(found) + " renames").c_str());
    }
    state.counters["renames"] = static_cast<double>(found);
    state.counters["collection_bytes"] = static_cast<double>(tree.bytes);
}

} // namespace

// The tree is made here, during registration, so generating the files never enters the measured
// time. An exception from Prepare passes on to the caller.
void RegisterObsRenames(const std::string& base, const fs::path& work, int rounds) {
    RenamesTree* tree = Tree(work);
    // The lambda keeps a plain pointer, valid because the static in Tree owns the object until the
    // program ends. Each repetition runs the loop once, and there are at least three even when
    // fewer rounds are asked for.
    benchmark::RegisterBenchmark((base + "obs_renames/log_off").c_str(),
                                 [tree](benchmark::State& s) { FindRenames(s, *tree); })
        ->Iterations(1)
        ->Repetitions(std::max(rounds, 3))
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
