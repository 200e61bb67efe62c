#include "ui/accessibility.h"

#include "ui/buttons_view.h"
#include "ui/form1.h"
#include "ui/name_kind_choice.h"
#include "ui/obs_name_check.h"
#include "ui/renames_found.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QSplitter>
#include <QTreeWidget>

namespace {

bool IsEnter(const QKeyEvent& key) {
    // The keypad's Enter comes with the keypad modifier; Shift, Ctrl or Alt make it another key.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter and the keypad's Enter press the focused button as Space does: outside a dialog Qt's buttons
// take only Space. A held Enter presses once, and its repeats are dropped, so that they do not
// answer the question the press opens (its Yes has the focus).
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !IsEnter(*static_cast<QKeyEvent*>(event))) {
            return false;
        }
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            return true;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            button->click();
            return true;
        }
        return false;
    }
};

class TellItemOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            auto* view = static_cast<QAbstractItemView*>(watched);
            QMetaObject::invokeMethod(
                view, [view] { TellFocusOfCurrentItem(*view); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void TellFocusOfCurrentItem(QAbstractItemView& view) {
        const QModelIndex current = view.currentIndex();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
        if (!view.hasFocus() || !current.isValid() || list == nullptr || list->tableInterface() == nullptr) {
            return;
        }
        // The lists here hold rows of top-level items: a row's place in the model is its place shown.
        if (QAccessibleInterface* item = list->tableInterface()->cellAt(current.row(), current.column())) {
            QAccessibleEvent focus(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
};

// Puts the mnemonic before the first `letter` of the caption, either case: Alt and the letter then
// presses the button, or moves to the label's buddy. Captions the handlers write again carry theirs
// in their own text.
template <typename W> void GiveMnemonic(W* widget, QChar letter) {
    QString text = widget->text();
    const qsizetype at = text.indexOf(letter, 0, Qt::CaseInsensitive);
    if (text.contains(u'&') || at < 0) {
        return;
    }
    text.insert(at, u'&');
    widget->setText(text);
}

// What a control does where its caption does not say it all: read by screen readers after the name
// (on Windows as UI Automation's full description and help text), and shown by Shift+F1.
void Describe(QWidget* widget, const QString& text) {
    widget->setAccessibleDescription(text);
    widget->setWhatsThis(text);
}

} // namespace

void SetUpAccessibility(TForm1& form) {
    // Each field and list is named by the label above or beside it, whose mnemonic moves to it.
    form.Label1->setBuddy(form.Edit1);
    form.Label2->setBuddy(form.ComboBoxProfiles_new);
    form.Label5->setBuddy(form.ListBoxSceneCollections);
    form.Label3->setBuddy(form.CurrentSceneCollection);
    form.Label4->setBuddy(form.NewSceneCollection);

    // Letters unique in the window; the captions' own words where they can be.
    GiveMnemonic(form.Label1, u's');
    GiveMnemonic(form.Button3, u'f');
    GiveMnemonic(form.Refresh, u'e');
    GiveMnemonic(form.Button2, u'x');
    GiveMnemonic(form.CheckBox2, u'g');
    GiveMnemonic(form.CheckBox1, u'v');
    GiveMnemonic(form.Label2, u'p');
    GiveMnemonic(form.CheckBoxAllProfiles, u'l');
    GiveMnemonic(form.KindChoice->LabelNameKind, u'm');
    GiveMnemonic(form.KindChoice->LabelObsCollection, u'o');
    GiveMnemonic(form.Button4, u'a');
    GiveMnemonic(form.Label5, u'c');
    GiveMnemonic(form.KindChoice->ButtonObsFolder, u'd');
    GiveMnemonic(form.ObsCheck->CheckBoxOnlyMissing, u'n');
    GiveMnemonic(form.Renames->ButtonFixRenames, u'i');
    GiveMnemonic(form.Label3, u'h');
    GiveMnemonic(form.Label4, u'w');
    GiveMnemonic(form.Button1, u'r');
    GiveMnemonic(form.ButtonRestore, u'b');

    // Item views take no name from a label (a combo box or a field does): theirs is given, the
    // names list's for whichever kind of name it lists. The button list is named by its heading.
    form.ListBoxSceneCollections->setAccessibleName(QStringLiteral("Names found"));
    form.Renames->ListViewRenames->setAccessibleName(QStringLiteral("Renamed in OBS Studio"));
    form.ListViewButtons->setAccessibleName(form.LabelButtons->text());
    form.Logmemo->setAccessibleName(QStringLiteral("Log"));
    form.Memo1->setAccessibleName(QStringLiteral("JSON before the change"));
    form.Memo2->setAccessibleName(QStringLiteral("JSON after the change"));
    form.RightSplit->setAccessibleName(QStringLiteral("Button list and log"));
    form.ProgressBar->setAccessibleName(QStringLiteral("Progress"));
    form.Image1->setAccessibleName(QStringLiteral("Quorvel"));
    form.SizeGrip1->setAccessibleName(QStringLiteral("Size grip"));

    // The switches and lists with a tooltip are described by it (Qt's fallback); these have none.
    Describe(form.Button3, QStringLiteral("Choose another folder of Stream Deck profiles, then list its profiles"));
    Describe(form.Refresh, QStringLiteral("List the profiles in the profile folder again"));
    Describe(form.Button2, QStringLiteral("Open the profile folder in the file manager"));
    Describe(form.CheckBox2, QStringLiteral("Logs every step, in the log view below the button list"));
    Describe(form.CheckBox1, QStringLiteral("Adds a log line for every pair that the analysis and Replace go through"));
    Describe(form.ComboBoxProfiles_new,
             QStringLiteral("The profile that Analyze and Replace work on, unless All profiles is checked"));
    Describe(form.Button4, QStringLiteral("Lists every name of the chosen kind that the buttons hold"));
    Describe(form.ListBoxSceneCollections,
             QStringLiteral("Enter or a click chooses the name to be changed; the arrow keys move through the "
                            "names without choosing one"));
    Describe(form.ListViewButtons,
             QStringLiteral("One row for each button or multi-action step that holds the chosen name: its profile, "
                            "page, place, action and title. Replace changes the checked rows; Space checks or "
                            "unchecks the selected rows."));
    Describe(form.Renames->ListViewRenames,
             QStringLiteral("One row for each rename found in OBS Studio's files: Enter or a click lists the buttons "
                            "still on the old name; Space checks or unchecks it for Fix checked"));
    Describe(form.CurrentSceneCollection, QStringLiteral("The name chosen in the names list"));
    Describe(form.NewSceneCollection, QStringLiteral("The name that takes its place; OBS Studio's names are offered "
                                                     "as you type. Enter asks to Replace."));
    Describe(form.Button1,
             QStringLiteral("Backs up the profile folder, then gives the checked buttons the new name, once you "
                            "confirm"));
    Describe(form.ButtonRestore, QStringLiteral("Makes the profile folder one of its backups again, once you "
                                                "confirm"));

    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
             form.ListBoxSceneCollections, form.ListViewButtons, form.Renames->ListViewRenames}) {
        TellItemUnderCursorOnFocus(*list);
    }

    auto* enter = new EnterPressesButton(&form);
    for (QPushButton* button : {form.Button3, form.Refresh, form.Button2, form.KindChoice->ButtonObsFolder,
                                form.Button4, form.Renames->ButtonFixRenames, form.Button1, form.ButtonRestore}) {
        button->installEventFilter(enter);
    }
    // Enter in the new name field asks to Replace, for the name typed. Where the user has moved to a
    // name in the field's list of OBS Studio's names, Enter takes that name and asks nothing: the
    // list hands its Enter to the field before it closes, and the field would send it on with the
    // name half typed. A held Enter asks once.
    form.NewSceneCollection->installEventFilter(enter);
    QObject::connect(form.NewSceneCollection, &QLineEdit::returnPressed, form.Button1, [&form] {
        const QCompleter* names = form.NewSceneCollection->completer();
        const QAbstractItemView* list = names != nullptr ? names->popup() : nullptr;
        if (list == nullptr || !list->isVisible() || !list->currentIndex().isValid()) {
            form.Button1->click();
        }
    });
}

void TellItemUnderCursorOnFocus(QAbstractItemView& list) {
    list.installEventFilter(new TellItemOnFocus(&list));
}

void ShowButtonListHeading(TForm1& form, const QString& heading) {
    form.LabelButtons->setText(heading);
    form.ListViewButtons->setAccessibleName(heading);
    form.ListViewButtons->Announce(heading);
}
