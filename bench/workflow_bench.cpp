// The window's workflows on generated profile folders, each beside the plain file work it cannot do
// without (its floor): discovery, analysis and replacement with logging off and on, analysis and
// Replace of all profiles at once with their peak heap (of scene collection names, and of scene names
// in OBS Studio's collection chosen), and Restore against cp -a and sync, run headless through the
// real window and its buttons.
//
// Usage: quorvel_bench_workflows [benchmark flags] WORKDIR [GENERATED...]
// Each GENERATED folder comes from make_profiles.py; it is copied into WORKDIR first and only the
// copy is rewritten, so the generated tree stays as made. A ProfilesV2 folder gets the one-profile
// workflows, a ProfilesV3 folder (--layout v3) the all-profiles ones. The window's configuration folder
// (XDG_CONFIG_HOME) is the copy's "config" folder, where OBS Studio's folder lies when the generator
// made one. Restore makes its own folder and backup in WORKDIR (QUORVEL_BENCH_RESTORE_FILES files, 0 for
// none); without GENERATED folders it runs alone.

#include "core/name_kinds.h"
#include "heap_meter.h"
#include "obs_renames_bench.h"
#include "test_dialogs.h"
#include "ui/buttons_view.h"
#include "ui/form1.h"
#include "ui/profile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Tree {
    int files = 0;                   // JSON files of the analysed profile, or of all profiles
    bool allProfiles = false;        // a ProfilesV3 folder, analysed and rewritten all at once
    fs::path root;                   // the working copy's folder; backups appear here
    fs::path profiles;               // its ProfilesV2 or ProfilesV3 folder
    fs::path manifest;               // the analysed profile's manifest.json (the first one for all profiles)
    QString collection;              // a scene collection name its files use (in every profile for all)
    bool renamed = false;            // the replacement rounds have left the collection renamed
    QString scene;                   // a scene of that collection in every profile (all profiles only)
    bool sceneRenamed = false;       // the replacement rounds have left the scene renamed
    fs::path configHome;             // the user's configuration folder, for OBS Studio's folder
    std::vector<fs::path> json;      // the JSON files analysed and rewritten
    std::vector<fs::path> manifests; // the manifests discovery reads
    std::uintmax_t largestJson = 0;  // bytes of the largest of them
};

// The analysis walks five levels with the profile's folder as the first: its "*.json" files down to
// four folder levels below it. Over the profiles folder, every profile's folder is one level deeper.
constexpr int kProfileDepth = 5;
constexpr int kAllProfilesDepth = kProfileDepth + 1;

// ---- Floors: the least file work each workflow must do, with the plainest POSIX calls.

std::size_t ReadAll(const fs::path& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::size_t total = 0;
    for (;;) {
        if (buffer.size() < total + 65536) {
            buffer.resize(total + 65536);
        }
        const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (n <= 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return total;
}

// Lists the folder as the workflow does (a depth-limited walk for files ending in ".json", or only for
// manifests) and reads every file found once.
std::size_t ListAndRead(const fs::path& folder, int maxDepth, bool manifestsOnly) {
    std::vector<char> buffer;
    std::size_t bytes = 0;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it.depth() + 2 > maxDepth) {
            it.disable_recursion_pending();
        }
        if (it->is_regular_file() && it->path().extension() == ".json" &&
            (!manifestsOnly || it->path().filename() == "manifest.json")) {
            bytes += ReadAll(it->path(), buffer);
        }
    }
    return bytes;
}

// Replaces a file's bytes the safe way: a new file beside it, optionally flushed to disk, renamed over it.
void ReplaceFile(const fs::path& path, const char* data, std::size_t size, bool flush) {
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const bool ok = ::write(fd, data, size) == static_cast<ssize_t>(size) && (!flush || ::fsync(fd) == 0);
    ::close(fd);
    if (ok) {
        ::rename(temp.c_str(), path.c_str());
    }
}

