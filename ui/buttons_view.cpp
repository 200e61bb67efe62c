#include "ui/buttons_view.h"

#include <QHeaderView>
#include <tuple>

namespace {

// A row keeps what it shows, so that every column sorts by its own order and ties keep the list's.
class ButtonItem : public QTreeWidgetItem {
public:
    explicit ButtonItem(const ButtonRow& row) : row_(row) {
        setText(ButtonsView::Profile, row.profile);
        setText(ButtonsView::Page, row.page);
        setText(ButtonsView::Place, row.place);
        setText(ButtonsView::Action, row.action);
        setText(ButtonsView::Step, row.step);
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
        default:
            primary = a.title.localeAwareCompare(b.title);
            break;
        }
        return primary != 0 ? primary < 0 : listOrder(a) < listOrder(b);
    }

private:
    ButtonRow row_;
};

} // namespace

ButtonsView::ButtonsView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(ColumnCount);
    // "Step" is a multi-action's: "2 of 4" is the second of its four actions.
    setHeaderLabels({QStringLiteral("Profile"), QStringLiteral("Page"), QStringLiteral("Button"),
                     QStringLiteral("Action"), QStringLiteral("Step"), QStringLiteral("Title")});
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
}

void ButtonsView::Show(const ButtonRows& rows) {
    // Sorting is switched off while the rows go in: one sort at the end, not one per row.
    setSortingEnabled(false);
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.rows.size()));
    for (const ButtonRow& row : rows.rows) {
        items << new ButtonItem(row);
    }
    addTopLevelItems(items);
    setSortingEnabled(true);
    // Each column as wide as its widest entry, within reason; the title takes what is left.
    for (int column = Profile; column < Title; ++column) {
        resizeColumnToContents(column);
        setColumnWidth(column, std::min(columnWidth(column), fontMetrics().averageCharWidth() * 32));
    }
}

void ButtonsView::Empty() {
    clear();
}
