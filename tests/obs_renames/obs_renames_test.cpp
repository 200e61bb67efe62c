// The renames made in OBS Studio, found in scene collection folders that the tests write as OBS
// Studio 29.1 to 31.1 and later write them, against Quorvel's record in a folder of the test's own.

#include "core/obs_collection_contents.h"
#include "core/obs_renames/obs_name_record.h"
#include "core/obs_renames/obs_renames.h"
#include "core/obs_scene_collections.h"
#include "fixed_clock.h"
#include "obs_files.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace obs_files;

// "scene Intro -> Opening in Show", "filter Gate -> Noise Gate on Mic in Show", one a line.
std::string Described(const std::vector<ObsRename>& renames) {
    std::string lines;
    for (const ObsRename& rename : renames) {
        QString line = ObsItemKindWord(rename.kind) + " " + rename.oldName + " -> " + rename.newName;
        if (rename.kind == ObsItemKind::Filter) {
            line += " on " + rename.filterSource;
        }
        lines += (line + " in " + rename.collection + "\n").toStdString();
    }
    return lines;
}

std::string Lines(const QStringList& lines) {
    return lines.join('\n').toStdString();
}

class ObsRenames : public ::testing::Test {
protected:
    ObsRecordPlace Place() const { return {QString::fromStdU16String(quorvel_.text()), "studio-pc"}; }
    QString RecordFile() const { return ObsNameRecordFile(Place().folder); }

    ObsRenamesFound Update() { return UpdateObsRenames(Place(), obs.Scenes(), clock); }
    ObsRenamesFound Settle(const std::vector<ObsRename>& settled) {
        return SettleObsRenames(Place(), obs.Scenes(), settled, clock);
    }
    // An update that must find nothing wrong; gives its renames.
    std::string Renames() {
        const ObsRenamesFound found = Update();
        EXPECT_EQ(Lines(found.notes), "");
        EXPECT_TRUE(found.recordWritten);
        return Described(found.renames);
    }
    void Later(int minutes) { clock.now = clock.now.addSecs(60 * minutes); }

    ObsFolder obs;
    FixedClock clock;

private:
    test_support::TempFolder quorvel_;
};

TEST_F(ObsRenames, TheBackupStandsInUntilTheRecordIsThereAndRenamesStayListed) {
    Collection show = Show();
    obs.Save("Show.json", show);
    // OBS Studio saves a rename of an input at once: its backup holds the name before.
    show.Rename(Uuid(4), "Webcam");
    obs.Save("Show.json", show);
    const QDateTime first = clock.now;

    ObsRenamesFound found = Update();
    EXPECT_EQ(Described(found.renames), "source Camera -> Webcam in Show\n");
    ASSERT_EQ(found.renames.size(), 1u);
    EXPECT_EQ(found.renames[0].firstSeen, first);
    EXPECT_EQ(found.renames[0].uuid, Uuid(4));
    EXPECT_TRUE(found.recordWritten);
    EXPECT_TRUE(QFile::exists(RecordFile()));

    // Two saves later the backup no longer knows "Camera"; the record does.
    Later(10);
    show.Rename(Uuid(1), "Opening");
    obs.Save("Show.json", show);
    obs.Save("Show.json", show);
    found = Update();
    EXPECT_EQ(Described(found.renames), "scene Intro -> Opening in Show\nsource Camera -> Webcam in Show\n");
    ASSERT_EQ(found.renames.size(), 2u);
    EXPECT_EQ(found.renames[0].firstSeen, clock.now);
    EXPECT_EQ(found.renames[1].firstSeen, first);

    // Another start finds the same, since nothing settled them, and leaves the record as it was.
    const QByteArray record = test_support::ReadBytes(RecordFile());
    Later(60 * 24);
    found = Update();
    EXPECT_EQ(Described(found.renames), "scene Intro -> Opening in Show\nsource Camera -> Webcam in Show\n");
    EXPECT_EQ(found.renames[1].firstSeen, first);
    EXPECT_EQ(test_support::ReadBytes(RecordFile()), record);
}

