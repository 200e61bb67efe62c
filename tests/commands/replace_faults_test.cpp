// Replace is all or nothing, run as its command without a window: faults at the first, a middle and
// the last file of a run, links, changes made by other programs meanwhile, permissions and names,
// each judged by the whole folder tree before and after the run.

#include "backups_folder.h"
#include "core/analysis/analysis_command.h"
#include "core/profile_paths.h"
#include "core/replace/replace_command.h"
#include "fake_seams.h"
#include "obs_collection_file.h"
#include "platform/durability.h"
#include "posix_permissions.h"
#include "profile_tree.h"
#include "recording_hooks.h"
#include "user_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kOriginal = R"({ "Actions" : { "0,0" : { "Settings" : { "collection" : "Main" } } } })";

// What a folder tree holds (TreeState): every entry by relative path, links as links, files with
// their bytes.
using Tree = std::map<QString, QByteArray>;
using test_support::kBackupsFolderName;
using test_support::ReadBytes;
using test_support::TreeState;
using test_support::WriteBytes;

// The tree without one subtree.
Tree Without(Tree tree, const QString& prefix) {
    for (auto it = tree.begin(); it != tree.end();) {
        it = it->first.startsWith(prefix) ? tree.erase(it) : std::next(it);
    }
    return tree;
}

// The subtree below a prefix, keyed relative to it.
Tree Below(const Tree& tree, const QString& prefix) {
    Tree below;
    for (const auto& [key, value] : tree) {
        if (key.startsWith(prefix) && key.size() > prefix.size()) {
            below[key.mid(prefix.size())] = value;
        }
    }
    return below;
}

std::string Describe(const Tree& expected, const Tree& actual) {
    QStringList lines;
    for (const auto& [key, value] : expected) {
        const auto found = actual.find(key);
        if (found == actual.end()) {
            lines << "missing: " + key;
        } else if (found->second != value) {
            lines << "differs: " + key + " = " + QString::fromLocal8Bit(found->second.left(80));
        }
    }
    for (const auto& [key, value] : actual) {
        if (!expected.count(key)) {
            lines << "added: " + key;
        }
    }
    return lines.join(QStringLiteral("; ")).toStdString();
}

// The compact form a run writes for kOriginal.
QByteArray Rewritten(const QString& name) {
    return R"({"Actions":{"0,0":{"Settings":{"collection":")" + name.toUtf8() + R"("}}}})";
}

// What a file of profile A holds once "Main" is "Show" in it.
QByteArray ShownIn(const QString& file) {
    return file.endsWith("manifest.json") ? QByteArray(R"({"Name":"A","collection":"Show"})") : Rewritten("Show");
}

// Gives every entry below `root` (links themselves, never what they lead to) to the user nobody.
void GiveToNobody(const QString& root) {
    static uid_t user = ::getpwnam("nobody")->pw_uid;
    static gid_t group = ::getgrnam("nogroup")->gr_gid;
    ::nftw(
        QFile::encodeName(root).constData(),
        [](const char* path, const struct stat*, int, FTW*) { return ::lchown(path, user, group); }, 16, FTW_PHYS);
}

