#pragma once

#include <QString>

// The executable name the check looks for: the application's own, unless a test has pointed the
// check at a stand-in of its own under a name no other program uses, so that whatever else runs on
// the machine (another test's stand-in, the real application under Wine) cannot change its result.
QString WatchedStreamDeckExeName();
void WatchStreamDeckUnderName(const QString& exeName);
