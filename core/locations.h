#pragma once

#include <QString>

// Where the outside products keep their files on this system, and what their processes are called.
namespace locations {

// The Stream Deck application's ProfilesV2 folder of the current user.
QString DefaultProfileFolder();

// The executable name of the running Stream Deck application.
QString StreamDeckExeName();

// The folder where OBS Studio keeps the current user's scene collection files, without a trailing delimiter.
QString ObsSceneCollectionFolder();

// The OBS Studio scene collection file that a collection of this name would have.
QString ObsSceneCollectionFile(const QString& collectionName);

} // namespace locations
