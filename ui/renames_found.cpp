/*
 * Lists the renames found in OBS Studio with a check box for those that buttons still use, and
 * passes the user's choices on as signals. Show replaces renames_ and the rows together, and each
 * row stores the index of its rename, by which clicks and Checked() get back to renames_. The
 * check marks live only in the rows, so ShowHeading counts them afresh after Show and after each
 * change. FitColumns sets the column widths by hand, after Show and whenever the viewport is
 * resized.
 */
#include "ui/renames_found.h"

#include "core/message_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// Holds the rename's index in renames_, on the first column only. It stays valid because Show is
// the one place where rows and renames_ change.
constexpr int kIndexRole = Qt::UserRole;

// Other pairs are named only when there are no buttons: 2 buttons in 1 profile give "2 buttons in
// 1 profile", while 0 buttons and 3 other pairs in 1 profile give "3 other pairs in 1 profile".
QString ButtonsText(const PairCount& count) {
    if (count.pairs == 0) {
        return QStringLiteral("no button uses it");
    }
    const QString buttons =
        count.buttons > 0 ? CountOf(count.buttons, QStringLiteral("button"), QStringLiteral("buttons"))
                          : CountOf(count.otherPairs, QStringLiteral("other pair"), QStringLiteral("other pairs"));
    return buttons + QStringLiteral(" in ") +
           CountOf(count.profiles, QStringLiteral("profile"), QStringLiteral("profiles"));
}

// A rename's row, which a screen reader reads from its first cell as one sentence of its columns
// and whether it is checked ("Mic" renamed to "Microphone", Source, collection Show, seen 14:05, 2
// buttons in 1 profile, checked): screen readers do not all say a cell's check box.
class RenameItem : public QTreeWidgetItem {
public:
    RenameItem(QTreeWidget* list, const FoundRename& found)
        : QTreeWidgetItem(list), oldName_(found.obs.oldName), newName_(found.obs.newName) {}

    // The sentence is put together on each request, so it follows the check mark without being
    // stored. text() and checkState() come back through this method with other roles and take the
    // branch to the base class, so there is no endless recursion.
    QVariant data(int column, int role) const override {
        if (role != Qt::AccessibleTextRole || column != RenamesFound::Renamed) {
            return QTreeWidgetItem::data(column, role);
        }
        // Both names go into one arg() call, which replaces them in a single pass; with chained
        // calls a "%2" inside the old name would be replaced by the new name.
        QStringList parts = {QStringLiteral("\"%1\" renamed to \"%2\"").arg(oldName_, newName_),
                             text(RenamesFound::Kind), QStringLiteral("collection ") + text(RenamesFound::Collection)};
        if (!text(RenamesFound::Seen).isEmpty()) {
            parts << QStringLiteral("seen ") + text(RenamesFound::Seen);
        }
        parts << text(RenamesFound::Buttons);
        // Rows without a check box say nothing about being checked.
        if (flags() & Qt::ItemIsUserCheckable) {
            parts << (checkState(RenamesFound::Renamed) == Qt::Checked ? QStringLiteral("checked")
                                                                       : QStringLiteral("not checked"));
        }
        return parts.join(QStringLiteral(", "));
    }

private:
    QString oldName_;
    QString newName_;
};

// When Quorvel first saw the rename: the time for today, else the day.
QString SeenText(const QDateTime& seen) {
    // An unknown time gives an empty cell, and the spoken sentence then leaves out "seen".
    if (!seen.isValid()) {
        return {};
    }
    // Converted before the days are compared: 23:30 UTC is already 01:30 of the next day at UTC+2,
    // and would otherwise count as the wrong day.
    const QDateTime local = seen.toLocalTime();
    const QLocale locale;
    return local.date() == QDate::currentDate() ? locale.toString(local.time(), QLocale::ShortFormat)
                                                : locale.toString(local.date(), QLocale::ShortFormat);
}

} // namespace

