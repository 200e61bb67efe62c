// The Replace run without the window: the check before anything changes, and the put-back from
// the backup after a failure, judged by the files' bytes.

#include "core/recovery/run_record.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/replace_run.h"
#include "platform/error.h"
#include "profile_tree.h"
#include "recording_hooks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The odd spacing matters: Rewrite changes no value in the document, yet the bytes it writes must
// differ from these for a put-back to be visible.
const QByteArray kOriginal = R"({ "a" : { "collection" : "Main" } })";

using test_support::ReadBytes;
using test_support::WriteBytes;

// A profile folder with three object files and a backup of it, as the run finds them.
class ReplaceRunTest : public ::testing::Test {
protected:
    // Each file goes to the same relative path in the profile and in the backup, which is how a
    // put-back finds its copy. The order of files_ is the order of the run, so index 1 means
    // A/x/b.json both here and in ReplaceRun.
    void SetUp() override {
        profiles_ = tree_.Path("ProfilesV2");
        backup_ = tree_.Path("backup");
        for (const char* name : {"A/a.json", "A/x/b.json", "A/c.json"}) {
            files_ << tree_.Write("ProfilesV2/" + QString(name), kOriginal);
            tree_.Write("backup/" + QString(name), kOriginal);
        }
    }

    // What the rewrite stage does with one file.
    void Rewrite(ReplaceRun& run, qsizetype i) {
        // The loaded document is staged unedited; writing it out again is enough to change the
        // file's bytes.
        json::TJSONDocument& document = run.Document(i);
        platform::StagedWrites writes;
        // The new file version comes either from staging itself or later from PlaceAll's callback.
        // Both ways end in Rewritten, so that the run knows which version is its own when it has
        // to put files back.
        if (const auto written =
                StageObjectFile(run.File(i).path, *json::RequireObject(document), run.Expected(i), writes)) {
            run.Rewritten(i, *written);
        }
        // The callback's index counts staged writes, not files of the run. At most this one file
        // is staged, so i is used instead.
        writes.PlaceAll([&](std::size_t, const platform::FileVersion& version) { run.Rewritten(i, version); });
    }

    ProfileTree tree_;
    QString profiles_;
    QString backup_;
    QStringList files_;
};

TEST_F(ReplaceRunTest, CheckPassesOverInvalidJsonAndStopsAtANonObject) {
    // The broken file sits in the middle, so the check has to go on past it to reach the third.
    ASSERT_TRUE(WriteBytes(files_[1], "not JSON"));
    ReplaceRun run(files_);
    RecordingHooks hooks;
    EXPECT_TRUE(run.LoadAndCheck(hooks).isEmpty());
    EXPECT_TRUE(run.File(0).isJSON);
    EXPECT_FALSE(run.File(1).isJSON);
    EXPECT_TRUE(run.IsLastObject(2));
    EXPECT_GE(hooks.pumps, 1); // paced: at least the first file, not one per file

    // This is valid JSON whose root is an array. Unlike the unreadable file above, it is not
    // passed over but ends the check with an error.
    ASSERT_TRUE(WriteBytes(files_[2], "[1]"));
    ReplaceRun arrayAtTheEnd(files_);
    // Caught by hand rather than with a throw assertion because the error's text is checked too.
    try {
        arrayAtTheEnd.LoadAndCheck(hooks);
        ADD_FAILURE() << "an array root was accepted";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), u"Invalid class typecast");
    }
}