TEST_F(ObsRenames, EveryKindOfNameByItsUuidAndAFilterOnItsOwnSource) {
    Collection show = Show();
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");

    show.Rename(Uuid(2), "Match");      // a scene
    show.Rename(Uuid(8), "Alerts");     // a group
    show.Rename(Uuid(5), "Microphone"); // an input
    show.Rename(Uuid(9), "Speakers");   // an audio device
    show.Rename(Uuid(7), "Noise Gate"); // a filter of the input renamed
    show.Rename(Uuid(10), "Limiter");   // the desktop audio's "Compressor", not the microphone's
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "scene Game -> Match in Show\n"
                         "source Mic -> Microphone in Show\n"
                         "filter Gate -> Noise Gate on Microphone in Show\n"
                         "group Overlay -> Alerts in Show\n"
                         "source Desktop Audio -> Speakers in Show\n"
                         "filter Compressor -> Limiter on Speakers in Show\n");
    const std::vector<ObsRename> renames = Update().renames;
    ASSERT_EQ(renames.size(), 6u);
    EXPECT_EQ(renames[2].sourceUuid, Uuid(5));
    EXPECT_EQ(NameKindsOfRename(renames[0].kind), (std::vector<NameKind>{NameKind::Scene, NameKind::Source}));
    EXPECT_EQ(NameKindsOfRename(renames[1].kind), (std::vector<NameKind>{NameKind::Source}));
    EXPECT_EQ(NameKindsOfRename(renames[2].kind), (std::vector<NameKind>{NameKind::Filter}));
}

TEST_F(ObsRenames, AChainShowsItsFirstAndLastNameAndANamePutBackIsNoRename) {
    Collection show = Show();
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");

    Later(1);
    const QDateTime first = clock.now;
    show.Rename(Uuid(1), "Opening");
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "scene Intro -> Opening in Show\n");
    Later(1);
    show.Rename(Uuid(1), "Welcome");
    obs.Save("Show.json", show);
    const ObsRenamesFound chain = Update();
    EXPECT_EQ(Described(chain.renames), "scene Intro -> Welcome in Show\n");
    EXPECT_EQ(chain.renames.at(0).firstSeen, first);

    Later(1);
    show.Rename(Uuid(1), "Intro");
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");
    // Renamed once more, it is a rename seen now.
    Later(1);
    show.Rename(Uuid(1), "Opening");
    obs.Save("Show.json", show);
    const ObsRenamesFound again = Update();
    EXPECT_EQ(Described(again.renames), "scene Intro -> Opening in Show\n");
    EXPECT_EQ(again.renames.at(0).firstSeen, clock.now);
}

// OBS Studio 31 leaves "Show.json.bak" behind when "Show" becomes "Live Show": without any record
// of Quorvel's, that backup tells the collection's old name and the names in it before.
TEST_F(ObsRenames, ACollectionRenamedByObs31IsFoundFromTheBackupItLeft) {
    Collection show = Show();
    obs.Save("Show.json", show);
    show.Rename(Uuid(1), "Opening");
    obs.Save("Show.json", show);
    obs.RenameCollection31("Show.json", "Live_Show.json", show, "Live Show");
    // Another collection, and a copy of "Show" made before (new uuids for its sources), are no renames.
    obs.Save("Other.json", Show("Other", 100));
    Collection copy = show;
    copy.name = "Show Copy";
    for (Source& source : copy.sources) {
        source.uuid.replace("6f1c2a3b", "7f1c2a3b");
    }
    obs.Save("Show_Copy.json", copy);
    obs.WriteConfig("user.ini", "[Basic]\nSceneCollection=Live Show\nSceneCollectionFile=Live_Show.json\n");

    EXPECT_EQ(Renames(), "scene collection Show -> Live Show in Live Show\nscene Intro -> Opening in Live Show\n");
    EXPECT_EQ(ObsActiveCollectionName(obs.Config(), ObsSceneCollections(obs.Scenes())), QString("Live Show"));
}

