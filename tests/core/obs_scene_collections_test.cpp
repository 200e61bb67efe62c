// The names of OBS Studio's scene collections, read from a folder of collection files on disk.

#include "core/obs_scene_collections.h"
#include "profile_tree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#ifndef _WIN32
#include "posix_permissions.h"
#endif

namespace {

// A folder of collection files, as OBS Studio keeps them.
using ObsFolder = ProfileTree;

TEST(ObsSceneCollectionNames, FolderAsOBSStudioKeepsIt) {
    ObsFolder obs;
    obs.Write("Gaming.json", R"({"current_scene":"Game","name":"Gaming","sources":[{"name":"Camera"}]})");
    // OBS Studio makes a file name of its own for a name with blanks; the name inside is the one shown.
    obs.Write("My_Scene.json", R"({"name":"My Scene","sources":[]})");
    obs.Write("Untitled.json", R"({"name":"Untitled"})");
    // A backup of a collection as it was before, under an old name, is no collection.
    obs.Write("My_Scene.json.bak", R"({"name":"Old Scene"})");
    obs.Write("Gaming.bak", R"({"name":"Old Gaming"})");
    obs.Write("Broken.json", R"({"name":"Broken","sources":[)");
    obs.Write("Imported.json", R"({"sources":[{"name":"Desktop"}]})"); // no name: the file name stands for it
    ASSERT_TRUE(QDir(obs.Path()).mkdir("Folder.json"));

    EXPECT_EQ(ObsSceneCollectionNames(obs.Path()), (QStringList{"Gaming", "Imported", "My Scene", "Untitled"}));
}

// What one file in the folder gives.
TEST(ObsSceneCollectionNames, NameOfOneFile) {
    const struct {
        const char* fileName;
        QByteArray content;
        QStringList expected;
    } cases[] = {
        {"Show.json", R"({"name":"Live Show"})", {"Live Show"}},
        {"Show.json", "\xEF\xBB\xBF{\"name\":\"Live Show\"}", {"Live Show"}}, // byte-order mark
        {"Show.json", R"({"name":"Caf\u00e9 \"Night\""})", {"Caf\u00e9 \"Night\""}},
        {"Show.json", R"({"name":""})", {"Show"}},
        {"Show.json", R"({"name":7})", {"Show"}},
        {"Show.json", R"({"name":null})", {"Show"}},
        {"Show.json", R"({"name":{"name":"Inner"}})", {"Show"}},
        {"Show.json", R"({"Name":"Other case"})", {"Show"}}, // OBS Studio's own pair is "name"
        {"Show.json", R"([{"name":"In an array"}])", {"Show"}},
        {"Show.json", R"({})", {"Show"}},
        {"Show.JSON", R"({})", {"Show"}},
        {"Show.json", "", {}},
        {"Show.json", "{\"name\":\"\xFF\"}", {}}, // not UTF-8
        {"Show.json", R"({"name":"Show"} trailing)", {}},
        {"Show.json.bak", R"({"name":"Show"})", {}},
        {"Show.json~", R"({"name":"Show"})", {}},
        {"Show", R"({"name":"Show"})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " holding " + c.content.toStdString());
        ObsFolder obs;
        obs.Write(c.fileName, c.content);
        EXPECT_EQ(ObsSceneCollectionNames(obs.Path()), c.expected);
    }
}

TEST(ObsSceneCollectionNames, NoRepeatsSortedIgnoringCase) {
    ObsFolder obs;
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"b.json", R"({"name":"beta"})"},   {"Alpha.json", "{}"},
        {"a1.json", R"({"name":"alpha"})"}, {"a2.json", R"({"name":"ALPHA"})"},
        {"a3.json", R"({"name":"Alpha"})"}, {"Zeta.json", R"({"name":"Beta"})"},
        {"c.json", R"({"name":"Gamma"})"},  {"Gamma.json", "{}"},
    };
    for (const auto& [name, content] : files) {
        obs.Write(name, content);
    }
    // Names that differ only in case are kept apart, in the order of their code units.
    EXPECT_EQ(ObsSceneCollectionNames(obs.Path()), (QStringList{"ALPHA", "Alpha", "alpha", "Beta", "beta", "Gamma"}));
}

// Each collection with the file that holds it, so that its contents can be read by its name.
TEST(ObsSceneCollections, EachNameWithItsFile) {
    ObsFolder obs;
    obs.Write("b.json", R"({"name":"beta"})");
    obs.Write("My_Scene.json", R"({"name":"My Scene"})");
    obs.Write("Imported.json", "{}");
    obs.Write("Broken.json", R"({"name":"Broken",)");
    obs.Write("Show.json.bak", R"({"name":"Show"})");
    // Two files giving one name: the first by file name stands for it, whatever order the folder lists.
    obs.Write("z_Show.json", R"({"name":"Show"})");
    obs.Write("a_Show.json", R"({"name":"Show"})");
    obs.Write("Other.json", R"({"name":"show"})");

    std::vector<std::pair<QString, QString>> found;
    for (const ObsSceneCollection& collection : ObsSceneCollections(obs.Path())) {
        found.emplace_back(collection.name, QDir::fromNativeSeparators(collection.file));
    }
    const QString folder = QDir::fromNativeSeparators(obs.Path()) + '/';
    const std::vector<std::pair<QString, QString>> expected = {{"beta", folder + "b.json"},
                                                               {"Imported", folder + "Imported.json"},
                                                               {"My Scene", folder + "My_Scene.json"},
                                                               {"Show", folder + "a_Show.json"},
                                                               {"show", folder + "Other.json"}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(ObsSceneCollectionNames(obs.Path()), (QStringList{"beta", "Imported", "My Scene", "Show", "show"}));
}

TEST(ObsSceneCollectionNames, MissingFolderGivesNone) {
    ObsFolder obs;
    EXPECT_TRUE(ObsSceneCollectionNames(obs.Path() + QDir::separator() + "missing").isEmpty());
    EXPECT_TRUE(ObsSceneCollections(obs.Path() + QDir::separator() + "missing").empty());
}

#ifndef _WIN32
TEST(ObsSceneCollectionNames, UnreadableFileIsPassedOver) {
    ObsFolder obs;
    obs.Write("Open.json", R"({"name":"Open"})");
    const QString locked = obs.Write("Locked.json", R"({"name":"Locked"})");
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    // Root reads every file: the folder is read as nobody, for whom it is open.
    ASSERT_TRUE(QFile::setPermissions(obs.Path(), QFileDevice::Permissions(0x7755)));
    test_support::AsNobody nobody;
    if (!nobody.switched() && ::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file, and this process cannot act as nobody";
    }
    EXPECT_EQ(ObsSceneCollectionNames(obs.Path()), QStringList{"Open"});
}
#endif

} // namespace
