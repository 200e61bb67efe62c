#pragma once

// Finding what was renamed in OBS Studio, as the window does at each start: ten generated scene
// collections of 500 sources each, as OBS Studio 31 writes them, against a record that already
// holds them, with a few scenes, inputs and filters renamed and one collection renamed.

#include <filesystem>
#include <string>

namespace bench {

// Makes the collections and the record below `work`, and registers `base` + "obs_renames/log_off".
void RegisterObsRenames(const std::string& base, const std::filesystem::path& work, int rounds);

} // namespace bench