// Renamed the way each version does it, with the settings file that version writes; the collection
// OBS Studio opens is the renamed one, and the record knows its name before.
TEST_F(ObsRenames, CollectionRenamesSinceTheRecordAsEachVersionMakesThem) {
    const struct {
        const char* version;
        bool copies; // 31 and later: copy, remove the old file, keep its backup
        const char* settingsFile;
        QByteArray settings; // naming the collection renamed
    } versions[] = {
        {"30", false, "global.ini",
         "[General]\r\nLastVersion=503316480\r\n[Basic]\r\nSceneCollection=%1\r\nSceneCollectionFile=%2\r\n"},
        {"31.0", true, "user.ini", "[Basic]\nSceneCollection=%1\nSceneCollectionFile=%2\n"},
        {"31.1", true, "user.ini", "\xEF\xBB\xBF[Basic]\nSceneCollection=%1\nSceneCollectionFile=%2.json\n"},
    };
    for (const auto& version : versions) {
        SCOPED_TRACE(std::string("OBS Studio ") + version.version);
        ObsFolder folder;
        test_support::TempFolder quorvel;
        const ObsRecordPlace place{QString::fromStdU16String(quorvel.text()), "studio-pc"};
        const auto renames = [&] {
            const ObsRenamesFound found = UpdateObsRenames(place, folder.Scenes(), clock);
            EXPECT_EQ(Lines(found.notes), "");
            return Described(found.renames);
        };
        const auto rename = [&](Collection& collection, const QString& from, const QString& to, const QString& name) {
            version.copies ? folder.RenameCollection31(from + ".json", to + ".json", collection, name)
                           : folder.RenameCollection30(from + ".json", to + ".json", collection, name);
            folder.WriteConfig(version.settingsFile, QString::fromUtf8(version.settings).arg(name, to).toUtf8());
            EXPECT_EQ(ObsActiveCollectionName(folder.Config(), ObsSceneCollections(folder.Scenes())), name);
        };
        Collection show = Show();
        folder.Save("Show.json", show);
        EXPECT_EQ(renames(), "");

        rename(show, "Show", "Live_Show", "Live Show");
        EXPECT_EQ(renames(), "scene collection Show -> Live Show in Live Show\n");
        // A source added meanwhile, and one removed, change nothing: most of its sources are there.
        show.sources.push_back({"image_source", "Logo", Uuid(50), {}});
        show.sources.erase(show.sources.begin() + 2);
        folder.Save("Live_Show.json", show);
        rename(show, "Live_Show", "Late_Show", "Late Show");
        EXPECT_EQ(renames(), "scene collection Show -> Late Show in Late Show\n");
        rename(show, "Late_Show", "Show", "Show");
        EXPECT_EQ(renames(), "");
    }
}

TEST_F(ObsRenames, ADuplicateAndItsOriginalGoneIsNoRename) {
    Collection show = Show();
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");
    // OBS Studio gives a duplicate's sources new uuids; its groups, audio devices and filters keep theirs.
    Collection copy = show;
    copy.name = "Show 2";
    for (Source& source : copy.sources) {
        source.uuid.replace("6f1c2a3b", "7f1c2a3b");
    }
    obs.Save("Show_2.json", copy);
    QFile::remove(obs.File("Show.json"));
    EXPECT_EQ(Renames(), "");
}

TEST_F(ObsRenames, RenamesInSeveralCollectionsComeByCollection) {
    Collection zebra = Show("zebra", 100);
    Collection alpha = Show("Alpha", 200);
    obs.Save("zebra.json", zebra);
    obs.Save("Alpha.json", alpha);
    EXPECT_EQ(Renames(), "");
    // The same uuid in two files is two things: uuids are unique within one file only.
    zebra.Rename(Uuid(100), "Z Opening");
    alpha.Rename(Uuid(203), "A Cam");
    obs.Save("zebra.json", zebra);
    obs.Save("Alpha.json", alpha);
    EXPECT_EQ(Renames(), "source Camera -> A Cam in Alpha\nscene Intro -> Z Opening in zebra\n");
}

TEST_F(ObsRenames, SettledRenamesGoAndTheRestStay) {
    Collection show = Show();
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");
    show.Rename(Uuid(1), "Opening");
    show.Rename(Uuid(4), "Webcam");
    obs.Save("Show.json", show);
    obs.RenameCollection31("Show.json", "Live_Show.json", show, "Live Show");
    const std::vector<ObsRename> found = Update().renames;
    ASSERT_EQ(Described(found), "scene collection Show -> Live Show in Live Show\n"
                                "scene Intro -> Opening in Live Show\n"
                                "source Camera -> Webcam in Live Show\n");

    // A run fixed the buttons of the collection and of the scene; a rename the record no longer
    // holds as such (settled meanwhile) is passed over.
    ObsRename stale = found[2];
    stale.oldName = "Cam";
    ObsRenamesFound settled = Settle({found[0], found[1], stale});
    EXPECT_EQ(Lines(settled.notes), "");
    EXPECT_EQ(Described(settled.renames), "source Camera -> Webcam in Live Show\n");
    Later(60);
    EXPECT_EQ(Renames(), "source Camera -> Webcam in Live Show\n");

    // The names settled are the names a later rename starts from.
    show.Rename(Uuid(1), "Welcome");
    obs.Save("Live_Show.json", show);
    EXPECT_EQ(Renames(), "scene Opening -> Welcome in Live Show\nsource Camera -> Webcam in Live Show\n");
}

