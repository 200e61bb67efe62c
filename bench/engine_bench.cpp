// The JSON engine against other JSON libraries, on the same documents in the same run: parsing a UTF-8
// buffer held in memory, and parsing it plus writing the compact form back to UTF-8.

#include "corpus.h"
#include "heap_meter.h"

#include "base/error.h"
#include "base/utf.h"
#include "json/file_decoding.h"
#include "json/json_parse.h"
#include "json/json_tree.h"
#include "json/json_write.h"

#include <QByteArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#if !defined(QUORVEL_BENCH_DATA_DIR) || !defined(QUORVEL_REAL_PROFILES_DIR)
#error "QUORVEL_BENCH_DATA_DIR and QUORVEL_REAL_PROFILES_DIR must name the documents' folders"
#endif

namespace {

// One adapter per library: Parse gives a tree (or nothing), Write its compact UTF-8 text.
// The engine as document files use it: strict UTF-8 straight into the tree, and the compact form
// straight to UTF-8.
struct Quorvel {
    static constexpr const char* name = "quorvel";
    using Tree = json::TJSONDocument;
    static Tree Parse(const std::string& bytes) { return json::ParseJSONBytes(bytes); }
    static bool Ok(const Tree& tree) { return static_cast<bool>(tree); }
    static std::string Write(const Tree& tree) { return json::ToUtf8(*tree.Root()); }
    static std::size_t OwnBytes(const Tree& tree) { return tree.AllocatedBytes(); }
};

// The same through the whole UTF-16 text: decode, parse, write the compact text, encode it.
struct QuorvelUtf16 : Quorvel {
    static constexpr const char* name = "quorvel_u16";
    static Tree Parse(const std::string& bytes) { return json::ParseJSONValue(json::DecodeJSONFileBytes(bytes)); }
    static std::string Write(const Tree& tree) { return base::EncodeUtf8(json::ToString(*tree.Root())); }
};

template <unsigned Flags> struct RapidJSONWith {
    using Tree = std::unique_ptr<rapidjson::Document>;
    static Tree Parse(const std::string& bytes) {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse<Flags>(bytes.data(), bytes.size());
        return doc;
    }
    static bool Ok(const Tree& tree) { return !tree->HasParseError(); }
    static std::string Write(const Tree& tree) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        tree->Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    }
};

// RapidJSON as a user who picks it runs it: Document::Parse with its default flags (numbers to
// double) and its Writer.
struct RapidJSON : RapidJSONWith<rapidjson::kParseDefaultFlags> {
    static constexpr const char* name = "rapidjson";
};

// The like-for-like setting: numbers keep their characters, as in Quorvel's tree (the DOM then holds
// them as strings, so they are written quoted).
struct RapidJSONNumbersAsStrings : RapidJSONWith<rapidjson::kParseNumbersAsStringsFlag> {
    static constexpr const char* name = "rapidjson_str";
};

struct Nlohmann {
    static constexpr const char* name = "nlohmann";
    using Tree = nlohmann::json;
    static Tree Parse(const std::string& bytes) { return nlohmann::json::parse(bytes, nullptr, false); }
    static bool Ok(const Tree& tree) { return !tree.is_discarded(); }
    static std::string Write(const Tree& tree) { return tree.dump(); }
};

struct QtJson {
    static constexpr const char* name = "qt";
    using Tree = QJsonDocument;
    static Tree Parse(const std::string& bytes) {
        return QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    static bool Ok(const Tree& tree) { return !tree.isNull(); }
    static std::string Write(const Tree& tree) { return tree.toJson(QJsonDocument::Compact).toStdString(); }
};

// simdjson parses into its reusable parser's tape; it has no tree to write from, so it only parses.
struct SimdJSON {
    static constexpr const char* name = "simdjson";
    struct Tree {
        std::unique_ptr<simdjson::dom::parser> parser = std::make_unique<simdjson::dom::parser>();
        bool ok = false;
    };
    static bool Ok(const Tree& tree) { return tree.ok; }
};

// Heap bytes per document byte: the most held at once while parsing, and what the tree keeps.
void MemoryCounters(benchmark::State& state, const bench::Document& doc, std::size_t peak, std::size_t retained) {
    const double size = static_cast<double>(doc.bytes.size());
    state.counters["peak_per_byte"] = static_cast<double>(peak) / size;
    state.counters["tree_per_byte"] = static_cast<double>(retained) / size;
}

template <class Lib> void ParseOnly(benchmark::State& state, const bench::Document& doc) {
    {
        bench::heap_meter::Start();
        auto tree = Lib::Parse(doc.bytes);
        std::size_t retained = 0;
        const std::size_t peak = bench::heap_meter::Stop(&retained);
        if (!Lib::Ok(tree)) {
            state.SkipWithError("the document did not parse");
            return;
        }
        MemoryCounters(state, doc, peak, retained);
        const double size = static_cast<double>(doc.bytes.size());
        if constexpr (requires { Lib::OwnBytes(tree); }) {
            state.counters["own_tree_per_byte"] = static_cast<double>(Lib::OwnBytes(tree)) / size;
        }
    }
    for (auto _ : state) {
        auto tree = Lib::Parse(doc.bytes);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.bytes.size()));
}

template <class Lib> void ParseAndWrite(benchmark::State& state, const bench::Document& doc) {
    {
        auto tree = Lib::Parse(doc.bytes);
        if (!Lib::Ok(tree)) {
            state.SkipWithError("the document did not parse");
            return;
        }
        state.counters["output_bytes"] = static_cast<double>(Lib::Write(tree).size());
    }
    for (auto _ : state) {
        auto tree = Lib::Parse(doc.bytes);
        std::string out = Lib::Write(tree);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.bytes.size()));
}

template <> void ParseOnly<SimdJSON>(benchmark::State& state, const bench::Document& doc) {
    const simdjson::padded_string padded(doc.bytes);
    {
        bench::heap_meter::Start();
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        const bool ok = parser.parse(padded).get(root) == simdjson::SUCCESS;
        std::size_t retained = 0;
        const std::size_t peak = bench::heap_meter::Stop(&retained);
        if (!ok) {
            state.SkipWithError("the document did not parse");
            return;
        }
        MemoryCounters(state, doc, peak, retained);
    }
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        auto error = parser.parse(padded).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.bytes.size()));
}

template <class Lib> void Register(const bench::Document& doc) {
    const std::string base = "engine/" + doc.name + "/";
    benchmark::RegisterBenchmark((base + "parse/" + Lib::name).c_str(), ParseOnly<Lib>, doc)
        ->Unit(benchmark::kMillisecond);
    if constexpr (requires { &Lib::Write; }) {
        benchmark::RegisterBenchmark((base + "parse_write/" + Lib::name).c_str(), ParseAndWrite<Lib>, doc)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<bench::Document> corpus;
    try {
        corpus = bench::LoadCorpus(QUORVEL_BENCH_DATA_DIR, QUORVEL_REAL_PROFILES_DIR);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const auto& doc : corpus) {
        Register<Quorvel>(doc);
        Register<QuorvelUtf16>(doc);
        Register<RapidJSON>(doc);
        Register<RapidJSONNumbersAsStrings>(doc);
        Register<Nlohmann>(doc);
        Register<QtJson>(doc);
        Register<SimdJSON>(doc);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
