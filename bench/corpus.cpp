#include "corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace bench {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

namespace {

std::string JoinRealProfiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    if (files.empty())
        throw std::runtime_error("no JSON files under " + root.string());
    std::sort(files.begin(), files.end());

    std::string joined = "[";
    for (const auto& file : files) {
        std::string bytes = ReadFileBytes(file.string());
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.erase(0, 3);
        if (joined.size() > 1)
            joined += ',';
        joined += bytes;
    }
    joined += ']';
    return joined;
}

} // namespace

std::vector<Document> LoadCorpus(const std::string& sharedDir) {
    const fs::path fixtures = fs::path(sharedDir) / "fixtures";
    std::vector<Document> corpus;
    for (const char* name : {"twitter", "citm_catalog", "canada"})
        corpus.push_back({name, ReadFileBytes((fixtures / "bench" / (std::string(name) + ".json")).string())});
    corpus.push_back({"real_profiles", JoinRealProfiles(fixtures / "real-profiles")});
    return corpus;
}

} // namespace bench
