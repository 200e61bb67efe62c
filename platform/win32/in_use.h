#pragma once

// Virus scanners, the search indexer and cloud sync clients open a file for a moment just after it
// changes. A call that needs the file to itself then fails although nothing is wrong; these helpers
// try it again for a short while, and name the cause when it still fails.

#include <windows.h>

#include <functional>
#include <string>

namespace platform::win32 {

// Whether the error is one that a brief open by another program gives: a sharing or lock violation,
// or access denied (the answer while a removed or replaced file is still held open elsewhere). A
// read-only file or a missing permission gives access denied too, so the callers rule out what they
// can tell beforehand (the read-only mark, a folder of that name); the rest only waits a second.
bool MayBeHeldBriefly(DWORD code);

// Makes the call, and while it fails (returns false) with such an error, waits 25, 50, 75 ... ms and
// makes it again: nine tries and 0.9 s of waiting at most. Returns the last try's result; after a
// failure GetLastError() gives that try's error.
bool RetryWhileHeld(const std::function<bool()>& call);

// The reason a message gives for a failed call: for a sharing or lock violation that another program
// holds the file (the system's own text, "Sharing violation" on some systems, does not say so); for
// every other error the system's description.
std::u16string FailureReason(DWORD code);

} // namespace platform::win32