TEST_F(ReplaceRunTest, FailureAtTheFirstFileChangesNothing) {
    ReplaceRun run(files_);
    RecordingHooks hooks;
    run.LoadAndCheck(hooks);
    run.SetBackupFolder(profiles_, backup_);
    // The first argument is the index of the file that failed. With 0 there is no file before it,
    // so there is nothing to put back.
    const QString message = run.PutBackAfterFailure(0, platform::Error(u"Disk full"), "Main", "New", backup_, hooks);
    EXPECT_EQ(message, "Replacing \"Main\" with \"New\" failed at this file:\r\n" + files_[0] +
                           "\r\n\r\nDisk full\r\n\r\nNothing was changed: no file had been rewritten before "
                           "it.\r\n\r\nThe backup made before the run lies in:\r\n" +
                           backup_);
    // No "Put back" line may stand between the failure and the summary.
    EXPECT_EQ(hooks.lines,
              (QStringList{"  Replace failed at " + files_[0] + ": Disk full", "Replace failed; nothing was changed"}));
    for (const QString& file : files_) {
        EXPECT_EQ(ReadBytes(file), kOriginal);
    }
}

TEST_F(ReplaceRunTest, FilesRewrittenBeforeAFailureArePutBackNewestFirst) {
    ReplaceRun run(files_);
    RecordingHooks hooks;
    run.LoadAndCheck(hooks);
    run.SetBackupFolder(profiles_, backup_);
    Rewrite(run, 0);
    Rewrite(run, 1);
    // Without this the test would pass even if Rewrite had left the files alone, since the bytes
    // at the end would match anyway.
    ASSERT_NE(ReadBytes(files_[0]), kOriginal);

    // The error text holds a line break on purpose: the log below must show it as a single space,
    // so that one failure stays one log line.
    const QString message =
        run.PutBackAfterFailure(2, platform::Error(u"Cannot create file\r\n[x]"), "Main", "New", backup_, hooks);
    EXPECT_TRUE(message.contains("Nothing was changed: 2 files rewritten before it were put back as they were."))
        << message.toStdString();
    // Index 2 failed, so files 1 and 0 are put back in that order, the reverse of how they were
    // rewritten.
    EXPECT_EQ(hooks.lines,
              (QStringList{"  Replace failed at " + files_[2] + ": Cannot create file [x]", "  Put back " + files_[1],
                           "  Put back " + files_[0], "Replace failed; nothing was changed"}));
    // The loop includes the third file, which the run never rewrote and must not have touched.
    for (const QString& file : files_) {
        EXPECT_EQ(ReadBytes(file), kOriginal) << file.toStdString();
    }
}

// A file another program changed after the run rewrote it is that program's now: it is not put
// back, and the user is told so, with where its old content lies.
TEST_F(ReplaceRunTest, FileChangedByAnotherProgramIsNotPutBack) {
    ReplaceRun run(files_);
    RecordingHooks hooks;
    run.LoadAndCheck(hooks);
    run.SetBackupFolder(profiles_, backup_);
    Rewrite(run, 0);
    Rewrite(run, 1);
    const QByteArray theirs = R"({"theirs":true})";
    // Another size, so the change shows whatever the clock's resolution.
    ASSERT_TRUE(WriteBytes(files_[0], theirs + "  "));

    // File 1 is handled first and put back, then file 0 is refused because its version is no
    // longer the one Rewritten noted. One refusal does not undo or prevent the other put-back.
    const QString message = run.PutBackAfterFailure(2, platform::Error(u"Disk full"), "Main", "New", backup_, hooks);
    EXPECT_EQ(ReadBytes(files_[0]), theirs + "  ");
    EXPECT_EQ(ReadBytes(files_[1]), kOriginal);
    EXPECT_TRUE(message.contains("1 file is NOT as it was and could not be put back:\r\n" + files_[0] + ": "))
        << message.toStdString();
    // The message must end by limiting the damage to the listed file, after naming the backup
    // folder that holds its old content.
    EXPECT_TRUE(message.endsWith(backup_ + "\r\n\r\nEvery other file of the profile is as it was."));
    // The four lines are the failure, file 1 put back, file 0 refused and the summary. The count
    // is asserted first because the lines below index into the list.
    ASSERT_EQ(hooks.lines.size(), 4);
    EXPECT_TRUE(hooks.lines[2].startsWith("  Could not put back " + files_[0] + ": "));
    EXPECT_EQ(hooks.lines[3], "Replace failed; 1 file is not as it was");
}

} // namespace

