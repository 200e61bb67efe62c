#include "ui/buttons_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <tuple>
#include <utility>

namespace {

const QString kNoCollection = QStringLiteral("none named");

// A row keeps what it shows, so that every column sorts by its own order and ties keep the list's.
class ButtonItem : public QTreeWidgetItem {
public:
    ButtonItem(const ButtonRow& row, std::size_t index) : row_(row), index_(index) {
        setFlags(flags() | Qt::ItemIsUserCheckable);
        setCheckState(ButtonsView::Chosen, Qt::Checked);
        setText(ButtonsView::Profile, row.profile);
        setText(ButtonsView::Page, row.page);
        setText(ButtonsView::Place, row.place);
        setText(ButtonsView::Action, row.action);
        setText(ButtonsView::Step, row.step);
        setText(ButtonsView::Key, row.key);
        setText(ButtonsView::Collection, row.collection.value_or(kNoCollection));
        if (!row.collection) {
            setToolTip(ButtonsView::Collection, QStringLiteral("The button's settings name no OBS collection: it acts "
                                                               "on whichever collection OBS has open"));
        }
        // A title of several lines shows on one.
        setText(ButtonsView::Title, QString(row.title).replace(u'\n', u' '));
        setToolTip(ButtonsView::Page, row.file);
        setToolTip(ButtonsView::Title, row.title);
    }

    bool operator<(const QTreeWidgetItem& other) const override {
        const ButtonRow& a = row_;
        const ButtonRow& b = static_cast<const ButtonItem&>(other).row_;
        const auto listOrder = [](const ButtonRow& r) {
            return std::make_tuple(r.profileOrder, r.pageOrder, r.page, r.placeOrder, r.stepOrder);
        };
        int primary = 0;
        switch (treeWidget() != nullptr ? treeWidget()->sortColumn() : ButtonsView::Profile) {
        case ButtonsView::Profile:
            primary = a.profile.localeAwareCompare(b.profile);
            break;
        case ButtonsView::Page:
            primary =
                a.pageOrder != b.pageOrder ? (a.pageOrder < b.pageOrder ? -1 : 1) : a.page.localeAwareCompare(b.page);
            break;
        case ButtonsView::Place:
            primary = a.placeOrder != b.placeOrder ? (a.placeOrder < b.placeOrder ? -1 : 1) : 0;
            break;
        case ButtonsView::Action:
            primary = a.action.localeAwareCompare(b.action);
            break;
        case ButtonsView::Step:
            primary = a.stepOrder != b.stepOrder ? (a.stepOrder < b.stepOrder ? -1 : 1) : 0;
            break;
        case ButtonsView::Chosen:
        case ButtonsView::Obs:
        case ButtonsView::Key:
        case ButtonsView::Collection: {
            const int column = treeWidget()->sortColumn();
            primary = QString::compare(text(column), other.text(column));
            if (column == ButtonsView::Chosen && checkState(column) != other.checkState(column)) {
                primary = checkState(column) == Qt::Checked ? -1 : 1;
            }
            break;
        }
        default:
            primary = a.title.localeAwareCompare(b.title);
            break;
        }
        return primary != 0 ? primary < 0 : listOrder(a) < listOrder(b);
    }

    // The row's place among the rows Show got.
    std::size_t Index() const { return index_; }

private:
    ButtonRow row_;
    std::size_t index_;
};

} // namespace

ButtonsView::ButtonsView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(ColumnCount);
    // "Step" is a multi-action's: "2 of 4" is the second of its four actions.
    setHeaderLabels({QString(), QStringLiteral("OBS"), QStringLiteral("Profile"), QStringLiteral("Page"),
                     QStringLiteral("Button"), QStringLiteral("Action"), QStringLiteral("Step"), QStringLiteral("Key"),
                     QStringLiteral("Collection"), QStringLiteral("Title")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setSortingEnabled(true);
    sortByColumn(Profile, Qt::AscendingOrder);
    headerItem()->setToolTip(Chosen, QStringLiteral("Replace changes the checked rows only"));
    // Room for the check box alone, before any row is shown.
    header()->resizeSection(Chosen, style()->pixelMetric(QStyle::PM_IndicatorWidth) * 2 + 4);
    setColumnHidden(Obs, true);
    setColumnHidden(Key, true);
    setColumnHidden(Collection, true);
    // Only the user changes a box once the rows are shown: a click on one, or space (which sends one
    // signal for all the rows it sets).
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == Chosen) {
            emit checksChanged();
        }
    });
}

void ButtonsView::Show(const ButtonRows& rows) {
    // Sorting is switched off while the rows go in: one sort at the end, not one per row.
    setSortingEnabled(false);
    clear();
    shown_ = rows;
    // A scene collection is named under its own keys and by no other collection.
    setColumnHidden(Key, rows.kind == NameKind::SceneCollection);
    setColumnHidden(Collection, rows.kind == NameKind::SceneCollection);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.rows.size()));
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        items << new ButtonItem(rows.rows[i], i);
        ShowObsMark(items.back());
    }
    addTopLevelItems(items);
    setSortingEnabled(true);
    // Each column as wide as its widest entry, within reason; the title takes what is left.
    for (int column = Chosen; column < Title; ++column) {
        resizeColumnToContents(column);
        setColumnWidth(column, std::min(columnWidth(column), fontMetrics().averageCharWidth() * 32));
    }
}

void ButtonsView::Empty() {
    clear();
    shown_ = {};
}

ButtonRows ButtonsView::CheckedRows() const {
    // By the rows' places in what Show got: sorting moves the items, not the rows they stand for.
    std::vector<bool> checked(shown_.rows.size(), false);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const auto* item = static_cast<const ButtonItem*>(topLevelItem(i));
        checked[item->Index()] = item->checkState(Chosen) == Qt::Checked;
    }
    return ::CheckedRows(shown_, checked);
}

void ButtonsView::MarkObsLacksName(std::optional<bool> lacks) {
    obsLacksName_ = lacks;
    setColumnHidden(Obs, !lacks);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        ShowObsMark(topLevelItem(i));
    }
    if (lacks) {
        resizeColumnToContents(Obs);
    }
}

void ButtonsView::ShowObsMark(QTreeWidgetItem* item) const {
    const bool lacks = obsLacksName_.value_or(false);
    item->setText(Obs, !obsLacksName_ ? QString() : lacks ? QStringLiteral("missing") : QStringLiteral("has it"));
    item->setIcon(Obs, lacks ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    item->setToolTip(Obs, lacks ? kObsLacksNameTip : QString());
}

void ButtonsView::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* current = currentItem();
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier || current == nullptr) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    const Qt::CheckState state = current->checkState(Chosen) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    QList<QTreeWidgetItem*> rows = selectedItems();
    if (!rows.contains(current)) {
        rows = {current};
    }
    {
        const QSignalBlocker oneSignal(this);
        for (QTreeWidgetItem* row : rows) {
            row->setCheckState(Chosen, state);
        }
    }
    emit checksChanged();
    event->accept();
}
