// Opens the real window on a profile folder, lets discovery run and saves the client area as a
// picture: quorvel_screenshot FOLDER OUT.png [--logging] [--restore] [--all-profiles] [--name NAME]
// With --restore the picture is of the list that "Restore backup…" shows for the folder. With --name
// the profile (or with --all-profiles every profile) is analysed and NAME chosen in the list, so that
// the picture shows the buttons that hold it.
#include "ui/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: quorvel_screenshot FOLDER OUT.png [--logging] [--restore] [--all-profiles] "
                               "[--name NAME]\n";
        return 2;
    }

    TForm1 form;
    form.FormCreate();
    if (form.TerminateRequested()) {
        return 1;
    }
    form.show();
    QApplication::processEvents();
    if (args.contains(QStringLiteral("--logging"))) {
        form.CheckBox2->click();
    }
    form.Edit1->setText(args.at(1));
    form.Refresh->click();
    if (args.contains(QStringLiteral("--all-profiles"))) {
        form.CheckBoxAllProfiles->click();
    }
    if (const qsizetype name = args.indexOf(QStringLiteral("--name")); name > 0 && name + 1 < args.size()) {
        form.Button4->click();
        const auto found = form.ListBoxSceneCollections->findItems(args.at(name + 1), Qt::MatchExactly);
        if (!found.isEmpty()) {
            // As a click does: the row selected, then the list's handler takes its name, and the
            // button list follows the name.
            form.ListBoxSceneCollections->setCurrentItem(found.first());
            form.ListBoxSceneCollectionsClick();
        }
    }
    // Let a deferred repaint of the log view land before the picture is taken.
    QEventLoop settle;
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();

    if (args.contains(QStringLiteral("--restore"))) {
        QPixmap list;
        QTimer::singleShot(300, [&list] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                list = dialog->grab();
                dialog->close();
            }
        });
        form.ButtonRestore->click();
        if (list.isNull() || !list.save(args.at(2))) {
            QTextStream(stderr) << "no backup list to save as " << args.at(2) << "\n";
            return 1;
        }
        return 0;
    }
    const QPixmap shot = form.grab();
    if (!shot.save(args.at(2))) {
        QTextStream(stderr) << "could not save " << args.at(2) << "\n";
        return 1;
    }
    return 0;
}
