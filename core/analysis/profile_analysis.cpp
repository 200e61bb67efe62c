/*
 * Lists the JSON files of profiles, words the count line and drops repeated values. The functions
 * keep no state between calls; only ProfilesJSONFiles starts a thread, and it joins it before
 * returning or throwing.
 */
#include "core/analysis/profile_analysis.h"

#include "core/paths.h"
#include "core/qt_text.h"
#include "core/text_compare.h"
#include "platform/file_listing.h"

#include <QSet>
#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <vector>

QStringList ProfileJSONFiles(const QString& topFolder) {
    // Depth 5 counts the top folder as 1.
    std::vector<std::u16string> files;
    platform::ListMatchingFiles(ToPlatformPath(topFolder) + u"*.json", 0, files, true, true, 5);
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(files.size()));
    for (const std::u16string& file : files) {
        paths.append(FromPlatformPath(file));
    }
    return paths;
}

std::vector<QStringList> ProfilesJSONFiles(const QStringList& topFolders) {
    // Sized up front, so each thread writes to its own elements and the vector never moves; no
    // lock is needed.
    std::vector<QStringList> listed(static_cast<std::size_t>(topFolders.size()));
    std::atomic<qsizetype> next{0};
    auto listSome = [&] {
        // next++ hands each index to exactly one thread. With three folders, one thread may take 0
        // and 2 and the other 1, yet each result lands at its folder's index.
        for (qsizetype i = next++; i < topFolders.size(); i = next++) {
            listed[static_cast<std::size_t>(i)] = ProfileJSONFiles(topFolders[i]);
        }
    };
    if (topFolders.size() < 2) {
        listSome();
        return listed;
    }
    std::exception_ptr helperError;
    std::thread helper([&] {
        // An exception leaving a thread's function would end the program, so it is kept and
        // rethrown after the join.
        try {
            listSome();
        } catch (...) {
            helperError = std::current_exception();
        }
    });
    try {
        listSome();
    } catch (...) {
        // Destroying a thread that is still joinable ends the program, so the join comes before
        // the rethrow; an error of the helper's own is then dropped.
        helper.join();
        throw;
    }
    helper.join();
    if (helperError) {
        std::rethrow_exception(helperError);
    }
    return listed;
}

QString OccurrenceCountLine(qint32 matchCounter) {
    return QString::number(matchCounter) + (matchCounter == 1 ? QStringLiteral(" occurence of \"collection\" found")
                                                              : QStringLiteral(" occurences of \"collection\" found"));
}

QStringList WithoutRepeats(const QStringList& values) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& value : values) {
        // A set that has not grown already held the folded key, so the value is a repeat.
        const qsizetype before = seen.size();
        seen.insert(AsciiFoldKey(value));
        if (seen.size() != before) {
            kept.append(value);
        }
    }
    return kept;
}