void Rewrite(const std::vector<fs::path>& files, bool flush) {
    std::vector<char> buffer;
    for (const auto& file : files) {
        ReplaceFile(file, buffer.data(), ReadAll(file, buffer), flush);
    }
}

// ---- The window, driven as a user drives it.

QApplication* app = nullptr;

// The name of `kind` that the rounds rename and rename back: as generated, and renamed.
std::array<QString, 2> RoundNames(const Tree& tree, NameKind kind) {
    const QString& name = kind == NameKind::SceneCollection ? tree.collection : tree.scene;
    return {name, name + " (renamed)"};
}

// The name of `kind` as the rounds so far have left it.
QString NameNow(const Tree& tree, NameKind kind) {
    return RoundNames(tree, kind)[kind == NameKind::SceneCollection ? tree.renamed : tree.sceneRenamed];
}

struct Window {
    TestDialogs* dialogs;
    std::unique_ptr<TForm1> form;

    explicit Window(const Tree& tree) {
        // The window finds OBS Studio's collections in the configuration folder the copy brought,
        // never in the user's own.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(tree.configHome.string()));
        auto scripted = std::make_unique<TestDialogs>();
        dialogs = scripted.get();
        form = std::make_unique<TForm1>(std::move(scripted));
        form->Edit1->setText(QString::fromStdString(tree.profiles.string()));
        form->CheckBox2->setChecked(false);
        form->CheckBox1->setChecked(false);
        form->show();
        QApplication::processEvents();
    }

    // Selects the analysed profile in the list that the last discovery filled.
    bool SelectProfile(const Tree& tree) {
        const QString manifest = QString::fromStdString(tree.manifest.string());
        for (int i = 0; i < form->ComboBoxProfiles_new->Count(); ++i) {
            if (form->ComboBoxProfiles_new->Entry(i).Detail == manifest) {
                form->ComboBoxProfiles_new->SetItemIndex(i);
                return true;
            }
        }
        return false;
    }

    // Chooses the kind of name and, for scenes, sources and filters, OBS Studio's collection they are
    // named in, as a user picks them in the two lists; whether both lists show the choice.
    bool ChooseKind(NameKind kind, const QString& obsCollection) {
        form->KindChoice->ComboBoxNameKind->setCurrentText(NameKindTitle(kind));
        if (kind != NameKind::SceneCollection) {
            form->KindChoice->ComboBoxObsCollection->setCurrentText(obsCollection);
        }
        return Chosen(kind, obsCollection);
    }

    bool Chosen(NameKind kind, const QString& obsCollection) const {
        return form->KindChoice->ComboBoxNameKind->currentText() == NameKindTitle(kind) &&
               (kind == NameKind::SceneCollection ||
                form->KindChoice->ComboBoxObsCollection->currentText() == obsCollection);
    }

    bool Listed(const QString& name) const {
        return !form->ListBoxSceneCollections->findItems(name, Qt::MatchExactly).isEmpty();
    }

    // The profiles that have buttons holding `name`, in the last analysis, as the button list counts them.
    int ProfilesHolding(const QString& name) {
        form->CurrentSceneCollection->setText(name);
        return form->ListViewButtons->CheckedRows().profiles;
    }

    // Forgets the log lines and questions of earlier rounds, so every round starts from the same window.
    void Reset() {
        form->Logmemo->clear();
        dialogs->shown.clear();
    }

    // Messages shown that a run without faults never shows (errors reach the user this way).
    QString Unexpected() const {
        for (const auto& shown : dialogs->shown) {
            // A Replace that succeeds says so, naming its backup; that is the end of a run, not a fault.
            const bool replaceDone = shown.text.contains("\" was replaced with \"") &&
                                     shown.text.contains("The backup made before the run lies in");
            if (shown.kind == TestDialogs::Shown::Message && !shown.text.startsWith("Please note") && !replaceDone) {
                return shown.text;
            }
        }
        return {};
    }
};

void Fail(benchmark::State& state, const QString& why) {
    state.SkipWithError(why.toStdString().c_str());
}

