// Where OBS Studio is: its configuration folders, the folder a user picks (a portable OBS Studio's,
// or an "obs-studio" folder), the scene collection folder that "global.ini" may move, and the
// choice the window keeps, in folders of the test's own.

#include "core/locations.h"
#include "core/obs_folders.h"
#include "profile_tree.h"
#include "user_home.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks how the settings folder of OBS Studio is found and how the scene collection folder
// follows from it. Each test builds its own throwaway tree or home, then compares the paths
// returned with ones built from that same tree, so no test needs a real OBS Studio. The tests go
// from the default candidates, through a folder picked by hand and a "global.ini" that moves the
// collections, to the stored choice; the last passes picks to the locations functions. Expected
// scene folders mostly go through the helper below, because the results are compared as text and
// separators count.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

#if !defined(_WIN32) && !defined(__APPLE__)
TEST(ObsFolders, TheNativeFolderFirstThenTheFlatpaksTheFirstThatExistsChosen) {
    TestUserHome home;
    // The order of the steps matters: with neither folder there, the first candidate is the
    // answer; the second wins only while it alone exists; creating the first then takes the choice
    // back.
    const QString native = home.Path() + "/.config/obs-studio";
    const QString flatpak = home.Path() + "/.var/app/com.obsproject.Studio/config/obs-studio";
    EXPECT_EQ(obs_folders::CandidateObsStudioFolders(), (QStringList{native, flatpak}));
    EXPECT_EQ(obs_folders::DefaultObsStudioFolder(), native); // neither exists
    ASSERT_TRUE(QDir().mkpath(flatpak));
    EXPECT_EQ(obs_folders::DefaultObsStudioFolder(), flatpak);
    EXPECT_EQ(locations::ObsSceneCollectionFolder(), flatpak + "/basic/scenes");
    ASSERT_TRUE(QDir().mkpath(native));
    EXPECT_EQ(obs_folders::DefaultObsStudioFolder(), native);

    // Set last, since it replaces the ".config" part of the first candidate and would invalidate
    // the paths compared above.
    home.Set("XDG_CONFIG_HOME", (home.Path() + "/xdg").toUtf8());
    EXPECT_EQ(obs_folders::CandidateObsStudioFolders().front(), home.Path() + "/xdg/obs-studio");
}
#endif

