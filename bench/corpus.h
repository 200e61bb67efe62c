#pragma once

// The documents the engine is measured on, read once into memory before any benchmark runs.

#include <string>
#include <vector>

namespace bench {

struct Document {
    std::string name;  // short name shown in the table
    std::string bytes; // the UTF-8 text as stored
};

// The three classic documents of the bench fixtures, and the real profiles' JSON files joined into one
// array (each file's byte-order mark removed, the files' order fixed by sorting their paths).
// Raises std::runtime_error when a fixture is missing.
std::vector<Document> LoadCorpus(const std::string& sharedDir);

// The whole content of a file; raises std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::string& path);

} // namespace bench
