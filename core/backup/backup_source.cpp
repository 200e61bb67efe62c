#include "core/backup/backup_source.h"

#include "core/paths.h"
#include "core/profile_checks.h"
#include "core/profile_paths.h"
#include "platform/error.h"
#include "platform/file_io.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The record is JSON so that a later version can add to it; it names its own version.
const QString kVersionKey = QStringLiteral("version");
const QString kProfileFolderKey = QStringLiteral("profileFolder");
constexpr int kVersion = 1;

} // namespace

QString SourceRecordOf(const QString& backupFolder) {
    return WithoutOneTrailingDelimiter(backupFolder) + QStringLiteral(".source");
}

std::string SourceRecordBytes(const QString& profileFolder) {
    // With links resolved, a folder reached through a link records the same source as the folder
    // itself.
    const QJsonObject record{{kVersionKey, kVersion},
                             {kProfileFolderKey, QDir::toNativeSeparators(ResolvedPath(profileFolder))}};
    return QJsonDocument(record).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<QString> RecordedSourceOf(const QString& backupFolder) {
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(ToPlatformPath(SourceRecordOf(backupFolder)));
    } catch (const platform::Error&) {
        return std::nullopt; // none, or one that cannot be read: the list marks the backup "(folder unknown)"
    }
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QJsonObject record = document.object();
    if (record.value(kVersionKey).toInt() < 1) {
        return std::nullopt;
    }
    const QString folder = record.value(kProfileFolderKey).toString();
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}