// A portable OBS Studio as its installer leaves it once it has run ("config/obs-studio" beside
// "bin"), an installed one's folder, and folders that hold neither.
TEST(ObsFolders, TheFolderTheUserPicked) {
    ProfileTree tree;
    tree.Write("OBS/bin/64bit/obs64.exe", "MZ");
    tree.Write("OBS/obs_portable_mode.txt", "");
    tree.Write("OBS/config/obs-studio/global.ini", "[General]\r\n");
    tree.Write("AppData/obs-studio/user.ini", "[Basic]\n");
    // No ini file here: a "basic/scenes" folder inside "obs-studio" is enough for the pick to be
    // accepted.
    tree.Write("Linux/obs-studio/basic/scenes/Untitled.json", "{}");
    // A program without "config/obs-studio" is still reported as portable, but with an empty
    // folder and a problem text.
    tree.Write("Fresh/bin/64bit/obs64.exe", "MZ");
    tree.Write("Empty/readme.txt", "");
    const QString portable = tree.Path("OBS/config/obs-studio");
    // An empty folder marks a pick that must be refused, with the problem saying why. Accepted
    // picks may lie above or below the settings: "OBS/bin/64bit" leads up two levels to "OBS" and
    // from there down to "OBS/config/obs-studio".
    const struct {
        const char* picked;
        QString folder;
        bool portable;
        QString problem;
    } cases[] = {
        {"OBS", portable, true, {}},
        {"OBS/config", portable, true, {}},
        {"OBS/config/obs-studio", portable, true, {}},
        {"OBS/bin/64bit", portable, true, {}},
        {"OBS/bin", portable, true, {}},
        {"AppData/obs-studio", tree.Path("AppData/obs-studio"), false, {}},
        {"AppData", tree.Path("AppData/obs-studio"), false, {}},
        {"Linux/obs-studio", tree.Path("Linux/obs-studio"), false, {}},
        {"Fresh",
         {},
         true,
         "OBS Studio in " + tree.Path("Fresh") +
             " has not saved its settings yet: start it once, or choose its \"obs-studio\" settings folder."},
        {"Empty",
         {},
         false,
         "No OBS Studio settings in " + tree.Path("Empty") +
             ": choose the folder a portable OBS Studio is in, or its \"obs-studio\" settings folder."},
        {"Missing", {}, false, "The folder " + tree.Path("Missing") + " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        const obs_folders::ObsStudioFolderPick pick = obs_folders::ObsStudioFolderFromPick(tree.Path(c.picked));
        EXPECT_EQ(pick.folder, c.folder);
        EXPECT_EQ(pick.portable, c.portable);
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(pick.problem.toStdString(), c.problem.toStdString());
        if (!c.folder.isEmpty()) {
            // A separator at the end of the pick must not change the folder found. Refused picks
            // are left out, having no folder to compare.
            EXPECT_EQ(obs_folders::ObsStudioFolderFromPick(tree.Path(c.picked) + QDir::separator()).folder, c.folder);
        }
    }
}

// "[Locations] SceneCollections" of "global.ini" moves the scene collections, when the folder it
// names exists (OBS Studio uses its own otherwise), and not for a portable OBS Studio.
TEST(ObsFolders, SceneCollectionsWhereGlobalIniPutsThem) {
    ProfileTree tree;
    tree.Write("Shared/obs-studio/basic/scenes/Show.json", "{}");
    // A relative value counts from the parent of the settings folder: with settings in
    // "Config/obs-studio", "Relative" means "Config/Relative", and "obs-studio/basic/scenes" is
    // added to that.
    tree.Write("Config/Relative/obs-studio/basic/scenes/Show.json", "{}");
    const QString config = tree.Path("Config/obs-studio");
    const QString standard = Native(config + "/basic/scenes");
    const QString shared = tree.Path("Shared");
    const struct {
        const char* what;
        QByteArray globalIni; // empty: none
        QString expected;
        QString note;
    } cases[] = {
        {"no global.ini", {}, standard, {}},
        {"OBS Studio 30's, without the setting",
         "[General]\r\nLastVersion=503316480\r\n[Basic]\r\nSceneCollection=Show\r\nSceneCollectionFile=Show\r\n",
         standard,
         {}},
        {"an absolute folder, with a byte-order mark and CR LF",
         "\xEF\xBB\xBF[General]\r\nPre31Migrated=true\r\n[Locations]\r\nConfiguration=" + shared.toUtf8() +
             "\r\nSceneCollections=" + shared.toUtf8() + "\r\nProfiles=" + shared.toUtf8() + "\r\n",
         Native(shared + "/obs-studio/basic/scenes"),
         {}},
        {"a relative folder",
         "[Locations]\nSceneCollections=Relative\n",
         Native(tree.Path("Config/Relative") + "/obs-studio/basic/scenes"),
         {}},
        {"a folder that does not exist", "[Locations]\nSceneCollections=" + tree.Path("Gone").toUtf8() + "\n", standard,
         "OBS Studio's settings name " + tree.Path("Gone") +
             " for the scene collections, which does not exist: "
             "OBS Studio uses " +
             standard + " instead."},
        {"the key in another section", "[General]\nSceneCollections=" + shared.toUtf8() + "\n", standard, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one tree, so the file of the case before has to go, or a case without
        // one would read it.
        QFile::remove(config + "/global.ini");
        if (!c.globalIni.isEmpty()) {
            tree.Write("Config/obs-studio/global.ini", c.globalIni);
        }
        // Starts non-empty to prove that the call clears the note when there is nothing to say.
        QString note = "left over";
        EXPECT_EQ(obs_folders::SceneCollectionFolderOf(config, &note), c.expected);
        EXPECT_EQ(note, c.note);
    }

    // A portable OBS Studio keeps its collections in its own folder whatever global.ini says.
    tree.Write("OBS/bin/64bit/obs64.exe", "MZ");
    // The folder named here exists and would be used for an installed OBS Studio; the program
    // under "OBS/bin/64bit" makes the difference, without an "obs_portable_mode.txt".
    tree.Write("OBS/config/obs-studio/global.ini", "[Locations]\nSceneCollections=" + shared.toUtf8() + "\n");
    EXPECT_EQ(obs_folders::SceneCollectionFolderOf(tree.Path("OBS/config/obs-studio")),
              tree.Path("OBS/config/obs-studio/basic/scenes"));
}

TEST(ObsFolders, TheChosenFolderIsKeptInQuorvelsOwnSettings) {
    ProfileTree config;
    const QString folder = config.Path("Quorvel");
    // Nothing stored reads as an empty string, not as an error.
    EXPECT_EQ(obs_folders::ReadChosenObsFolder(folder), QString());
    // The value has backslashes and a blank, which must come back unchanged from the ini file.
    ASSERT_TRUE(obs_folders::WriteChosenObsFolder(folder, "D:\\OBS Portable"));
    EXPECT_EQ(obs_folders::ReadChosenObsFolder(folder), QString("D:\\OBS Portable"));
    EXPECT_TRUE(QFile::exists(folder + "/quorvel.ini"));
    // Writing an empty choice succeeds and takes the stored one away.
    ASSERT_TRUE(obs_folders::WriteChosenObsFolder(folder, {}));
    EXPECT_EQ(obs_folders::ReadChosenObsFolder(folder), QString());
    // A file where the folder should be.
    config.Write("Blocked", "");
    EXPECT_FALSE(obs_folders::WriteChosenObsFolder(config.Path("Blocked"), "D:\\OBS"));
}

TEST(ObsFolders, LocationsFollowTheChosenFolder) {
    // Keeps the native folder inside a test home, so that an OBS Studio of whoever runs the test
    // has no influence.
    TestUserHome home;
    ProfileTree tree;
    tree.Write("OBS/bin/64bit/obs64.exe", "MZ");
    tree.Write("OBS/config/obs-studio/user.ini", "[Basic]\nSceneCollection=Show\nSceneCollectionFile=Show.json\n");
    EXPECT_EQ(locations::ObsStudioFolder(), locations::NativeObsStudioFolder());
    // The pick is resolved on each call: the portable root given here becomes its
    // "config/obs-studio".
    EXPECT_EQ(locations::ObsStudioFolder(tree.Path("OBS")), tree.Path("OBS/config/obs-studio"));
    EXPECT_EQ(locations::ObsSceneCollectionFolder(tree.Path("OBS/bin/64bit")),
              tree.Path("OBS/config/obs-studio/basic/scenes"));
    // A chosen folder where OBS Studio is no longer found: the user's own OBS Studio.
    EXPECT_EQ(locations::ObsStudioFolder(tree.Path("Elsewhere")), locations::NativeObsStudioFolder());
}

} // namespace