void Discovery(benchmark::State& state, const Tree& tree, bool logging) {
    Window window(tree);
    window.form->CheckBox2->setChecked(logging);
    for (auto _ : state) {
        state.PauseTiming();
        window.Reset();
        state.ResumeTiming();
        window.form->Refresh->click();
    }
    if (window.form->ComboBoxProfiles_new->Count() != static_cast<int>(tree.manifests.size())) {
        Fail(state, QString("discovery listed %1 profiles").arg(window.form->ComboBoxProfiles_new->Count()));
    } else if (!window.Unexpected().isEmpty()) {
        Fail(state, window.Unexpected());
    }
    state.counters["files"] = static_cast<double>(tree.manifests.size());
}

void Analysis(benchmark::State& state, const Tree& tree, bool logging) {
    Window window(tree);
    window.form->Refresh->click();
    if (!window.SelectProfile(tree)) {
        return Fail(state, "the analysed profile was not discovered");
    }
    window.form->CheckBox2->setChecked(logging);
    for (auto _ : state) {
        state.PauseTiming();
        window.Reset();
        state.ResumeTiming();
        window.form->Button4->click();
    }
    if (window.form->ListBox2->count() != tree.files) {
        Fail(state, QString("analysis listed %1 files").arg(window.form->ListBox2->count()));
    } else if (window.form->ListBoxSceneCollections->findItems(tree.collection, Qt::MatchExactly).isEmpty()) {
        Fail(state, "analysis did not find the scene collection");
    } else if (!window.Unexpected().isEmpty()) {
        Fail(state, window.Unexpected());
    }
    state.counters["files"] = tree.files;
    state.counters["log_lines"] = window.form->Logmemo->blockCount();
}

// Each round renames the collection and the next one renames it back, so every round changes the
// same pairs; the backup folders are removed between rounds, outside the measured time.
void Replacement(benchmark::State& state, Tree& tree, bool logging) {
    Window window(tree);
    window.form->Refresh->click();
    if (!window.SelectProfile(tree)) {
        return Fail(state, "the analysed profile was not discovered");
    }
    window.form->Button4->click();
    window.form->CheckBox2->setChecked(logging);
    const QString names[2] = {tree.collection, tree.collection + " (renamed)"};
    const fs::path backups = tree.root / "Profile backups by Quorvel";
    bool backedUp = true;
    for (auto _ : state) {
        state.PauseTiming();
        window.Reset();
        fs::remove_all(backups);
        window.form->CurrentSceneCollection->setText(names[tree.renamed]);
        window.form->NewSceneCollection->setText(names[!tree.renamed]);
        tree.renamed = !tree.renamed;
        state.ResumeTiming();
        window.form->Button1->click();
        state.PauseTiming();
        backedUp = backedUp && fs::exists(backups) && !fs::is_empty(backups);
        state.ResumeTiming();
    }
    // Every round must have backed the tree up and renamed the collection in every file.
    const QString unexpected = window.Unexpected();
    window.form->CheckBox2->setChecked(false);
    window.SelectProfile(tree);
    window.form->Button4->click();
    const auto found = [&](const QString& name) {
        return !window.form->ListBoxSceneCollections->findItems(name, Qt::MatchExactly).isEmpty();
    };
    if (!unexpected.isEmpty()) {
        Fail(state, unexpected);
    } else if (!backedUp) {
        Fail(state, "no backup was made");
    } else if (!found(names[tree.renamed]) || found(names[!tree.renamed])) {
        Fail(state, "the collection was not renamed in every file");
    }
    fs::remove_all(backups);
    state.counters["files"] = tree.files;
}

// ---- All profiles: every profile of a ProfilesV3 folder analysed and rewritten at once.