TEST_F(ObsRenames, SourcesAddedOrRemovedAreNoRenames) {
    Collection show = Show();
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");
    show.sources.erase(show.sources.begin() + 2); // "Camera"
    show.sources[2].filters.pop_back();           // "Gate"
    show.sources.push_back({"image_source", "Logo", Uuid(40), {{"Crop", Uuid(41)}}});
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");
    // A new source under a name another one had is another source.
    show.sources.push_back({"v4l2_input", "Camera", Uuid(42), {}});
    obs.Save("Show.json", show);
    EXPECT_EQ(Renames(), "");
}

// A file that gives no names to compare is said in one line; the other collections go on, and a
// record of that collection stays as it was until the file can be read again.
TEST_F(ObsRenames, FilesThatGiveNoNamesAreSaidAndPassedOver) {
    Collection older = Show();
    older.withUuids = false;
    Collection twice = Show();
    twice.sources[3].uuid = twice.sources[0].uuid;
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray note; // after "PATH "
    } cases[] = {
        {"no JSON", "{\"name\": \"Show\", \"sources\": [", "holds no scene collection that OBS Studio writes"},
        {"not UTF-8", "{\"name\": \"Sh\xFFw\"}", "holds no scene collection that OBS Studio writes"},
        {"written before 29.1", older.Json(), ") keeps no uuid beside its names, as OBS Studio before 29.1 wrote them"},
        {"one uuid twice", twice.Json(),
         ") gives one uuid (" + Uuid(1).toUtf8() + ") to two of its sources or filters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObsFolder folder;
        test_support::TempFolder quorvel;
        const ObsRecordPlace place{QString::fromStdU16String(quorvel.text()), "studio-pc"};
        Collection show = Show();
        Collection other = Show("Other", 100);
        folder.Save("Show.json", show);
        folder.Save("Other.json", other);
        EXPECT_EQ(Described(UpdateObsRenames(place, folder.Scenes(), clock).renames), "");

        other.Rename(Uuid(100), "Opening");
        folder.Save("Other.json", other);
        folder.Save("Show.json", c.bytes);
        ObsRenamesFound found = UpdateObsRenames(place, folder.Scenes(), clock);
        EXPECT_EQ(Described(found.renames), "scene Intro -> Opening in Other\n");
        ASSERT_EQ(found.notes.size(), 1) << Lines(found.notes);
        EXPECT_TRUE(found.notes[0].contains(QDir::toNativeSeparators(folder.File("Show.json"))));
        EXPECT_TRUE(found.notes[0].contains(QString::fromUtf8(c.note))) << Lines(found.notes);
        EXPECT_TRUE(found.recordWritten);

        show.Rename(Uuid(4), "Webcam");
        folder.Save("Show.json", show);
        found = UpdateObsRenames(place, folder.Scenes(), clock);
        EXPECT_EQ(Lines(found.notes), "");
        EXPECT_EQ(Described(found.renames), "scene Intro -> Opening in Other\nsource Camera -> Webcam in Show\n");
    }
}

