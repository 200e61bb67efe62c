#pragma once

// The documents the engine is measured on, read once into memory before any benchmark runs.

#include <string>
#include <vector>

namespace bench {

struct Document {
    std::string name;  // short name shown in the table
    std::string bytes; // the UTF-8 text as stored
};

// The three classic documents of bench/data, and the real profiles' JSON files joined into one array
// (each file's byte-order mark removed, the files' order fixed by sorting their paths). The real
// profiles carry no licence and are not in the repository: without their folder the corpus has the
// three documents only, and a line on stderr says so. Raises std::runtime_error when a document of
// bench/data is missing.
std::vector<Document> LoadCorpus(const std::string& dataDir, const std::string& realProfilesDir);

// The whole content of a file; raises std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::string& path);

} // namespace bench
