/*
 * Loads the benchmark documents into memory as named byte strings. LoadCorpus reads the three
 * fixed files first, then adds one array joined from a folder of JSON files if that folder exists.
 * The files are joined as raw text without being parsed, so malformed content shows up only when a
 * library parses the result.
 */
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace bench {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream out;
    // For an empty file this sets failbit on out, but str() still returns an empty string.
    out << in.rdbuf();
    return std::move(out).str();
}

namespace {

std::string JoinRealProfiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Without this check an empty folder would yield "[]", a valid document with nothing to
    // measure.
    if (files.empty()) {
        throw std::runtime_error("no JSON files under " + root.string());
    }
    // Directory iteration order is unspecified.
    std::sort(files.begin(), files.end());

    std::string joined = "[";
    for (const auto& file : files) {
        std::string bytes = ReadFileBytes(file.string());
        // A mark left in the middle of the joined array would make it invalid JSON.
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            bytes.erase(0, 3);
        }
        if (joined.size() > 1) {
            joined += ',';
        }
        joined += bytes;
    }
    joined += ']';
    return joined;
}

} // namespace

std::vector<Document> LoadCorpus(const std::string& dataDir, const std::string& realProfilesDir) {
    std::vector<Document> corpus;
    for (const char* name : {"twitter", "citm_catalog", "canada"}) {
        corpus.push_back({name, ReadFileBytes((fs::path(dataDir) / (std::string(name) + ".json")).string())});
    }
    // With an error code, a missing folder gives false instead of an exception.
    std::error_code ec;
    if (fs::is_directory(realProfilesDir, ec)) {
        corpus.push_back({"real_profiles", JoinRealProfiles(realProfilesDir)});
    } else {
        std::fprintf(stderr, "real_profiles left out: no folder %s (the real profiles are not in the repository)\n",
                     realProfilesDir.c_str());
    }
    return corpus;
}

} // namespace bench
