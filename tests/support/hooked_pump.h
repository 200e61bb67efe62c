#pragma once

#include "core/event_pump.h"
#include "ui/form1.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <functional>

// Runs the test's action at the pump that follows a given log line: "Processing FILE" is logged just
// before that file is changed, so this is where another program (or a full disk) strikes. The log
// must be on.
class HookedPump : public EventPump {
public:
    TForm1* form = nullptr;
    QString afterLine;
    std::function<void()> action;

    void ProcessEvents() override {
        if (action && form && form->Logmemo->document()->lastBlock().text().endsWith(afterLine)) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
        QCoreApplication::processEvents();
    }
};
