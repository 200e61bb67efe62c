#pragma once

#include "core/locations.h"
#include "core/paths.h"

#include <QString>

namespace test_support {

// Where a test writes an OBS Studio scene collection: "NAME.json" in the scene collection folder of
// the home the test points the program at. OBS Studio names its files in a way of its own; the
// program knows a collection by the name inside, so that any file name serves.
inline QString ObsCollectionFile(const QString& name) {
    return JoinPath(locations::ObsSceneCollectionFolder(), name + QStringLiteral(".json"));
}

} // namespace test_support
