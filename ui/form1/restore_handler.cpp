// The "Restore backup…" command's handler: runs the command on the profile folder of the field, and
// shows the profiles again.

#include "ui/form1.h"

#include "core/restore/restore_command.h"

#include <QLineEdit>
#include <QListWidget>
#include <optional>

void TForm1::ButtonRestoreClick() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    const std::optional<RestoreDone> done = RestoreCommand(Seams()).Run(Edit1->text());
    if (!done) {
        return;
    }
    // The buttons a "Fix checked" run changed are on their old names again.
    ForgetRenamesFixedAfter(done->backup.folder);
    // The analysis described the folder as it was.
    analysis_ = Analysis();
    ListBox2->clear();
    ListBox3->clear();
    CurrentSceneCollection->clear();
    RefreshAll(true);
}
