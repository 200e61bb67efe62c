#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/analysis/file_analysis.h"
#include "core/name_kinds.h"
#include "recording_hooks.h"
#include "test_files.h"
#include "json/json_parse.h"

#include <QString>
#include <QStringList>
#include <filesystem>

// The button list of one profile as the window lists it after an analysis of `kind`: the files read
// and analysed one by one, the pages named, every row of `name` in `obsCollection`, all checked.
inline AnalysedButtons AnalysedProfile(const QString& profile, const QString& topFolder, const QStringList& files,
                                       NameKind kind = NameKind::SceneCollection) {
    AnalysedButtons buttons;
    const int number = buttons.AddProfile(profile, topFolder);
    for (const QString& file : files) {
        const json::TJSONDocument document =
            json::ParseJSONBytes(test_support::ReadBytes(std::filesystem::path(file.toStdU16String())));
        RecordingHooks hooks;
        buttons.AddFile(number, file, AnalyseFile(document.Root(), u"collection", hooks, kind).contents);
    }
    buttons.NamePages();
    return buttons;
}

inline ButtonRows AnalysedRows(const QString& profile, const QString& topFolder, const QStringList& files,
                               const QString& name, NameKind kind = NameKind::SceneCollection,
                               const QString& obsCollection = {}) {
    return AnalysedProfile(profile, topFolder, files, kind).RowsFor(name, kind, obsCollection);
}

// The names list's texts of `names`: "Compressor on Mic" for a filter on its source.
inline QStringList ListedTexts(const std::vector<ListedName>& names) {
    QStringList texts;
    for (const ListedName& name : names) {
        texts << name.Text();
    }
    return texts;
}