// Analyses every profile, as a user does with "All profiles" ticked, for names of `kind`. The rounds'
// peak heap is counted above the window as the round found it, the last analysis's lists included; the
// first analysis in the fresh window, outside the rounds, is counted apart, since it finds the lists empty.
void AllProfilesAnalysis(benchmark::State& state, const Tree& tree, NameKind kind) {
    Window window(tree);
    window.form->Refresh->click();
    window.SelectProfile(tree);
    if (!window.ChooseKind(kind, tree.collection)) {
        return Fail(state, "the kind of name or OBS Studio's collection could not be chosen");
    }
    window.form->CheckBoxAllProfiles->setChecked(true);
    bench::heap_meter::Start();
    window.form->Button4->click();
    const std::size_t firstPeak = bench::heap_meter::Stop();
    std::size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.Reset();
        bench::heap_meter::Start();
        state.ResumeTiming();
        window.form->Button4->click();
        state.PauseTiming();
        peak = std::max(peak, bench::heap_meter::Stop());
        state.ResumeTiming();
    }
    const QString name = NameNow(tree, kind);
    const QString word = NameKindWord(kind);
    const QString unexpected = window.Unexpected();
    if (window.form->ListBox2->count() != tree.files) {
        Fail(state, QString("analysis of all profiles listed %1 files").arg(window.form->ListBox2->count()));
    } else if (!window.Listed(name)) {
        Fail(state, QString("analysis of all profiles did not find the %1 \"%2\"").arg(word, name));
    } else if (const int holding = window.ProfilesHolding(name); holding != static_cast<int>(tree.manifests.size())) {
        Fail(state, QString("analysis found the %1 \"%2\" in %3 profiles").arg(word, name).arg(holding));
    } else if (!unexpected.isEmpty()) {
        Fail(state, unexpected);
    }
    state.counters["files"] = tree.files;
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["first_peak_heap_bytes"] = static_cast<double>(firstPeak);
    state.counters["largest_file_bytes"] = static_cast<double>(tree.largestJson);
}

// As Replacement, with "All profiles" ticked: each round analyses all profiles first, outside the
// measured time, renames the name of `kind` in every profile, and the next round renames it back.
void AllProfilesReplace(benchmark::State& state, Tree& tree, NameKind kind) {
    Window window(tree);
    window.form->Refresh->click();
    window.SelectProfile(tree);
    if (!window.ChooseKind(kind, tree.collection)) {
        return Fail(state, "the kind of name or OBS Studio's collection could not be chosen");
    }
    const std::array<QString, 2> names = RoundNames(tree, kind);
    bool& renamed = kind == NameKind::SceneCollection ? tree.renamed : tree.sceneRenamed;
    const fs::path backups = tree.root / "Profile backups by Quorvel";
    bool backedUp = true;
    int listed = tree.files;
    std::size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.Reset();
        fs::remove_all(backups);
        window.form->CheckBoxAllProfiles->setChecked(true);
        window.form->Button4->click();
        listed = std::min(listed, window.form->ListBox2->count());
        window.form->CurrentSceneCollection->setText(names[renamed]);
        window.form->NewSceneCollection->setText(names[!renamed]);
        renamed = !renamed;
        bench::heap_meter::Start();
        state.ResumeTiming();
        window.form->Button1->click();
        state.PauseTiming();
        peak = std::max(peak, bench::heap_meter::Stop());
        backedUp = backedUp && fs::exists(backups) && !fs::is_empty(backups);
        state.ResumeTiming();
    }
    // Every round must have backed the folder up and renamed the name in every profile, with the
    // kind and the collection still chosen.
    const QString unexpected = window.Unexpected();
    const bool stillChosen = window.Chosen(kind, tree.collection);
    window.form->CheckBoxAllProfiles->setChecked(true);
    window.form->Button4->click();
    const QString word = NameKindWord(kind);
    if (!unexpected.isEmpty()) {
        Fail(state, unexpected);
    } else if (listed != tree.files) {
        Fail(state, QString("analysis of all profiles listed %1 files").arg(listed));
    } else if (!backedUp) {
        Fail(state, "no backup was made");
    } else if (!stillChosen) {
        Fail(state, "Replace left another kind of name or OBS Studio's collection chosen");
    } else if (!window.Listed(names[renamed]) || window.Listed(names[!renamed])) {
        Fail(state, QString("the %1 was not renamed in every file").arg(word));
    } else if (const int holding = window.ProfilesHolding(names[renamed]);
               holding != static_cast<int>(tree.manifests.size())) {
        Fail(state, QString("the %1 \"%2\" is in %3 profiles after Replace").arg(word, names[renamed]).arg(holding));
    }
    fs::remove_all(backups);
    state.counters["files"] = tree.files;
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["largest_file_bytes"] = static_cast<double>(tree.largestJson);
}

