// What a manifest says of its profile (name and device), and what tells apart profiles of one name.

#include "core/profile_discovery.h"
#include "profile_tree.h"
#include "tests/data/real_profiles.h"

#include <gtest/gtest.h>

namespace {

// The real profiles as their owners' Stream Deck application wrote them, read in place: the newer
// layout's "Device": {"Model"}, and the oldest layout's top-level "DeviceModel".
TEST(ReadProfileHeader, RealManifestsNameTheirDevice) {
    QUORVEL_GTEST_REQUIRE_REAL_PROFILES();
    const struct {
        // The profile's folder, relative to RealProfilesFolder(); the loop appends
        // "/manifest.json" to it.
        const char* manifest;
        const char* name;
        const char* model;
        // The name DeviceModelName has to give for the model. Two kinds of code occur in the rows:
        // hardware ones such as "20GAT9901" and "VSD/WiFi" for the mobile application.
        const char* device;
    } cases[] = {
        {"foliue-obs-export-v2/59733064-569A-4506-8EF5-DDCEC076A603.sdProfile", "main", "20GAT9901", "Stream Deck XL"},
        {"gingerpauls-streamlabs-v2/C6704549-7116-4891-A6FA-879ED8844338.sdProfile", "Stream", "VSD/WiFi",
         "Stream Deck Mobile"},
        {"gingerpauls-streamlabs-legacy/C6704549-7116-4891-A6FA-879ED8844338.sdProfile", "Stream", "VSD/WiFi",
         "Stream Deck Mobile"},
        {"joshmedeski-obs-v2/BCDF5C72-7ECE-4C7D-9924-07B512238F77.sdProfile", "Default Profile", "20GBA9901",
         "Stream Deck MK.2"},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromStdString((testdata::RealProfilesFolder() / c.manifest).string()) +
                             QStringLiteral("/manifest.json");
        const std::optional<ProfileHeader> header = ReadProfileHeader(path);
        // An ASSERT and not an EXPECT: the lines below dereference the optional, so a manifest
        // that gives no header has to end the test here.
        ASSERT_TRUE(header) << c.manifest;
        EXPECT_EQ(header->name, QString::fromUtf8(c.name)) << c.manifest;
        EXPECT_EQ(header->deviceModel, QString::fromUtf8(c.model)) << c.manifest;
        // The model just read is passed on, not the one in the table, so each row checks reading
        // and naming as one chain.
        EXPECT_EQ(DeviceModelName(header->deviceModel), QString::fromUtf8(c.device)) << c.manifest;
    }
}

TEST(ReadProfileHeader, DeviceWhereverTheLayoutPutsIt) {
    // The rows share this tree and the folder name "P.sdProfile", so each header is read in the
    // same statement that puts its manifest there, before the next row reuses the folder.
    ProfileTree tree;
    const struct {
        const char* manifest;
        // Empty where the device is absent or has another shape. That still counts as a header:
        // the name is read and only the model stays blank. The first row, with "device" and
        // "MODEL", shows that the case of the keys does not matter.
        const char* model;
    } cases[] = {
        {R"({"Name":"A","device":{"MODEL":"20GAI9901"}})", "20GAI9901"},
        {R"({"Name":"A","DeviceModel":"20GAA9902","Version":"1.0"})", "20GAA9902"},
        {R"({"Name":"A","Device":"20GAT9901"})", ""}, // not the object the application writes
        {R"({"Name":"A","Device":{"UUID":""}})", ""},
        {R"({"Name":"A"})", ""},
    };
    for (const auto& c : cases) {
        const std::optional<ProfileHeader> header =
            ReadProfileHeader(tree.Profile("P.sdProfile", QByteArray(c.manifest)));
        ASSERT_TRUE(header) << c.manifest;
        EXPECT_EQ(header->name, QStringLiteral("A")) << c.manifest;
        EXPECT_EQ(header->deviceModel, QString::fromUtf8(c.model)) << c.manifest;
    }
    // The closing brace is missing, so the text is not valid JSON and there is no header at all,
    // although the name could be made out. This is the other outcome than a missing device, which
    // leaves an empty model.
    EXPECT_FALSE(ReadProfileHeader(tree.Profile("Q.sdProfile", R"({"Name": "broken")")));
}

// Builds only the text of a path; no such folder is created. The expected "folder X1.sdProfile" is
// the last folder name in Manifest("X1.sdProfile").
QString Manifest(const char* folder) {
    return QStringLiteral("/home/user/ProfilesV2/") + QString::fromUtf8(folder) + QStringLiteral("/manifest.json");
}

// A name listed once needs no distinction. Among repeated names the device comes first, and the
// folder is added only where the device leaves a tie: X1 and X2 share the XL and get both parts,
// while X3 is alone on its device and gets the device only. Devices are compared by their shown
// names, so 20GAA9901 and 20GAA9902 still need folders. A model without a known name is shown as
// "device" and its code.
TEST(ProfileDistinctions, OnlyWhereNamesRepeatAndByWhatDiffers) {
    const struct {
        const char* what;
        std::vector<ListedProfile> profiles;
        // One entry per profile, at the same index; empty where nothing has to be added. Names are
        // compared with their case, so "bg codes" and "Bg codes" are two names.
        std::vector<QString> expected;
    } cases[] = {
        {"names listed once",
         {{"bg codes", "20GAT9901", Manifest("A.sdProfile")}, {"Bg codes", "20GAT9901", Manifest("B.sdProfile")}},
         {"", ""}},
        {"other devices",
         {{"bg codes | recording", "20GAT9901", Manifest("59733064-569A-4506-8EF5-DDCEC076A603.sdProfile")},
          {"other", "20GAT9901", Manifest("C.sdProfile")},
          {"bg codes | recording", "VSD/WiFi", Manifest("C6704549-7116-4891-A6FA-879ED8844338.sdProfile")}},
         {"Stream Deck XL", "", "Stream Deck Mobile"}},
        {"one device: the folders, long ones by their start",
         {{"bg", "20GBA9901", Manifest("59733064-569A-4506-8EF5-DDCEC076A603.sdProfile")},
          {"bg", "20GBA9901", Manifest("C6704549-7116-4891-A6FA-879ED8844338.sdProfile")}},
         {"folder 59733064\u2026", "folder C6704549\u2026"}},
        {"folders whose starts are alike, and short ones, whole",
         {{"bg", "", Manifest("59733064-569A-4506-8EF5-DDCEC076A603.sdProfile")},
          {"bg", "", Manifest("59733064-0000-4506-8EF5-DDCEC076A603.sdProfile")},
          {"bg", "", Manifest("Copy.sdProfile")}},
         {"folder 59733064-569A-4506-8EF5-DDCEC076A603.sdProfile",
          "folder 59733064-0000-4506-8EF5-DDCEC076A603.sdProfile", "folder Copy.sdProfile"}},
        {"two for one device and one for another",
         {{"bg", "20GAT9901", Manifest("X1.sdProfile")},
          {"bg", "20GAT9901", Manifest("X2.sdProfile")},
          {"bg", "20GBD9901", Manifest("X3.sdProfile")}},
         {"Stream Deck XL, folder X1.sdProfile", "Stream Deck XL, folder X2.sdProfile", "device 20GBD9901"}},
        {"a device named and none",
         {{"bg", "20GAI9901", Manifest("M.sdProfile")}, {"bg", "", Manifest("N.sdProfile")}},
         {"Stream Deck Mini", "no device"}},
        {"two models of one name",
         {{"bg", "20GAA9901", Manifest("O1.sdProfile")}, {"bg", "20GAA9902", Manifest("O2.sdProfile")}},
         {"folder O1.sdProfile", "folder O2.sdProfile"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileDistinctions(c.profiles), c.expected) << c.what;
    }
}

} // namespace
