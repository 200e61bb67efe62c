// The window in a process of its own, for a test that cuts it off: starts as the program does (the
// default profile folder from HOME, recovery included), then runs one command with every question
// answered Yes, and prints each message it showed, one per line, as the test reads them.
//   quorvel_kill_child start | replace OLD NEW | replace-all OLD NEW | restore INDEX
// replace-all analyses and rewrites every profile at once.

#include "form_under_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString command = args.value(1);

    FormUnderTest form;
    form->CheckBox2->setChecked(true);
    form->FormCreate();
    if (command == "replace" || command == "replace-all") {
        form->CheckBoxAllProfiles->setChecked(command == "replace-all");
        form.Analyse();
        form.Replace(args.value(2), args.value(3));
    } else if (command == "restore") {
        form.Restore(static_cast<std::size_t>(args.value(2).toInt()));
    }
    for (const QString& message : form.dialogs->messages()) {
        std::printf("%s\n", qPrintable(QString(message).replace("\r\n", " ")));
    }
    return 0;
}