RenamesFound::RenamesFound(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RenamesFound"));
    LabelRenames = new QLabel(this);
    LabelRenames->setObjectName(QStringLiteral("LabelRenames"));
    LabelRenames->setWordWrap(true);
    ListViewRenames = new QTreeWidget(this);
    ListViewRenames->setObjectName(QStringLiteral("ListViewRenames"));
    ListViewRenames->setColumnCount(ColumnCount);
    // The labels must keep the order of the Column enum, since cells are filled by its values.
    ListViewRenames->setHeaderLabels({QStringLiteral("Renamed in OBS"), QStringLiteral("Kind"),
                                      QStringLiteral("Collection"), QStringLiteral("Seen"), QStringLiteral("Buttons")});
    ListViewRenames->setRootIsDecorated(false);
    ListViewRenames->setUniformRowHeights(true);
    ListViewRenames->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewRenames->header()->setStretchLastSection(true);
    // FitColumns makes the columns fit instead. With no bar coming and going, its widths cannot
    // change the viewport's size and set off another resize.
    ListViewRenames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListViewRenames->setTextElideMode(Qt::ElideRight);
    // Interactive sections keep the widths FitColumns gives them. The user can drag them too,
    // until the next resize or Show sets them again.
    ListViewRenames->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Three renames at least in view, whatever the room the window leaves it.
    ListViewRenames->setMinimumHeight(ListViewRenames->header()->sizeHint().height() +
                                      3 * (ListViewRenames->fontMetrics().height() + 6));
    ButtonFixRenames = new QPushButton(QStringLiteral("Fix checked"), this);
    ButtonFixRenames->setObjectName(QStringLiteral("ButtonFixRenames"));
    ButtonFixRenames->setToolTip(QStringLiteral("Changes the buttons of every checked rename to its new name, in "
                                                "one run with one backup"));

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(LabelRenames, 1);
    heading->addWidget(ButtonFixRenames, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(heading);
    layout->addWidget(ListViewRenames, 1);

    connect(ListViewRenames, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit renameChosen(item->data(Renamed, kIndexRole).toInt()); });
    // Brings in the keyboard, where Enter activates a row. The mouse can activate one too, so a
    // receiver may get the same index more than once.
    connect(ListViewRenames, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit renameChosen(item->data(Renamed, kIndexRole).toInt()); });
    // The check box sits in the first column, so changes in others are passed over. ShowHeading
    // only reads the rows, so calling it from here does not trigger itemChanged again.
    connect(ListViewRenames, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == Renamed) {
            ShowHeading();
            emit checksChanged();
        }
    });
    connect(ButtonFixRenames, &QPushButton::clicked, this, &RenamesFound::fixAsked);
    // The filter goes on the viewport because its width, not that of the whole list, is the room
    // for the columns: a vertical scroll bar that appears narrows it without resizing the list.
    ListViewRenames->viewport()->installEventFilter(this);
    hide();
}

bool RenamesFound::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListViewRenames->viewport() && event->type() == QEvent::Resize) {
        FitColumns();
    }
    return QWidget::eventFilter(watched, event);
}

// Say the first column wants 200 and the others 300 together. In 400 the others get max(150, 200)
// = 200 and the first keeps 200. In 300 the others stop at half, 150, and the first gets 150. In
// 160 the others still get 150 and the first its minimum of 40, so the sum can exceed the room.
void RenamesFound::FitColumns() {
    const int room = ListViewRenames->viewport()->width();
    std::array<int, ColumnCount> whole{};
    int total = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        // Starts from the header's own width, so an empty list still shows its titles.
        int widest = ListViewRenames->header()->sectionSizeHint(column);
        // The text with its margins, and in the first column the check box before it.
        const int mark = column == Renamed ? ListViewRenames->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8 : 0;
        for (int i = 0; i < ListViewRenames->topLevelItemCount(); ++i) {
            widest = std::max(widest, ListViewRenames->fontMetrics().horizontalAdvance(
                                          ListViewRenames->topLevelItem(i)->text(column)) +
                                          mark + 12);
        }
        whole[column] = widest;
        total += whole[column];
    }
    // Too little room: the other columns give theirs first, down to half their width; what a rename
    // was and is matters most.
    const int others = total - whole[Renamed];
    const int othersNow = total <= room ? others : std::max(others / 2, room - whole[Renamed]);
    const int renamedNow = total <= room ? whole[Renamed] : std::max(40, room - othersNow);
    ListViewRenames->header()->resizeSection(Renamed, renamedNow);
    for (int column = Renamed + 1; column < ColumnCount; ++column) {
        // Shares othersNow out in proportion: a column that wants 100 of 300 gets 66 of 200.
        // Division rounds down, and the stretched last section takes up the pixels left over. The
        // max keeps the divisor from being 0.
        ListViewRenames->header()->resizeSection(column, whole[column] * othersNow / std::max(1, others));
    }
}