// Profile A with files in several folders, a second profile B and a file outside both, in a tree
// that others may pass through (for the runs as an unprivileged user); the OBS collection "Show"
// exists in the test's own home. Runs as the window runs it after "Analyze" on A and a click on
// "Main": the analysis' file list and button rows, the profile field as typed.
class ReplaceFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = tree_.Path();
        const QString collection = test_support::ObsCollectionFile("Show");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(collection).path()));
        ASSERT_TRUE(WriteBytes(collection, "{}"));
        fake_.clock.now = QDateTime(QDate(2023, 4, 3), QTime(14, 5, 9));
        MakeTree();
    }

    void TearDown() override {
        platform::SetDiskStepObserver(nullptr);
        if (tmpfs_) {
            ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
        }
    }

    void MakeTree() {
        ASSERT_TRUE(QFile::setPermissions(root_, QFileDevice::Permissions(0x7777)));
        tree_.Profile("ProfilesV2/A.sdProfile", R"({"Name":"A","collection":"Main"})",
                      {{"Profiles/P1/a.json", kOriginal},
                       {"Profiles/P1/b.json", kOriginal},
                       {"Profiles/P2/Sub/c.json", kOriginal},
                       {"Profiles/P2/d.json", kOriginal},
                       {"e.json", kOriginal},
                       {"notes.txt", "not JSON"}});
        tree_.Profile("ProfilesV2/B.sdProfile", R"({"Name":"B","collection":"Main"})", {{"x.json", kOriginal}});
        tree_.Write("outside/o.json", kOriginal);
    }

    QString profiles() const { return root_ + "/ProfilesV2"; }
    QString backupBase() const { return root_ + "/" + kBackupsFolderName; }
    QString backup() const { return backupBase() + "/03.04.2023_14.05.09"; }
    QString key(const QString& path) const { return QDir(root_).relativeFilePath(path); }

    // What "Analyze" on profile A below the profile field and a click on "Main" give Replace: the
    // request with the analysis' file list, and the rows of "Main".
    struct Analysed {
        ReplaceRequest request;
        ButtonRows rows;
    };
    static Analysed Analyse(const QString& field) {
        Analysed analysed;
        ReplaceRequest& request = analysed.request;
        request.profileFolder = field;
        const QString manifest = field + "/A.sdProfile/manifest.json";
        request.currentName = QStringLiteral("Main");
        request.profileNames = QStringList{QStringLiteral("A")};
        request.manifestPaths = QStringList{manifest};
        RecordingHooks hooks;
        Analysis analysis;
        AnalysisCommand(hooks).Run(
            {.profiles = {{"A", manifest}}, .kind = NameKind::SceneCollection, .obsCollection = {}}, analysis);
        request.files = analysis.files;
        analysed.rows = analysis.RowsFor({.name = "Main", .filterSource = {}, .streamlabsId = false});
        return analysed;
    }
    Analysed Analyse() const { return Analyse(profiles()); }

    std::optional<ReplaceDone> Replace(const Analysed& analysed, const QString& newName) {
        fake_.dialogs.shown.clear();
        ReplaceRequest request = analysed.request;
        request.newName = newName;
        return ReplaceCommand(fake_.seams).Run(request, analysed.rows);
    }
    QString LastMessage() const { return fake_.dialogs.messages().value(fake_.dialogs.messages().size() - 1); }
    qsizetype Successes() const {
        return fake_.hooks.lines.filter(QRegularExpression("^Replace was successful$")).size();
    }

    // No temporary file of a write or a copy is left anywhere.
    static void ExpectNoTemporaryFiles(const Tree& tree) {
        for (const auto& [relative, bytes] : tree) {
            const QString name = relative.mid(relative.lastIndexOf('/') + 1);
            EXPECT_FALSE(name.startsWith(".qv-") || name.startsWith(".quorvel")) << relative.toStdString();
        }
    }

    // After a run that must have changed nothing: the tree is as before (but for what the test
    // itself did to it meanwhile) and the backup, if one was made, equals the folder before the run.
    void ExpectNothingChanged(const Tree& before, const Tree& expected) const {
        const Tree after = TreeState(root_);
        ExpectNoTemporaryFiles(after);
        const Tree outsideBackups = Without(after, kBackupsFolderName);
        EXPECT_TRUE(outsideBackups == expected) << Describe(expected, outsideBackups);
        if (QFileInfo::exists(backup())) {
            const Tree backedUp = Below(after, kBackupsFolderName + "/03.04.2023_14.05.09/");
            const Tree profileBefore = Below(before, "ProfilesV2/");
            EXPECT_TRUE(backedUp == profileBefore) << Describe(profileBefore, backedUp);
        }
    }

    ProfileTree tree_;
    TestUserHome home_;
    FakeSeams fake_;
    QString root_;
    bool tmpfs_ = false;
};

// A fault either while the files get their new bytes (staged: no file has its new bytes under its
// name yet) or while they take their names (placed: those before it have).
struct RunFault {
    std::string fault;
    std::string position; // first, middle, last
    bool placing = false;
};

void PrintTo(const RunFault& f, std::ostream* out) {
    *out << f.fault << " at the " << f.position << " file, " << (f.placing ? "placing" : "staging");
}

std::vector<RunFault> RunFaults() {
    std::vector<RunFault> faults;
    for (const char* fault : {"changed meanwhile", "removed meanwhile", "made read-only meanwhile", "disk full"}) {
        for (const char* position : {"first", "middle", "last"}) {
            faults.push_back({fault, position, false});
        }
    }
    for (const char* fault :
         {"changed meanwhile", "removed meanwhile", "changed meanwhile, and putting back the first file fails"}) {
        for (const char* position : {"middle", "last"}) {
            faults.push_back({fault, position, true});
        }
    }
    return faults;
}

class FaultDuringRun : public ReplaceFaultTest, public ::testing::WithParamInterface<RunFault> {};

