/*
 * Stateless helpers that turn counts, lists, multi-line messages and exceptions into display text.
 */
#include "core/message_text.h"

#include "core/qt_text.h"
#include "platform/error.h"

QString CountOf(qsizetype n, const QString& one, const QString& many) {
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + u' ' + many;
}

QString ListedWithMore(const QStringList& entries) {
    QStringList named = entries.mid(0, kEntriesNamed);
    if (entries.size() > kEntriesNamed) {
        named << QStringLiteral("...");
    }
    return named.join(QStringLiteral("\r\n"));
}

QString OneLine(QString text) {
    // CR LF is replaced first, so that the pair becomes one blank; replacing LF first would leave
    // the CR behind.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

QString ErrorText(const std::exception& error) {
    if (const auto* platformError = dynamic_cast<const platform::Error*>(&error)) {
        return ToQString(platformError->message());
    }
    return QString::fromUtf8(error.what());
}
