#include "ui/program.h"

#include "core/message_text.h"
#include "ui/form1.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <exception>

int RunQuorvel(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvel/logo.png")));

    // An error while the window is being created ends the program after it has been shown.
    QString failure;
    try {
        TForm1 form;
        form.FormCreate();
        if (form.TerminateRequested()) {
            return 0;
        }
        form.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        // platform::Error with its own message, or another error (out of memory) by its what().
        failure = ErrorText(error);
    } catch (...) {
        // Nothing here throws other types; should anything, the program still says why it ended.
        failure = QStringLiteral("An unexpected error ended the program.");
    }
    QtDialogs(nullptr).ShowMessage(failure);
    return 1;
}
