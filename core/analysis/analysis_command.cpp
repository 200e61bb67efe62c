/*
 * Runs the analysis over the files of the chosen profiles and fills one Analysis per kind of name.
 * Run does this for a single kind, writes the log and then builds the list of names; RunKinds
 * serves several kinds at once, without log lines or a list of names. Both go through Analyse,
 * which collects the files, parses each one once, hands the document to every Analysis and names
 * the pages last. Log, progress and event handling go through hooks_.
 */
#include "core/analysis/analysis_command.h"

#include "core/analysis/file_analysis.h"
#include "core/analysis/file_read_ahead.h"
#include "core/analysis/profile_analysis.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "json/json_parse.h"

#include <QElapsedTimer>
#include <QSet>
#include <string>
#include <utility>

ButtonRows Analysis::RowsFor(const ListedName& chosen) const {
    // Rows of a scene collection value depend on the value alone; the OBS collection and the
    // filter's source play no part in them.
    return kind == NameKind::SceneCollection ? buttons.RowsFor(chosen.name)
                                             : buttons.RowsFor(chosen.name, kind, obsCollection, chosen.filterSource);
}

void AnalysisCommand::Run(const AnalysisRequest& request, Analysis& into) {
    // Analyse only appends, so results of an earlier run have to be cleared first. The kind must
    // be set before the call, because Analyse reads it for each file.
    into = Analysis();
    into.kind = request.kind;
    into.obsCollection = request.obsCollection;
    Analyse(request.profiles, {&into}, true);

    hooks_.Logme(QStringLiteral(" "));
    hooks_.Logme(QString::number(into.found.size()) + QStringLiteral(" total occurences of of \"collection\" found"));

    // Scenes, sources and filters are named within one OBS collection: those of the chosen one, and
    // those whose buttons name none.
    into.names = request.kind == NameKind::SceneCollection
                     ? into.buttons.ListedCollectionValues(WithoutRepeats(into.found))
                     : into.buttons.NamesOf(request.kind, request.obsCollection);
}

std::map<NameKind, Analysis> AnalysisCommand::RunKinds(const std::vector<AnalysedProfile>& profiles,
                                                       const std::set<NameKind>& kinds) {
    std::map<NameKind, Analysis> analyses;
    std::vector<Analysis*> into;
    for (const NameKind kind : kinds) {
        // The pointers taken here stay valid while further kinds are added, because a std::map
        // does not move its elements.
        Analysis& analysis = analyses[kind];
        analysis.kind = kind;
        into.push_back(&analysis);
    }
    // Analyse takes the front of the list and so needs at least one entry. Without kinds no file
    // is read and the map comes back empty.
    if (!into.empty()) {
        Analyse(profiles, into, false);
    }
    return analyses;
}

void AnalysisCommand::Analyse(const std::vector<AnalysedProfile>& profiles, const std::vector<Analysis*>& into,
                              bool logged) {
    // The file list is built in the first Analysis and copied to the others afterwards.
    Analysis& first = *into.front();
    QStringList topFolders;
    for (const AnalysedProfile& profile : profiles) {
        topFolders.append(TopFolderOfManifest(profile.manifest));
    }
    const std::vector<QStringList> profileFiles = ProfilesJSONFiles(topFolders);
    // A file that lies below the top folders of two profiles can be listed for both. It is
    // analysed once, at the place where it first appears.
    QSet<QString> listed;
    for (std::size_t p = 0; p < profiles.size(); ++p) {
        const AnalysedProfile& profile = profiles[p];
        const QString& topFolder = topFolders[static_cast<qsizetype>(p)];
        if (logged) {
            hooks_.Logme(QStringLiteral(" "));
            hooks_.Logme(QStringLiteral("Profile \"") + profile.name + QStringLiteral("\" selected"));
            hooks_.Logme(QStringLiteral("File name  is ") + profile.manifest);
            hooks_.Logme(QStringLiteral("Top folder is ") + topFolder);
        }
        for (Analysis* analysis : into) {
            // The returned number is not needed: profiles are added in the order of `profiles`, so
            // the numbers are the same in every Analysis.
            analysis->buttons.AddProfile(profile.name, topFolder);
        }
        for (const QString& file : profileFiles[p]) {
            if (!listed.contains(file)) {
                listed.insert(file);
                first.files.append(file);
            }
        }
    }
    for (Analysis* analysis : into) {
        analysis->files = first.files;
    }

    std::vector<std::u16string> files;
    files.reserve(static_cast<std::size_t>(first.files.size()));
    for (const QString& file : first.files) {
        files.push_back(ToPlatformPath(file));
    }
    // The reader is given the paths in the order of first.files, and Next() takes no path. The
    // loop below must therefore call it exactly once per file, without skipping any, or contents
    // and paths would no longer match.
    FileReadAhead reads(files);

    const QString searched = QStringLiteral("collection");
    // The bar is set at a repaint's pace, not per file: each value that moves it by a chunk repaints it
    // at once, which cost a fast analysis a sixth of its time.
    QElapsedTimer sinceProgress;
    constexpr qint64 kProgressIntervalMs = 8;
    const auto fileCount = static_cast<qsizetype>(files.size());
    for (qsizetype i = 0; i < fileCount; ++i) {
        const QString& path = first.files[i];
        // The timer is invalid until its first start, so the first file reports progress at once.
        // At 1 ms per file, about every eighth file does so after that.
        if (!sinceProgress.isValid() || sinceProgress.elapsed() >= kProgressIntervalMs) {
            hooks_.Progress(QStringLiteral("Analyzing"), i, fileCount);
            sinceProgress.start();
        }
        // Logme drops every line while logging is off; a long analysis builds none that nobody sees.
        if (logged && hooks_.Logging()) {
            hooks_.Logme(QStringLiteral(" "));
            hooks_.Logme(QStringLiteral("Now checking ") + QString::number(i) + u' ' + path);
        }
        hooks_.ProcessPendingEvents();

        // Not JSON gives an empty document, which holds nothing to find.
        const json::TJSONDocument document = json::ParseJSONBytes(reads.Next());
        // The parsed document is shared by all kinds, so a further kind costs another walk through
        // it but no second read or parse.
        for (Analysis* analysis : into) {
            FileAnalysis found = AnalyseFile(document.Root(), ToView(searched), hooks_, analysis->kind);
            // The switches change only while events are pumped: asked again after the pump.
            if (logged && hooks_.Logging()) {
                hooks_.Logme(OccurrenceCountLine(found.found.matchCounter));
            }
            if (logged && hooks_.VerboseLogging()) {
                for (const QString& value : found.found.values) {
                    hooks_.Logme(QStringLiteral("----- >Found value: ") + value);
                }
            }
            // Repeats are kept here, so Run's total counts occurrences; it removes the repeats
            // only for the list of names.
            analysis->found.append(found.found.values);
            // The profile is looked up from the path, not taken from the list that named the file,
            // so a file in nested top folders goes to the innermost profile.
            analysis->buttons.AddFile(analysis->buttons.ProfileOf(path), path, std::move(found.contents));
        }
    }
    for (Analysis* analysis : into) {
        // Has to wait until the loop is done, because any file of a profile may hold the folder
        // button that names a page.
        analysis->buttons.NamePages();
    }
}
