// Runs one library's parse, or parse plus compact write, on one document of the benchmark corpus a
// fixed number of times, for an instruction count under callgrind that does not depend on the load
// of the machine:
//   valgrind --tool=callgrind build/bench/bench/quorvel_profile_engine citm_catalog quorvel p+w 20

#include "corpus.h"

#include "json/json_parse.h"
#include "json/json_tree.h"
#include "json/json_write.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if !defined(QUORVEL_BENCH_DATA_DIR) || !defined(QUORVEL_REAL_PROFILES_DIR)
#error "QUORVEL_BENCH_DATA_DIR and QUORVEL_REAL_PROFILES_DIR must name the documents' folders"
#endif

namespace {

std::size_t Quorvel(const std::string& bytes, bool write) {
    const json::TJSONDocument tree = json::ParseJSONBytes(bytes);
    if (!tree) {
        return 0;
    }
    return write ? json::ToUtf8(*tree.Root()).size() : tree.AllocatedBytes();
}

std::size_t RapidJSON(const std::string& bytes, bool write) {
    rapidjson::Document doc;
    doc.Parse(bytes.data(), bytes.size());
    if (doc.HasParseError()) {
        return 0;
    }
    if (!write) {
        return 1;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetSize();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DOCUMENT quorvel|rapidjson parse|p+w ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1], library = argv[2], op = argv[3];
    const int rounds = std::atoi(argv[4]);
    for (auto& doc : bench::LoadCorpus(QUORVEL_BENCH_DATA_DIR, QUORVEL_REAL_PROFILES_DIR)) {
        if (doc.name != name) {
            continue;
        }
        std::size_t total = 0;
        for (int i = 0; i < rounds; ++i) {
            total += library == "rapidjson" ? RapidJSON(doc.bytes, op == "p+w") : Quorvel(doc.bytes, op == "p+w");
        }
        std::printf("%zu\n", total);
        return total == 0 ? 1 : 0;
    }
    std::fprintf(stderr, "no document named %s\n", name.c_str());
    return 2;
}
