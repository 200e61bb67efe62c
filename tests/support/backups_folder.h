#pragma once

#include <QString>

namespace test_support {

// The name of the folder beside the profile folder that holds every dated backup, as the user
// sees it: typed once for the tests, apart from the program's own constant, so that a change to it
// shows in them.
inline const QString kBackupsFolderName = QStringLiteral("Profile backups by Quorvel");

} // namespace test_support