// A record that cannot be taken is kept aside, never written over, and said; renames are then found
// from OBS Studio's backups as on a first start.
TEST_F(ObsRenames, ARecordDamagedOrOfAnotherVersionOrComputerIsKeptAside) {
    Collection show = Show();
    obs.Save("Show.json", show);
    ASSERT_EQ(Renames(), "");
    const QByteArray whole = test_support::ReadBytes(RecordFile());
    QByteArray otherHost = whole;
    otherHost.replace("host: studio-pc", "host: laptop");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"damaged", "\x00\x01garbage", "is damaged"},
        {"cut off", whole.chopped(4), "is damaged"},
        {"a later version", QByteArray(whole).replace("Quorvel OBS names 1", "Quorvel OBS names 2"),
         "was written by another version of Quorvel (format 2)"},
        {"another computer", otherHost, "was written on another computer (laptop)"},
    };
    show.Rename(Uuid(4), "Webcam");
    obs.Save("Show.json", show);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test_support::WriteBytes(RecordFile(), c.bytes));
        const ObsRenamesFound found = Update();
        const QString kept = Place().folder + "/obs-names-record.kept-20240301-140507.txt";
        EXPECT_EQ(Lines(found.notes), QString("The record of OBS Studio's names, %1, %2: it is kept as "
                                              "obs-names-record.kept-20240301-140507.txt beside it and a new one is "
                                              "started; renames are found from OBS Studio's own backup files "
                                              "(*.json.bak) this time.")
                                          .arg(QDir::toNativeSeparators(RecordFile()), c.why)
                                          .toStdString());
        EXPECT_EQ(test_support::ReadBytes(kept), c.bytes);
        EXPECT_EQ(Described(found.renames), "source Camera -> Webcam in Show\n");
        EXPECT_TRUE(found.recordWritten);
        const ObsRecordParse parse = ParseObsNameRecord(test_support::ReadBytes(RecordFile()));
        ASSERT_TRUE(parse.record);
        EXPECT_EQ(parse.record->host, QString("studio-pc"));
        QFile::remove(kept);
    }
    // A second record kept aside in the same second takes another name.
    ASSERT_TRUE(test_support::WriteBytes(RecordFile(), "damaged"));
    ASSERT_TRUE(test_support::WriteBytes(RecordFile(), "damaged"));
    ASSERT_TRUE(test_support::WriteBytes(Place().folder + "/obs-names-record.kept-20240301-140507.txt", "first"));
    const ObsRenamesFound found = Update();
    EXPECT_TRUE(Lines(found.notes).find("kept as obs-names-record.kept-20240301-140507-2.txt") != std::string::npos)
        << Lines(found.notes);
    EXPECT_EQ(test_support::ReadBytes(Place().folder + "/obs-names-record.kept-20240301-140507.txt"), "first");
    EXPECT_EQ(test_support::ReadBytes(Place().folder + "/obs-names-record.kept-20240301-140507-2.txt"), "damaged");
}

TEST_F(ObsRenames, ARecordThatCannotBeWrittenIsSaidAndTheRenamesStillCome) {
    Collection show = Show();
    obs.Save("Show.json", show);
    show.Rename(Uuid(4), "Webcam");
    obs.Save("Show.json", show);
    // A folder where the record's file would be.
    ASSERT_TRUE(QDir().mkpath(RecordFile()));
    const ObsRenamesFound found = Update();
    EXPECT_EQ(Described(found.renames), "source Camera -> Webcam in Show\n");
    EXPECT_FALSE(found.recordWritten);
    ASSERT_EQ(found.notes.size(), 1);
    EXPECT_TRUE(found.notes[0].startsWith("The record of OBS Studio's names, " +
                                          QDir::toNativeSeparators(RecordFile()) + ", could not be written ("))
        << found.notes[0].toStdString();
    EXPECT_TRUE(found.notes[0].endsWith("): the renames listed are found again at the next start."));
    EXPECT_TRUE(QFileInfo(RecordFile()).isDir());
}

TEST_F(ObsRenames, NoFolderNoRenames) {
    const ObsRenamesFound found = UpdateObsRenames(Place(), obs.Scenes() + "/missing", clock);
    EXPECT_EQ(Lines(found.notes), QString("OBS Studio's scene collection folder %1 does not exist, so no renames are "
                                          "looked for.")
                                      .arg(QDir::toNativeSeparators(obs.Scenes() + "/missing"))
                                      .toStdString());
    EXPECT_TRUE(found.renames.empty());
    EXPECT_FALSE(QFile::exists(RecordFile()));
}

// The record keeps each OBS Studio's folder apart: a portable one beside the installed one.
TEST_F(ObsRenames, EachFolderHasItsOwnPartOfTheRecord) {
    ObsFolder portable;
    Collection show = Show();
    Collection other = Show("Show", 300);
    obs.Save("Show.json", show);
    portable.Save("Show.json", other);
    EXPECT_EQ(Renames(), "");
    EXPECT_EQ(Described(UpdateObsRenames(Place(), portable.Scenes(), clock).renames), "");
    other.Rename(Uuid(300), "Portable Intro");
    portable.Save("Show.json", other);
    EXPECT_EQ(Renames(), "");
    EXPECT_EQ(Described(UpdateObsRenames(Place(), portable.Scenes(), clock).renames),
              "scene Intro -> Portable Intro in Show\n");
}