// ---- Restore: a profile folder where every file differs from the backup restored.

struct RestoreTree {
    fs::path root;     // holds ProfilesV2 and its backups folder
    fs::path profiles; // the folder restored
    fs::path backup;   // the backup restored from, made by hand
    int files = 0;
    std::size_t bytes = 0;
};

// JSON files of about `size` bytes, all alike but for `mark`, so that every file differs between the
// two versions while their sizes stay equal.
std::string FileBytes(int index, std::size_t size, char mark) {
    std::string text = R"({"Name":"Page )";
    text += std::to_string(index);
    text += R"(","collection":")";
    text.push_back(mark);
    text += R"(","pad":")";
    text.append(size > text.size() + 3 ? size - text.size() - 3 : 0, 'p');
    text += R"("})";
    return text;
}

void WriteVersion(const fs::path& folder, int files, std::size_t size, char mark) {
    for (int i = 0; i < files; ++i) {
        std::string page = "P";
        page += std::to_string(i / 100);
        const fs::path file = folder / "A.sdProfile" / "Profiles" / page / (std::to_string(i) + ".json");
        fs::create_directories(file.parent_path());
        const std::string bytes = i == 0 ? std::string(R"({"Name":"Alpha"})") : FileBytes(i, size, mark);
        ReplaceFile(file, bytes.data(), bytes.size(), false);
    }
    const std::string manifest = R"({"Name":"Alpha"})";
    ReplaceFile(folder / "A.sdProfile" / "manifest.json", manifest.data(), manifest.size(), false);
}

RestoreTree PrepareRestore(const fs::path& work, int files, std::size_t size) {
    RestoreTree tree;
    tree.root = fs::absolute(work / ("restore-" + std::to_string(files)));
    fs::remove_all(tree.root);
    tree.profiles = tree.root / "ProfilesV2";
    tree.backup = tree.root / "Profile backups by Quorvel" / "01.01.2024_10.00.00";
    WriteVersion(tree.profiles, files, size, 'N');
    WriteVersion(tree.backup, files, size, 'O');
    tree.files = files + 1;
    for (const auto& entry : fs::recursive_directory_iterator(tree.backup)) {
        if (entry.is_regular_file()) {
            tree.bytes += entry.file_size();
        }
    }
    ::sync();
    return tree;
}

// Between rounds the folder gets its own version back and the backups the rounds made go.
void ResetRestore(const RestoreTree& tree, int files, std::size_t size) {
    for (const auto& entry : fs::directory_iterator(tree.root / "Profile backups by Quorvel")) {
        if (entry.path() != tree.backup) {
            fs::remove_all(entry.path());
        }
    }
    WriteVersion(tree.profiles, files, size, 'N');
    ::sync();
}

// Whether every file below `a` is also below `b` with the same bytes, and the other way round.
bool SameFiles(const fs::path& a, const fs::path& b) {
    std::size_t count = 0;
    std::vector<char> left;
    std::vector<char> right;
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++count;
        const fs::path other = b / fs::relative(entry.path(), a);
        const std::size_t size = ReadAll(entry.path(), left);
        if (!fs::is_regular_file(other) || ReadAll(other, right) != size ||
            !std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(size), right.begin())) {
            return false;
        }
    }
    std::size_t counted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(b)) {
        counted += entry.is_regular_file() ? 1 : 0;
    }
    return count == counted;
}

