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
    return kind == NameKind::SceneCollection ? buttons.RowsFor(chosen.name)
                                             : buttons.RowsFor(chosen.name, kind, obsCollection, chosen.filterSource);
}

void AnalysisCommand::Run(const AnalysisRequest& request, Analysis& into) {
    into = Analysis();
    into.kind = request.kind;
    into.obsCollection = request.obsCollection;

    QStringList topFolders;
    for (const AnalysedProfile& profile : request.profiles) {
        topFolders.append(TopFolderOfManifest(profile.manifest));
    }
    const std::vector<QStringList> profileFiles = ProfilesJSONFiles(topFolders);
    QSet<QString> listed;
    for (std::size_t p = 0; p < request.profiles.size(); ++p) {
        const AnalysedProfile& profile = request.profiles[p];
        const QString& topFolder = topFolders[static_cast<qsizetype>(p)];
        hooks_.Logme(QStringLiteral(" "));
        hooks_.Logme(QStringLiteral("Profile \"") + profile.name + QStringLiteral("\" selected"));
        hooks_.Logme(QStringLiteral("File name  is ") + profile.manifest);
        hooks_.Logme(QStringLiteral("Top folder is ") + topFolder);
        into.buttons.AddProfile(profile.name, topFolder);
        for (const QString& file : profileFiles[p]) {
            if (!listed.contains(file)) {
                listed.insert(file);
                into.files.append(file);
            }
        }
    }

    std::vector<std::u16string> files;
    files.reserve(static_cast<std::size_t>(into.files.size()));
    for (const QString& file : into.files) {
        files.push_back(ToPlatformPath(file));
    }
    FileReadAhead reads(files);

    const QString searched = QStringLiteral("collection");
    // The bar is set at a repaint's pace, not per file: each value that moves it by a chunk repaints it
    // at once, which cost a fast analysis a sixth of its time.
    QElapsedTimer sinceProgress;
    constexpr qint64 kProgressIntervalMs = 8;
    const auto fileCount = static_cast<qsizetype>(files.size());
    for (qsizetype i = 0; i < fileCount; ++i) {
        const QString& path = into.files[i];
        if (!sinceProgress.isValid() || sinceProgress.elapsed() >= kProgressIntervalMs) {
            hooks_.Progress(QStringLiteral("Analyzing"), i, fileCount);
            sinceProgress.start();
        }
        // Logme drops every line while logging is off; a long analysis builds none that nobody sees.
        if (hooks_.Logging()) {
            hooks_.Logme(QStringLiteral(" "));
            hooks_.Logme(QStringLiteral("Now checking ") + QString::number(i) + u' ' + path);
        }
        hooks_.ProcessPendingEvents();

        // Not JSON gives an empty document, which holds nothing to find.
        const json::TJSONDocument document = json::ParseJSONBytes(reads.Next());
        FileAnalysis analysis = AnalyseFile(document.Root(), ToView(searched), hooks_, request.kind);
        const PairValues& found = analysis.found;
        if (hooks_.Logging()) {
            hooks_.Logme(OccurrenceCountLine(found.matchCounter));
        }
        if (hooks_.VerboseLogging()) {
            for (const QString& value : found.values) {
                hooks_.Logme(QStringLiteral("----- >Found value: ") + value);
            }
        }
        into.found.append(found.values);
        into.buttons.AddFile(into.buttons.ProfileOf(path), path, std::move(analysis.contents));
    }
    into.buttons.NamePages();

    hooks_.Logme(QStringLiteral(" "));
    hooks_.Logme(QString::number(into.found.size()) + QStringLiteral(" total occurences of of \"collection\" found"));

    // Scenes, sources and filters are named within one OBS collection: those of the chosen one, and
    // those whose buttons name none.
    into.names = request.kind == NameKind::SceneCollection
                     ? into.buttons.ListedCollectionValues(WithoutRepeats(into.found))
                     : into.buttons.NamesOf(request.kind, request.obsCollection);
}
