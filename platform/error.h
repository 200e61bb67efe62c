#pragma once

#include "base/error.h"

namespace platform {

// The program's one error type, under the name the OS layer's callers know it by.
using Error = base::Error;
using base::PathSuffix;

} // namespace platform
