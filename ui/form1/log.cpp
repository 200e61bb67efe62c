// The activity log: Logme and the switches that govern it.

#include "ui/form1.h"

#include "core/log_line.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

void TForm1::Logme(const QString& MyMessage) {
    if (!CheckBox2->isChecked()) {
        return; // the line would be thrown away; reading the clock is not worth it
    }
    const QString line = LogLine(clock().Now(), MyMessage);

    // Painting the view costs far more than adding a line. Events are still pumped at every line,
    // but between two paints at least a frame's time passes: lines that arrive faster are drawn
    // together by a deferred repaint.
    constexpr int kFrameMs = 30;
    if (!logRepaint_) {
        logRepaint_ = new QTimer(this);
        logRepaint_->setSingleShot(true);
        logRepaint_->setInterval(kFrameMs);
        connect(logRepaint_, &QTimer::timeout, this, [this] {
            Logmemo->setUpdatesEnabled(true);
            sinceLogPainted_.start();
        });
    }
    if (sinceLogPainted_.isValid() && sinceLogPainted_.elapsed() < kFrameMs) {
        Logmemo->setUpdatesEnabled(false);
        if (!logRepaint_->isActive()) {
            logRepaint_->start();
        }
    } else {
        logRepaint_->stop();
        Logmemo->setUpdatesEnabled(true);
        sinceLogPainted_.start();
    }

    // appendPlainText adds one block without laying out the whole document again.
    Logmemo->appendPlainText(line);
    QTextCursor caret = Logmemo->textCursor();
    caret.movePosition(QTextCursor::End);
    Logmemo->setTextCursor(caret);
    caret.setPosition(Logmemo->document()->lastBlock().position());
    Logmemo->setTextCursor(caret);
    Logmemo->ensureCursorVisible();

    ProcessPendingEvents();
    debugOutput_->Send(line);
}

bool TForm1::Logging() const {
    return CheckBox2->isChecked();
}

bool TForm1::VerboseLogging() const {
    return CheckBox1->isChecked() && CheckBox2->isChecked();
}