namespace {

// The bytes the run's record expects of each file are those its rewrite writes, for the rows the
// user left checked of any kind: a recovery tells the run's own bytes from another program's by them.
TEST(ReplaceRunPlan, ThePlanIsTheRewrite) {
    // The page carries the names in three shapes: collection and scene as separate settings, a
    // sceneCollection with a sceneId that runs both names together ("ShowCam"), and a scene alone.
    // The cases below must find the old name in each of them.
    const QByteArray page =
        R"({"Controllers":[{"Actions":{"0,0":{"Settings":{"collection":"Show","scene":"Cam"},)"
        R"("UUID":"com.elgato.obsstudio.source"},"1,0":{"Settings":{"sceneCollection":"Show","sceneId":"ShowCam"},)"
        R"("UUID":"com.elgato.streamdeck.obs.scene"},"2,0":{"Settings":{"scene":"Cam"},)"
        R"("UUID":"com.elgato.obsstudio.scene"}},"Type":"Keypad"}]})";
    const struct {
        NameKind kind;
        const char* oldName;
        std::vector<int> checked; // pair numbers of the page
    } cases[] = {
        {NameKind::SceneCollection, "Show", {0}},
        {NameKind::SceneCollection, "Show", {1}},
        {NameKind::Scene, "Cam", {0, 2}},
        {NameKind::Scene, "Cam", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameKindWord(c.kind).toStdString() + " " + std::to_string(c.checked.size()));
        // A new tree for each case, because the rewrite would otherwise leave the next case a page
        // without the old name.
        ProfileTree tree;
        const QString file = tree.Write("ProfilesV2/A/page.json", page);
        tree.Write("backup/A/page.json", page);
        ButtonRows rows;
        rows.rows.push_back({});
        rows.rows[0].file = file;
        // Only the checked pairs go into the row, so the plan and the rewrite must both leave the
        // other pairs as they are.
        rows.rows[0].pairs = c.checked;
        ReplaceRun run({file}, {{.kind = c.kind,
                                 .currentName = c.oldName,
                                 .newName = "New",
                                 .obsCollection = "Show",
                                 .obsCollectionFile = {},
                                 .filterSource = {},
                                 .rows = rows}});
        RecordingHooks hooks;
        run.LoadAndCheck(hooks);
        run.SetBackupFolder(tree.Path("ProfilesV2"), tree.Path("backup"));
        // The plan has to come before RetargetPairs edits the loaded document. It must also leave
        // that document as loaded, or the rewrite below would find no old name to change.
        run.PlanAfterBytes(hooks);

        platform::StagedWrites writes;
        // One rename was given, so there is one set of choices; the assertion guards the [0]
        // below.
        ASSERT_EQ(run.Choices(0).size(), 1U);
        // This edits run.Document(0) in place, and the same document is then staged for writing.
        const RetargetResult changed =
            RetargetPairs(run.Document(0), json::RequireObject(run.Document(0)), run.Choices(0)[0], hooks);
        if (const auto written =
                StageObjectFile(file, *json::RequireObject(run.Document(0)), run.Expected(0), writes)) {
            run.Rewritten(0, *written);
        }
        writes.PlaceAll([&](std::size_t, const platform::FileVersion& version) { run.Rewritten(0, version); });

        const QByteArray after = ReadBytes(file);
        // These two lines rule out an empty success: if nothing had been retargeted, an unchanged
        // plan and an unchanged file could still agree.
        EXPECT_GT(changed.Pairs(), 0);
        EXPECT_NE(after, page);
        // Size and hash are compared with the bytes read back from disk, so a difference in
        // formatting between plan and write would show as well as a wrong name.
        EXPECT_EQ(run.File(0).afterSize, after.size());
        EXPECT_EQ(run.File(0).afterHash, BytesHash(after.toStdString()));
    }
}

} // namespace