// Starts every row anew, so check marks the user changed before are lost. The widths and the
// heading are worked out from the rows and must come after them.
void RenamesFound::Show(std::vector<FoundRename> renames, const QStringList& notes) {
    renames_ = std::move(renames);
    notes_ = notes;
    {
        // Filling cells and setting check marks would emit itemChanged, and with it ShowHeading
        // and checksChanged for a half-built list. Show therefore sends no checksChanged; a caller
        // that depends on the checked rows has to update itself afterwards.
        const QSignalBlocker quiet(ListViewRenames);
        ListViewRenames->clear();
        for (std::size_t i = 0; i < renames_.size(); ++i) {
            const FoundRename& found = renames_[i];
            const PairCount count = found.Count();
            auto* item = new RenameItem(ListViewRenames, found);
            QString kind = ObsItemKindWord(found.obs.kind);
            // The first letter may only be touched when there is one.
            if (!kind.isEmpty()) {
                kind[0] = kind[0].toUpper();
            }
            const QString renamed = QStringLiteral("\"%1\" → \"%2\"").arg(found.obs.oldName, found.obs.newName);
            // A filter is shown with the source it sits on, as in "Filter on Mic".
            const QString source = found.obs.kind == ObsItemKind::Filter && !found.obs.filterSource.isEmpty()
                                       ? QStringLiteral(" on ") + found.obs.filterSource
                                       : QString();
            item->setText(Renamed, renamed);
            item->setText(Kind, kind + source);
            item->setText(Collection, found.obs.collection);
            item->setText(Seen, SeenText(found.obs.firstSeen));
            item->setText(Buttons, ButtonsText(count));
            for (int column = 0; column < ColumnCount; ++column) {
                item->setToolTip(column, item->text(column));
            }
            item->setData(Renamed, kIndexRole, static_cast<int>(i));
            // A rename no button uses has nothing to fix: it is listed, not checked.
            if (count.pairs > 0) {
                item->setCheckState(Renamed, Qt::Checked);
            } else {
                // No check state is set either, so no box is drawn and checkState() reads as
                // unchecked, which keeps the row out of Checked() and of the count in ShowHeading.
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            }
        }
    }
    FitColumns();
    ShowHeading();
    // Notes alone are enough to show the widget; the heading then says that nothing was renamed
    // and lists them.
    setVisible(!renames_.empty() || !notes_.isEmpty());
}

std::vector<FoundRename> RenamesFound::Checked() const {
    std::vector<FoundRename> checked;
    for (int i = 0; i < ListViewRenames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListViewRenames->topLevelItem(i);
        if (item->checkState(Renamed) == Qt::Checked) {
            // Copies the rename, so the result stays usable after a later Show.
            checked.push_back(renames_[static_cast<std::size_t>(item->data(Renamed, kIndexRole).toInt())]);
        }
    }
    return checked;
}

void RenamesFound::ShowHeading() {
    // The rows say it: a rename with buttons is checkable, and checked or not.
    int withButtons = 0;
    int checked = 0;
    for (int i = 0; i < ListViewRenames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListViewRenames->topLevelItem(i);
        // Counts checkable rows, whether checked or not: 4 renames, 3 of them checkable and 1
        // checked, read "4, 3 of them with buttons".
        withButtons += (item->flags() & Qt::ItemIsUserCheckable) ? 1 : 0;
        checked += item->checkState(Renamed) == Qt::Checked ? 1 : 0;
    }
    QString text = renames_.empty()
                       ? QStringLiteral("Nothing was renamed in OBS Studio since Quorvel last looked.")
                       : QStringLiteral("Renamed in OBS Studio: %1, %2 of them with buttons on the old name.")
                             .arg(renames_.size())
                             .arg(withButtons);
    for (const QString& note : notes_) {
        text += QStringLiteral("\n") + note;
    }
    LabelRenames->setText(text);
    // Also turns the button off when the user unchecks the last row, so fixAsked is not sent by a
    // click with nothing checked.
    ButtonFixRenames->setEnabled(checked > 0);
}