// A fault while the files are rewritten: every file rewritten before it is put back from the
// backup, the message names the file, the reason and the backup, and says what is as it was.
TEST_P(FaultDuringRun, PutsBackWhatWasRewritten) {
    const std::string& fault = GetParam().fault;
    const bool placing = GetParam().placing;
    QString newName = "Show";
    if (fault == "disk full") {
        // A small file system of its own, filled at the moment the file is to be written.
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(root_).constData(), "tmpfs", 0, "size=2m") != 0) {
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root); the injected failures of the other rows "
                            "stand in";
        }
        tmpfs_ = true;
        MakeTree();
        // A name that makes each file outgrow the one block it has, so a full disk refuses it.
        newName = QString(5000, u'x');
    }
    const Analysed analysed = Analyse();
    const QStringList& files = analysed.request.files;
    ASSERT_EQ(files.size(), 6);
    const QString target = GetParam().position == "first"  ? files.front()
                           : GetParam().position == "last" ? files.back()
                                                           : files[files.size() / 2];
    const qsizetype index = files.indexOf(target);
    const Tree before = TreeState(root_);
    Tree expected = before;

    std::function<void()> action = [&] {
        if (fault == "changed meanwhile") {
            EXPECT_TRUE(WriteBytes(target, R"({"collection":"Edited elsewhere"})"));
            expected[key(target)] = R"({"collection":"Edited elsewhere"})";
        } else if (fault == "removed meanwhile") {
            EXPECT_TRUE(QFile::remove(target));
            expected.erase(key(target));
        } else if (fault == "made read-only meanwhile") {
            EXPECT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
        } else if (fault == "disk full") {
            QFile ballast(root_ + "/ballast");
            EXPECT_TRUE(ballast.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'b');
            while (ballast.write(block) == block.size() && ballast.flush()) {
            }
            ballast.close();
            expected[key(root_ + "/ballast")] = ReadBytes(root_ + "/ballast");
        } else {
            EXPECT_TRUE(WriteBytes(target, R"({"collection":"Edited elsewhere"})"));
            expected[key(target)] = R"({"collection":"Edited elsewhere"})";
            EXPECT_TRUE(QFile::setPermissions(files.front(), QFile::ReadOwner));
            expected[key(files.front())] = ShownIn(files.front());
        }
    };
    // Right after the file before it took its name.
    const std::u16string previous = placing ? files[index - 1].toStdU16String() : std::u16string();
    if (placing) {
        platform::SetDiskStepObserver([&](platform::DiskStep step, const std::u16string& path) {
            if (step == platform::DiskStep::rename && path == previous && action) {
                std::exchange(action, nullptr)();
            }
        });
    } else {
        fake_.hooks.afterLine = "Processing " + target;
        fake_.hooks.action = action;
    }

    EXPECT_FALSE(Replace(analysed, newName).has_value());

    platform::SetDiskStepObserver(nullptr);
    ASSERT_TRUE(!fake_.hooks.action && (!placing || !action)) << "the run never reached the file";
    EXPECT_EQ(Successes(), 0);
    const QString message = LastMessage();
    EXPECT_TRUE(message.contains("failed at this file:\r\n" + target)) << message.toStdString();
    EXPECT_TRUE(message.contains(backup())) << message.toStdString();
    if (fault.ends_with("putting back the first file fails")) {
        EXPECT_TRUE(message.contains("1 file is NOT as it was and could not be put back:\r\n" + files.front()))
            << message.toStdString();
    } else {
        // While staging no file has its new bytes under its name yet.
        const qsizetype rewritten = placing ? index : 0;
        EXPECT_TRUE(message.contains("Nothing was changed: ")) << message.toStdString();
        EXPECT_TRUE(message.contains(rewritten == 0 ? QStringLiteral("no file had been rewritten before it")
                                     : rewritten == 1
                                         ? QStringLiteral("1 file rewritten before it was put back as it was")
                                         : QStringLiteral("%1 files rewritten before it were put back").arg(rewritten)))
            << message.toStdString();
    }
    if (fault.starts_with("changed meanwhile")) {
        EXPECT_TRUE(message.contains("was changed by another program")) << message.toStdString();
    }
    if (fault == "removed meanwhile") {
        EXPECT_TRUE(message.contains("was removed by another program")) << message.toStdString();
    }
    ExpectNothingChanged(before, expected);
    // The same run again, once the fault is gone, succeeds.
    if (fault == "made read-only meanwhile") {
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(Replace(Analyse(), "Show").has_value()) << LastMessage().toStdString();
        EXPECT_EQ(Successes(), 1);
        EXPECT_EQ(ReadBytes(target), ShownIn(target));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultDuringRun, ::testing::ValuesIn(RunFaults()),
                         [](const ::testing::TestParamInfo<RunFault>& param) {
                             std::string name = param.param.fault + " at the " + param.param.position + " file " +
                                                (param.param.placing ? "placing" : "staging");
                             std::erase_if(name, [](char c) { return c == ','; });
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// What would let a run write through a link, skip a file or be overwritten afterwards is refused
// with a message that names it, before the backup and before any file changes.
struct Refusal {
    const char* name;
    const char* situation;
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

class RefusedBeforeAnyChange : public ReplaceFaultTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedBeforeAnyChange, NamesWhy) {
    const QString situation = GetParam().situation;
    const QString a = profiles() + "/A.sdProfile/";
    if (situation == "file link") {
        ASSERT_TRUE(QFile::link(root_ + "/outside/o.json", a + "Profiles/P1/linked.json"));
    } else if (situation == "folder link") {
        ASSERT_TRUE(QFile::link(root_ + "/outside", a + "Profiles/Elsewhere"));
    } else if (situation == "backup link") {
        ASSERT_TRUE(WriteBytes(backupBase() + "/01.01.2023_10.00.00/A.sdProfile/e.json", kOriginal));
        ASSERT_TRUE(QFile::link(backupBase() + "/01.01.2023_10.00.00/A.sdProfile", a + "Profiles/Old"));
    } else if (situation == "loop") {
        ASSERT_TRUE(QFile::link(profiles(), a + "Profiles/Loop"));
    } else if (situation == "root link") {
        // The test's own top folder stands for the root: the analysis goes through the link, and must
        // meet only what this test made, not what other programs make and delete meanwhile.
        ASSERT_TRUE(QFile::link(root_, a + "Profiles/Root"));
    } else if (situation == "bad name") {
        const int fd =
            ::open((QFile::encodeName(a) + "Profiles/caf\xE9.json").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, kOriginal.constData(), static_cast<std::size_t>(kOriginal.size())),
                  static_cast<ssize_t>(kOriginal.size()));
        ::close(fd);
    } else if (situation == "no write bit") {
        ASSERT_TRUE(QFile::setPermissions(a + "Profiles/P2/d.json", QFile::ReadOwner | QFile::ReadGroup));
    } else if (situation == "stream deck") {
        // Started while the confirmation was open; then No to quitting it.
        fake_.dialogs.answers = {true, false};
        fake_.dialogs.onConfirm = [this] {
            fake_.app->running = true;
            fake_.dialogs.onConfirm = nullptr;
        };
    }
    const Analysed analysed = Analyse();
    const Tree before = test_support::WithoutIdleLockFiles(TreeState(root_));

    EXPECT_FALSE(Replace(analysed, "Show").has_value());

    const QString shown = LastMessage();
    EXPECT_TRUE(shown.contains(GetParam().message)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Nothing was changed") || shown.contains("nothing was changed")) << shown.toStdString();
    const Tree after = test_support::WithoutIdleLockFiles(TreeState(root_));
    EXPECT_TRUE(after == before) << Describe(before, after);
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

const Refusal kRefusals[] = {
    {"AProfileFileLinksToAFileOutside", "file link", "Profiles/P1/linked.json (a link)"},
    {"AFolderLinkInsideTheProfile", "folder link", "Profiles/Elsewhere (a link)"},
    {"ALinkToTheBackups", "backup link", "Profiles/Old (a link)"},
    {"ALinkLoopToTheProfileFolder", "loop", "Profiles/Loop (a link)"},
    {"ALinkToTheRootFolder", "root link", "Profiles/Root (a link)"},
    {"ANameThatIsNotValidText", "bad name", "(a name that is not valid text on this system)"},
    {"AFileWithoutAWriteBit", "no write bit", "1 file of the profile cannot be written"},
    {"TheStreamDeckApplicationStartedMeanwhile", "stream deck", "The Stream Deck application is still running"},
};

INSTANTIATE_TEST_SUITE_P(Situations, RefusedBeforeAnyChange, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// Files that cannot take the usual way (a new file renamed over the old one) are still rewritten,
// and the backup holds every file as it was.
struct Unusual {
    std::string situation;
    bool unprivileged = false;
};

void PrintTo(const Unusual& u, std::ostream* out) {
    *out << u.situation << (u.unprivileged ? ", as an ordinary user" : ", as root");
}

std::vector<Unusual> UnusualSituations() {
    std::vector<Unusual> situations;
    for (bool unprivileged : {false, true}) {
        for (const char* situation : {"profile folder is a link", "235-byte file name", "hard links",
                                      "read-only folder", "sticky folder of another user"}) {
            situations.push_back({situation, unprivileged});
        }
    }
    return situations;
}

class SucceedsWithoutTheUsualWay : public ReplaceFaultTest, public ::testing::WithParamInterface<Unusual> {};

TEST_P(SucceedsWithoutTheUsualWay, RewritesEveryFile) {
    const std::string& situation = GetParam().situation;
    const bool unprivileged = GetParam().unprivileged;
    const QString a = profiles() + "/A.sdProfile/";
    QString field = profiles();
    QString special;
    if (situation == "profile folder is a link") {
        field = root_ + "/Link";
        ASSERT_TRUE(QFile::link(profiles(), field));
    } else if (situation == "235-byte file name") {
        special = a + "Profiles/P1/" + QString(230, u'n') + ".json";
        ASSERT_TRUE(WriteBytes(special, kOriginal));
    } else if (situation == "hard links") {
        special = a + "Profiles/P2/d.json";
        ASSERT_EQ(::link(QFile::encodeName(special).constData(), QFile::encodeName(a + "twin.json").constData()), 0);
    } else if (situation == "read-only folder") {
        special = a + "Profiles/P1/a.json";
        ASSERT_TRUE(QFile::setPermissions(a + "Profiles/P1", QFileDevice::Permissions(0x5555)));
    } else if (situation == "sticky folder of another user") {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root can make the files of another user that this case needs";
        }
        special = a + "Profiles/P1/a.json";
        ASSERT_EQ(::chmod(QFile::encodeName(a + "Profiles/P1").constData(), 01777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(special).constData(), 0666), 0);
        ASSERT_EQ(::chown(QFile::encodeName(special).constData(), 0, 0), 0);
    }
    // Everything the run writes must be the user's to write, the OBS collections its to read.
    if (unprivileged) {
        GiveToNobody(root_);
        GiveToNobody(home_.Path());
    }
    if (situation == "sticky folder of another user") {
        ASSERT_EQ(::chown(QFile::encodeName(a + "Profiles/P1").constData(), 0, 0), 0);
        ASSERT_EQ(::chown(QFile::encodeName(special).constData(), 0, 0), 0);
    }
    struct stat specialBefore {};
    if (!special.isEmpty()) {
        ASSERT_EQ(::stat(QFile::encodeName(special).constData(), &specialBefore), 0);
    }
    const Analysed analysed = Analyse(field);
    const Tree before = TreeState(root_);

    std::optional<ReplaceDone> done;
    {
        std::optional<test_support::AsNobody> user;
        if (unprivileged) {
            user.emplace();
            if (!user->switched()) {
                GTEST_SKIP() << "cannot act as the user nobody here";
            }
        }
        done = Replace(analysed, "Show");
    }

    ASSERT_TRUE(done.has_value()) << fake_.dialogs.messages().join(" | ").toStdString();
    EXPECT_EQ(Successes(), 1);
    const Tree after = TreeState(root_);
    ExpectNoTemporaryFiles(after);
    EXPECT_TRUE(Below(after, kBackupsFolderName + "/03.04.2023_14.05.09/") == Below(before, "ProfilesV2/"));
    for (const QString& file : analysed.request.files) {
        EXPECT_EQ(ReadBytes(file), ShownIn(file)) << file.toStdString();
    }
    EXPECT_EQ(ReadBytes(profiles() + "/B.sdProfile/x.json"), kOriginal);
    EXPECT_EQ(ReadBytes(root_ + "/outside/o.json"), kOriginal);
    if (!special.isEmpty()) {
        struct stat specialAfter {};
        ASSERT_EQ(::stat(QFile::encodeName(special).constData(), &specialAfter), 0);
        EXPECT_EQ(specialAfter.st_uid, specialBefore.st_uid);
        EXPECT_EQ(specialAfter.st_gid, specialBefore.st_gid);
        EXPECT_EQ(specialAfter.st_mode, specialBefore.st_mode);
    }
    if (situation == "hard links") {
        EXPECT_EQ(ReadBytes(a + "twin.json"), Rewritten("Show"));
        struct stat twin {};
        ASSERT_EQ(::stat(QFile::encodeName(a + "twin.json").constData(), &twin), 0);
        EXPECT_EQ(twin.st_nlink, nlink_t{2});
    }
    if (situation == "profile folder is a link") {
        EXPECT_EQ(fake_.hooks.lines
                      .filter(QRegularExpression("^The profile folder .*/Link is a link; the backup and the "
                                                 "replacement work on .*/ProfilesV2$"))
                      .size(),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, SucceedsWithoutTheUsualWay, ::testing::ValuesIn(UnusualSituations()),
                         [](const ::testing::TestParamInfo<Unusual>& param) {
                             std::string name = param.param.situation +
                                                (param.param.unprivileged ? " as an ordinary user" : " as root");
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