void Restore(benchmark::State& state, const RestoreTree& tree, int files, std::size_t size) {
    auto scripted = std::make_unique<TestDialogs>();
    TestDialogs* dialogs = scripted.get();
    TForm1 form(std::move(scripted));
    form.Edit1->setText(QString::fromStdString(tree.profiles.string()));
    form.CheckBox2->setChecked(false);
    form.CheckBox1->setChecked(false);
    form.show();
    QApplication::processEvents();
    std::size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetRestore(tree, files, size);
        dialogs->shown.clear();
        dialogs->pickedBackups = {0};
        bench::heap_meter::Start();
        state.ResumeTiming();
        form.ButtonRestore->click();
        state.PauseTiming();
        peak = std::max(peak, bench::heap_meter::Stop());
        state.ResumeTiming();
    }
    // The last round must have made the folder the backup, byte for byte, and said so.
    const QStringList messages = dialogs->messages();
    if (messages.isEmpty() || !messages.back().contains("now holds what the backup")) {
        Fail(state, messages.isEmpty() ? QString("no message") : messages.back());
    } else if (!SameFiles(tree.profiles, tree.backup)) {
        Fail(state, "the folder does not hold what the backup holds");
    }
    state.counters["files"] = tree.files;
    state.counters["tree_MB"] = static_cast<double>(tree.bytes) / (1 << 20);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1 << 20);
}

// The floor: the backup copied over the folder by cp -a, then sync.
void RestoreFloor(benchmark::State& state, const RestoreTree& tree, int files, std::size_t size) {
    const std::string command = "cp -a '" + tree.backup.string() + "/.' '" + tree.profiles.string() + "' && sync";
    for (auto _ : state) {
        state.PauseTiming();
        ResetRestore(tree, files, size);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp -a failed");
        }
    }
    if (!SameFiles(tree.profiles, tree.backup)) {
        Fail(state, "cp -a did not make the folder the backup");
    }
    state.counters["files"] = tree.files;
}

void DiscoveryFloor(benchmark::State& state, const Tree& tree) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ListAndRead(tree.profiles, 2, true));
    }
}

void ReadFloor(benchmark::State& state, const Tree& tree) {
    const fs::path& folder = tree.allProfiles ? tree.profiles : tree.manifest.parent_path();
    const int depth = tree.allProfiles ? kAllProfilesDepth : kProfileDepth;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ListAndRead(folder, depth, false));
    }
}

void CopyFloor(benchmark::State& state, const Tree& tree) {
    const fs::path target = tree.root / "floor copy";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        fs::copy(tree.profiles, target, fs::copy_options::recursive);
    }
    fs::remove_all(target);
}

void RewriteFloor(benchmark::State& state, const Tree& tree, bool flush) {
    for (auto _ : state) {
        Rewrite(tree.json, flush);
    }
}

