#include "ui/form1.h"

#include "platform/debug_output.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Milliseconds since the start of the current local hour: 0 to 3599999.
int MillisecondsIntoHour(const QDateTime& now) {
    const QTime t = now.toLocalTime().time();
    return (t.minute() * 60 + t.second()) * 1000 + t.msec();
}

} // namespace

void TForm1::Logme(const QString& MyMessage) {
    const QString line = QString::number(MillisecondsIntoHour(clock().Now())) + QString(8, u' ') + MyMessage;
    if (!CheckBox2->isChecked())
        return;

    // appendPlainText adds one block without laying out the whole document again.
    Logmemo->appendPlainText(line);
    QTextCursor caret = Logmemo->textCursor();
    caret.movePosition(QTextCursor::End);
    Logmemo->setTextCursor(caret);
    caret.setPosition(Logmemo->document()->lastBlock().position());
    Logmemo->setTextCursor(caret);
    Logmemo->ensureCursorVisible();

    QCoreApplication::processEvents();
    platform::OutputDebugLine(line.toStdU16String());
}
