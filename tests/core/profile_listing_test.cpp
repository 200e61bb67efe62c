// The listing of several profiles at once: each profile's files exactly as listing it alone gives
// them, in the profiles' order, whichever thread listed it.

#include "core/analysis/profile_analysis.h"
#include "profile_tree.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ProfilesJSONFiles, EachProfileAsListedAloneInTheProfilesOrder) {
    ProfileTree tree;
    QStringList topFolders;
    for (int p = 0; p < 9; ++p) {
        const QString profile = QStringLiteral("P%1.sdProfile").arg(p);
        for (int f = 0; f <= p; ++f) {
            tree.Write(profile + QStringLiteral("/Profiles/Page%1/manifest.json").arg(f), "{}");
        }
        tree.Write(profile + "/manifest.json", "{}");
        topFolders << QDir::toNativeSeparators(tree.Path(profile) + '/');
    }
    topFolders << QDir::toNativeSeparators(tree.Path("missing") +
                                           '/'); // lists nothing, and the rest still come out in place
    topFolders << topFolders.front();            // the same profile twice is listed twice

    const std::vector<QStringList> listed = ProfilesJSONFiles(topFolders);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(topFolders.size()));
    for (qsizetype i = 0; i < topFolders.size(); ++i) {
        EXPECT_EQ(listed[static_cast<std::size_t>(i)], ProfileJSONFiles(topFolders[i])) << topFolders[i].toStdString();
    }
    EXPECT_EQ(listed[3].size(), 5);
    EXPECT_TRUE(listed[9].isEmpty());
    EXPECT_TRUE(ProfilesJSONFiles({}).empty());
}

} // namespace
