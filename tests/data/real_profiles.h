#pragma once

// The real Stream Deck profiles that some tests read carry no licence, so they are not part of the
// repository: they stay in ../shared/fixtures/real-profiles beside it (QUORVEL_SHARED_DIR). Without
// that folder those tests are skipped with the reason, except under CI (CI=true), where a missing
// fixture must fail the run rather than pass it quietly. One macro per test framework:
//   QUORVEL_GTEST_REQUIRE_REAL_PROFILES();   at the top of a GoogleTest test
//   QUORVEL_QTEST_REQUIRE_REAL_PROFILES();   at the top of a Qt Test function or its _data function
// Qt Test runs a test function even after its _data function failed, with no data: under CI the Qt
// form records the failure and then skips, which stops that.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testdata {

inline std::filesystem::path RealProfilesFolder() {
    return std::filesystem::path(QUORVEL_SHARED_DIR) / "fixtures" / "real-profiles";
}

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// Empty when the real profiles are there, else why a test that reads them cannot run.
inline std::string RealProfilesMissing() {
    std::error_code ec;
    if (std::filesystem::is_directory(RealProfilesFolder(), ec)) {
        return {};
    }
    return "no real Stream Deck profiles at " + RealProfilesFolder().lexically_normal().string() +
           " (they carry no licence and are not in the repository)" + (UnderCi() ? "; CI=true requires them" : "");
}

} // namespace testdata

#define QUORVEL_GTEST_REQUIRE_REAL_PROFILES()                                                                          \
    do {                                                                                                               \
        if (const std::string missing_ = testdata::RealProfilesMissing(); !missing_.empty()) {                         \
            if (testdata::UnderCi()) {                                                                                 \
                FAIL() << missing_;                                                                                    \
            }                                                                                                          \
            GTEST_SKIP() << missing_;                                                                                  \
        }                                                                                                              \
    } while (false)

#define QUORVEL_QTEST_REQUIRE_REAL_PROFILES()                                                                          \
    do {                                                                                                               \
        if (const std::string missing_ = testdata::RealProfilesMissing(); !missing_.empty()) {                         \
            if (testdata::UnderCi()) {                                                                                 \
                QTest::qFail(missing_.c_str(), __FILE__, __LINE__);                                                    \
            }                                                                                                          \
            QSKIP(missing_.c_str());                                                                                   \
        }                                                                                                              \
    } while (false)