Tree Prepare(const fs::path& work, const fs::path& generated) {
    QFile infoFile(QString::fromStdString((generated / "bench.json").string()));
    if (!infoFile.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("no bench.json in " + generated.string());
    }
    const QJsonObject info = QJsonDocument::fromJson(infoFile.readAll()).object();

    Tree tree;
    tree.files = info["files"].toInt();
    tree.allProfiles = info["layout"].toString() == "v3";
    tree.root = fs::absolute(work / ((tree.allProfiles ? "v3-" : "") + std::to_string(tree.files)));
    tree.collection = info["collection"].toString();
    tree.scene = info["scene"].toString();
    fs::remove_all(tree.root);
    fs::create_directories(tree.root);
    tree.configHome = tree.root / "config";
    if (info.contains("config_home")) {
        fs::copy(generated / info["config_home"].toString().toStdString(), tree.configHome,
                 fs::copy_options::recursive);
    }
    fs::create_directories(tree.configHome);
    tree.profiles = tree.root / info["profiles"].toString().toStdString();
    fs::copy(generated / info["profiles"].toString().toStdString(), tree.profiles, fs::copy_options::recursive);

    for (const auto& entry : fs::directory_iterator(tree.profiles)) {
        if (fs::is_regular_file(entry.path() / "manifest.json")) {
            tree.manifests.push_back(entry.path() / "manifest.json");
        }
    }
    std::sort(tree.manifests.begin(), tree.manifests.end());
    if (tree.allProfiles) {
        if (tree.manifests.empty()) {
            throw std::runtime_error("the generated folder holds no profile");
        }
        tree.manifest = tree.manifests.front();
    } else {
        tree.manifest = tree.root / info["analysed_manifest"].toString().toStdString();
    }
    // The files the analysis lists: down to the same depth as ListAndRead.
    const fs::path walked = tree.allProfiles ? tree.profiles : tree.manifest.parent_path();
    const int depth = tree.allProfiles ? kAllProfilesDepth : kProfileDepth;
    for (auto it = fs::recursive_directory_iterator(walked); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it.depth() + 2 > depth) {
            it.disable_recursion_pending();
        }
        if (it->is_regular_file() && it->path().extension() == ".json") {
            tree.json.push_back(it->path());
            tree.largestJson = std::max(tree.largestJson, it->file_size());
        }
    }
    if (static_cast<int>(tree.json.size()) != tree.files) {
        throw std::runtime_error("the generated folder does not hold the files bench.json names");
    }
    return tree;
}