TEST(ObsNameRecord, TextReadsBackAndACutOffTextNeverPassesForWhole) {
    ObsNameRecord record;
    record.host = "PC mit Umlaut \u00e4";
    ObsRecordCollection collection;
    collection.name = "Show: 100% \"live\"\nnext line";
    collection.lastName = "Live Show";
    collection.file = "Live_Show.json";
    collection.seen = QDateTime(QDate(2024, 3, 1), QTime(14, 5, 7, 42), Qt::UTC);
    collection.sourceUuids = {Uuid(1), Uuid(2)};
    collection.items = {{Uuid(1), ObsItemKind::Scene, {}, "Intro  two blanks", collection.seen, "Opening"},
                        {Uuid(3), ObsItemKind::Filter, Uuid(2), "Gate - x", {}, "Gate - x"},
                        {Uuid(4), ObsItemKind::Group, {}, "-", {}, "-"}};
    collection.stamp = ObsFileStamp{.size = 158541, .hash = 0xFEDCBA9876543210ull};
    ObsRecordCollection empty;
    empty.name = "Empty";
    record.folders = {{"C:\\Users\\Me\\AppData\\Roaming\\obs-studio\\basic\\scenes", {collection, empty}},
                      {"/portable/config/obs-studio/basic/scenes", {}}};
    const QByteArray text = ObsNameRecordText(record);
    const ObsRecordParse parse = ParseObsNameRecord(text);
    ASSERT_TRUE(parse.record);
    EXPECT_EQ(ObsNameRecordText(*parse.record), text);
    const ObsRecordCollection& read = parse.record->folders[0].collections[0];
    EXPECT_EQ(read.items[0].seen, collection.seen);
    EXPECT_EQ(read.items[0].now, QString("Opening"));
    EXPECT_EQ(read.items[2].now, QString("-"));
    EXPECT_EQ(read.stamp, collection.stamp);
    EXPECT_FALSE(parse.record->folders[0].collections[1].stamp);

    for (qsizetype cut = 0; cut < text.size(); ++cut) {
        if (cut == 0 || text[cut - 1] == '\n') {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(ParseObsNameRecord(text.left(cut)).record);
        }
    }
}

// One of the real collections OBS Studio wrote, as its own backup, and the same after a rename.
TEST(ObsRenamesOfARealCollection, AFilterRenamedOnItsSource) {
    const QString real = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/real-obs/Streaming.json");
    if (!QFile::exists(real)) {
        if (qgetenv("CI") == "true") {
            FAIL() << "no " << real.toStdString();
        }
        GTEST_SKIP() << "no real OBS Studio collections at " << real.toStdString();
    }
    const QByteArray bytes = test_support::ReadBytes(real);
    const ObsNamesRead read = ReadObsCollectionNames(real);
    ASSERT_TRUE(read.names);
    EXPECT_EQ(read.names->name, QString("Streaming"));
    EXPECT_EQ(read.names->sourceUuids.size(), 28);
    EXPECT_EQ(read.names->withoutUuid, 0);

    ObsFolder obs;
    test_support::TempFolder quorvel;
    FixedClock clock;
    obs.Save("Streaming.json", bytes);
    // The compressor on "Apple Music", by its uuid: other sources may have one of the same name.
    QByteArray renamed = bytes;
    const QByteArray name = "\"name\": \"Compressor\"";
    const qsizetype at = renamed.lastIndexOf(name, renamed.indexOf("0c6ce786-945e-42bf-93d4-a8530228962b"));
    ASSERT_GT(at, 0);
    renamed.replace(at, name.size(), "\"name\": \"Music Compressor\"");
    obs.Save("Streaming.json", renamed);
    const ObsRenamesFound found =
        UpdateObsRenames({QString::fromStdU16String(quorvel.text()), "studio-pc"}, obs.Scenes(), clock);
    EXPECT_EQ(Lines(found.notes), "");
    EXPECT_EQ(Described(found.renames), "filter Compressor -> Music Compressor on Apple Music in Streaming\n");
}

} // namespace