void Register(Tree& tree, int rounds) {
    const std::string base = "workflow/" + std::to_string(tree.files) + "/";
    // The floors are cheap and the first round after the copy may still meet a busy disk: at least three.
    auto add = [&](const std::string& name, auto&& run) {
        const bool floor = name.ends_with("floor") || name.ends_with("floor_flushed");
        // CPU time of the whole process: the analysis reads on a thread of its own.
        benchmark::RegisterBenchmark((base + name).c_str(), run)
            ->Iterations(1)
            ->Repetitions(floor ? std::max(rounds, 3) : rounds)
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("discovery/floor", [&tree](benchmark::State& s) { DiscoveryFloor(s, tree); });
    add("discovery/log_off", [&tree](benchmark::State& s) { Discovery(s, tree, false); });
    add("discovery/log_on", [&tree](benchmark::State& s) { Discovery(s, tree, true); });
    add("analysis/floor", [&tree](benchmark::State& s) { ReadFloor(s, tree); });
    add("analysis/log_off", [&tree](benchmark::State& s) { Analysis(s, tree, false); });
    add("analysis/log_on", [&tree](benchmark::State& s) { Analysis(s, tree, true); });
    add("backup/floor", [&tree](benchmark::State& s) { CopyFloor(s, tree); });
    add("rewrite/floor", [&tree](benchmark::State& s) { RewriteFloor(s, tree, false); });
    add("rewrite/floor_flushed", [&tree](benchmark::State& s) { RewriteFloor(s, tree, true); });
    add("replacement/log_off", [&tree](benchmark::State& s) { Replacement(s, tree, false); });
    add("replacement/log_on", [&tree](benchmark::State& s) { Replacement(s, tree, true); });
}

// Each workflow beside its floor: analysis beside reading every JSON file, Replace beside copying the
// folder (the backup) and safely rewriting every JSON file; the rewrite without flushes for reference.
// Scene names are analysed and replaced in the shared collection as OBS Studio's collection chosen;
// their Replace runs before the collection's, which its odd number of rounds leaves renamed.
void RegisterAllProfiles(Tree& tree, int rounds) {
    const std::string base = "all_profiles/" + std::to_string(tree.files) + "/";
    auto add = [&](const std::string& name, auto&& run) {
        const bool floor = name.ends_with("floor") || name.ends_with("floor_flushed");
        // CPU time of the whole process: the analysis reads and lists on threads of its own.
        benchmark::RegisterBenchmark((base + name).c_str(), run)
            ->Iterations(1)
            ->Repetitions(floor ? std::max(rounds, 3) : rounds)
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("analysis/floor", [&tree](benchmark::State& s) { ReadFloor(s, tree); });
    add("analysis/log_off", [&tree](benchmark::State& s) { AllProfilesAnalysis(s, tree, NameKind::SceneCollection); });
    add("analysis_scene/log_off", [&tree](benchmark::State& s) { AllProfilesAnalysis(s, tree, NameKind::Scene); });
    add("backup/floor", [&tree](benchmark::State& s) { CopyFloor(s, tree); });
    add("rewrite/floor", [&tree](benchmark::State& s) { RewriteFloor(s, tree, false); });
    add("rewrite/floor_flushed", [&tree](benchmark::State& s) { RewriteFloor(s, tree, true); });
    add("replace_scene/log_off", [&tree](benchmark::State& s) { AllProfilesReplace(s, tree, NameKind::Scene); });
    add("replace/log_off", [&tree](benchmark::State& s) { AllProfilesReplace(s, tree, NameKind::SceneCollection); });
    // What the window finds renamed in OBS Studio at the same start, beside the analysis's floor.
    bench::RegisterObsRenames(base, tree.root.parent_path(), rounds);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] WORKDIR [GENERATED...]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app = &application;

    std::vector<std::unique_ptr<Tree>> trees;
    try {
        for (int i = 2; i < argc; ++i) {
            trees.push_back(std::make_unique<Tree>(Prepare(argv[1], argv[i])));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Rounds per workflow: QUORVEL_BENCH_ROUNDS, else fewer for the large folders.
    const int rounds = qEnvironmentVariableIntValue("QUORVEL_BENCH_ROUNDS");
    for (const auto& tree : trees) {
        if (tree->allProfiles) {
            RegisterAllProfiles(*tree, rounds > 0 ? rounds : 3);
        } else {
            Register(*tree, rounds > 0 ? rounds : tree->files >= 5000 ? 1 : 3);
        }
    }
    // Restore of QUORVEL_BENCH_RESTORE_FILES differing files of about 27 KB (3,000: about 82 MB).
    const int restoreFiles = qEnvironmentVariableIsSet("QUORVEL_BENCH_RESTORE_FILES")
                                 ? qEnvironmentVariableIntValue("QUORVEL_BENCH_RESTORE_FILES")
                                 : 3000;
    constexpr std::size_t kRestoreFileSize = 28600;
    std::unique_ptr<RestoreTree> restoreTree;
    if (restoreFiles > 0) {
        restoreTree = std::make_unique<RestoreTree>(PrepareRestore(argv[1], restoreFiles, kRestoreFileSize));
        const std::string base = "restore/" + std::to_string(restoreFiles) + "/";
        const RestoreTree& tree = *restoreTree;
        for (const auto& run : {std::pair{"floor_cp_sync", true}, std::pair{"log_off", false}}) {
            // Not a structured binding: clang before 16, which clang-tidy runs on, cannot capture one.
            const bool floor = run.second;
            benchmark::RegisterBenchmark((base + run.first).c_str(),
                                         [&tree, restoreFiles, floor](benchmark::State& s) {
                                             floor ? RestoreFloor(s, tree, restoreFiles, kRestoreFileSize)
                                                   : Restore(s, tree, restoreFiles, kRestoreFileSize);
                                         })
                ->Iterations(1)
                ->Repetitions(rounds > 0 ? rounds : 3)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }

    // Logged lines also go to the debugger stream, stderr here: keep them out of the report.
    const int savedStderr = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    benchmark::RunSpecifiedBenchmarks();
    ::dup2(savedStderr, 2);
    benchmark::Shutdown();
    for (const auto& tree : trees) {
        fs::remove_all(tree->root);
    }
    if (restoreTree) {
        fs::remove_all(restoreTree->root);
    }
    return 0;
}
