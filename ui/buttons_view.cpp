#include "ui/buttons_view.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Where a cell's text starts and ends: the style keeps this much free on each side.
int TextMargins(const QStyle* style, const QWidget* widget) {
    return 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
}

// Elides a button's place at its end, where a narrow column keeps its telling start ("0,0 Key…").
class ElideDelegate : public QStyledItemDelegate {
public:
    ElideDelegate(Qt::TextElideMode mode, QObject* parent) : QStyledItemDelegate(parent), mode_(mode) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = mode_;
    }

private:
    Qt::TextElideMode mode_;
};

// Shows a multi-action step's place in as few words as its column's width needs (ShownStep): elided,
// "Multi Action Switch, routine 2, step 3 of 4" would keep "…3 of 4" and lose the routine. The
// column is measured by its whole texts.
class StepDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QWidget* widget = shown.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        shown.text = ButtonsView::FittingStep(shown.text, index.data(ButtonsView::kShorterStepsRole).toStringList(),
                                              shown.fontMetrics, shown.rect.width() - TextMargins(style, widget));
        shown.textElideMode = Qt::ElideLeft;
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
    }
};

const QString kNoCollection = QStringLiteral("none named");

// A row keeps what it shows, so that every column sorts by its own order and ties keep the list's.
class ButtonItem : public QTreeWidgetItem {
public:
    ButtonItem(const ButtonRow& row, std::size_t index) : row_(row), index_(index) {
        setFlags(flags() | Qt::ItemIsUserCheckable);
        setCheckState(ButtonsView::Chosen, Qt::Checked);
        // A column may be too narrow for its texts: each cell's tooltip holds the whole of it.
        const auto cell = [this](int column, const QString& text, const QString& tip) {
            setText(column, text);
            setToolTip(column, tip);
        };
        cell(ButtonsView::Profile, row.profile, row.profile);
        // The page, and the file that holds it.
        cell(ButtonsView::Page, row.page, row.page == row.file ? row.file : row.page + QStringLiteral("\n") + row.file);
        cell(ButtonsView::Place, row.place, row.place);
        cell(ButtonsView::Action, row.action, row.action);
        cell(ButtonsView::Step, row.step, row.step);
        setData(ButtonsView::Step, ButtonsView::kShorterStepsRole, row.shorterSteps);
        cell(ButtonsView::Key, row.key, row.key);
        cell(ButtonsView::Collection, row.collection.value_or(kNoCollection),
             row.collection ? *row.collection
                            : QStringLiteral("The button's settings name no OBS collection: it acts on whichever "
                                             "collection OBS has open"));
        // A title of several lines shows on one; its tooltip shows it as it is.
        cell(ButtonsView::Title, QString(row.title).replace(u'\n', u' '), row.title);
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

    // A screen reader reads the row as one sentence, from its check box's cell, where the focus
    // stands as the user moves through the rows; the other cells read their own texts.
    QVariant data(int column, int role) const override {
        if (role == Qt::AccessibleTextRole && column == ButtonsView::Chosen) {
            return Sentence();
        }
        if (role == Qt::AccessibleDescriptionRole && treeWidget() != nullptr) {
            if (QString news = static_cast<const ButtonsView*>(treeWidget())->NewsOf(this, column); !news.isEmpty()) {
                return news;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    // "Profile Gaming, page 2, button 3,1 Keypad, Scene Collection, title Show, checked": the columns
    // shown, each named where its text alone would not say what it is, and whether Replace changes
    // it (screen readers do not all say a cell's check box; and a row that says so anew when it is
    // checked or unchecked is read out anew).
    QString Sentence() const {
        const QTreeWidget* list = treeWidget();
        const auto shown = [list](int column) { return list == nullptr || !list->isColumnHidden(column); };
        QStringList parts;
        if (shown(ButtonsView::Profile)) {
            parts << QStringLiteral("Profile ") + row_.profile;
        }
        if (row_.place.isEmpty()) {
            parts << QStringLiteral("outside any button, in ") + row_.page;
        } else {
            // "Page 2" and `Folder "Scenes"` say what they are; a page's own name does not.
            const bool saysPage =
                row_.page.startsWith(QStringLiteral("Page ")) || row_.page.startsWith(QStringLiteral("Folder"));
            parts << (saysPage ? row_.page.left(1).toLower() + row_.page.mid(1) : QStringLiteral("page ") + row_.page);
            parts << QStringLiteral("button ") + row_.place;
        }
        for (const QString& text : {row_.action, row_.step}) {
            if (!text.isEmpty()) {
                parts << text;
            }
        }
        if (shown(ButtonsView::Key) && !row_.key.isEmpty()) {
            parts << QStringLiteral("key ") + row_.key;
        }
        if (shown(ButtonsView::Collection)) {
            parts << (row_.collection ? QStringLiteral("collection ") + *row_.collection
                                      : QStringLiteral("no collection named"));
        }
        parts << (row_.title.isEmpty() ? QStringLiteral("no title")
                                       : QStringLiteral("title ") + QString(row_.title).replace(u'\n', u' '));
        if (shown(ButtonsView::Obs) && !text(ButtonsView::Obs).isEmpty()) {
            parts << (toolTip(ButtonsView::Obs).isEmpty() ? QStringLiteral("OBS has this name") : kObsLacksNameTip);
        }
        parts << (checkState(ButtonsView::Chosen) == Qt::Checked ? QStringLiteral("checked")
                                                                 : QStringLiteral("not checked"));
        return parts.join(QStringLiteral(", "));
    }

    ButtonRow row_;
    std::size_t index_;
};

} // namespace

ButtonsView::ButtonsView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(ColumnCount);
    // "Step" is a multi-action's: "2 of 4" is the second of its four actions.
    const QStringList labels = {QString(),
                                QStringLiteral("OBS"),
                                QStringLiteral("Profile"),
                                QStringLiteral("Page"),
                                QStringLiteral("Button"),
                                QStringLiteral("Action"),
                                QStringLiteral("Step"),
                                QStringLiteral("Key"),
                                QStringLiteral("Collection"),
                                QStringLiteral("Title")};
    setHeaderLabels(labels);
    // A header elided in a narrow column is named whole in its tooltip.
    for (int column = Obs; column < ColumnCount; ++column) {
        headerItem()->setToolTip(column, labels[column]);
    }
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegateForColumn(Step, new StepDelegate(this));
    setItemDelegateForColumn(Place, new ElideDelegate(Qt::ElideRight, this));
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setSortingEnabled(true);
    sortByColumn(Profile, Qt::AscendingOrder);
    headerItem()->setToolTip(Chosen, QStringLiteral("Replace changes the checked rows only"));
    // The check boxes' column has no caption to show; a screen reader says this.
    headerItem()->setData(Chosen, Qt::AccessibleTextRole, QStringLiteral("Replace"));
    setColumnHidden(Obs, true);
    setColumnHidden(Key, true);
    setColumnHidden(Collection, true);
    MeasureColumns();
    // Only the user changes a box once the rows are shown: a click on one, or space (which sends one
    // signal for all the rows it sets).
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == Chosen) {
            if (item == currentItem()) {
                TellCheckOfFocusedRow();
            }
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
    MeasureColumns();
}

void ButtonsView::Empty() {
    clear();
    shown_ = {};
    MeasureColumns();
}

void ButtonsView::ShowProfileColumn(bool shown) {
    if (isColumnHidden(Profile) == shown) {
        setColumnHidden(Profile, !shown);
        FitColumns();
    }
}

void ButtonsView::ShowChecks(bool shown) {
    if (isColumnHidden(Chosen) == shown) {
        setColumnHidden(Chosen, !shown);
        FitColumns();
    }
}

void ButtonsView::MeasureColumns() {
    // sizeHintForColumn measures the rows in view and a thousand more at most: enough for a list
    // that shows a few dozen at a time, and quick for one of thousands.
    for (int column = Chosen; column < ColumnCount; ++column) {
        wholeWidth_[column] = std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
    }
    FitColumns();
}

// The check box column keeps its width, and the other columns shown share the rest. Those that
// need least are shown whole first, as long as each column after them can still keep a readable
// width (or its whole one, if less); the columns left share what remains equally, each taking no
// more than its whole width and narrowed to a few letters at the least: only below that does the
// view scroll sideways. The last column takes what is left over (the header stretches it).
void ButtonsView::FitColumns() {
    // Widths that bring a scroll bar or take it away resize the viewport, which fits again: not
    // within this fit.
    if (fitting_) {
        return;
    }
    fitting_ = true;
    std::vector<int> shown;
    for (int column = Obs; column < ColumnCount; ++column) {
        if (!isColumnHidden(column)) {
            shown.push_back(column);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [this](int a, int b) { return wholeWidth_[a] < wholeWidth_[b]; });
    setColumnWidth(Chosen, wholeWidth_[Chosen]);
    int room = viewport()->width() - (isColumnHidden(Chosen) ? 0 : wholeWidth_[Chosen]);
    const int margins = TextMargins(style(), this);
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(u'\u2026'));
    const int fewLetters = fontMetrics().averageCharWidth() * 4 + ellipsis + margins;
    const int readable = fontMetrics().averageCharWidth() * 8 + ellipsis + margins;
    std::size_t i = 0;
    for (; i < shown.size(); ++i) {
        int othersKeep = 0;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            othersKeep += std::min(wholeWidth_[shown[j]], readable);
        }
        if (wholeWidth_[shown[i]] + othersKeep > room) {
            break;
        }
        setColumnWidth(shown[i], wholeWidth_[shown[i]]);
        room -= wholeWidth_[shown[i]];
    }
    for (; i < shown.size(); ++i) {
        const int column = shown[i];
        const int share = room / static_cast<int>(shown.size() - i);
        const int width = std::max(std::min(wholeWidth_[column], share), std::min(wholeWidth_[column], fewLetters));
        setColumnWidth(column, width);
        room -= width;
    }
    fitting_ = false;
}

void ButtonsView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    FitColumns();
}

QString ButtonsView::FittingStep(const QString& whole, const QStringList& shorter, const QFontMetrics& metrics,
                                 int room) {
    if (metrics.horizontalAdvance(whole) <= room || shorter.isEmpty()) {
        return whole;
    }
    for (const QString& form : shorter) {
        if (metrics.horizontalAdvance(form) <= room) {
            return form;
        }
    }
    return metrics.elidedText(shorter.back(), Qt::ElideLeft, room);
}

QString ButtonsView::ShownStep(const QTreeWidgetItem* item) const {
    return FittingStep(item->text(Step), item->data(Step, kShorterStepsRole).toStringList(), fontMetrics(),
                       header()->sectionSize(Step) - TextMargins(style(), this));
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
    // Only the marks' column changed.
    wholeWidth_[Obs] = std::max(sizeHintForColumn(Obs), header()->sectionSizeHint(Obs));
    FitColumns();
}

void ButtonsView::ShowObsMark(QTreeWidgetItem* item) const {
    const bool lacks = obsLacksName_.value_or(false);
    item->setText(Obs, !obsLacksName_ ? QString() : lacks ? QStringLiteral("missing") : QStringLiteral("has it"));
    item->setIcon(Obs, lacks ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    item->setToolTip(Obs, lacks ? kObsLacksNameTip : QString());
}

// The focused cell as QTreeView numbers it when it tells of the focus: the header's row first; the
// rows are top-level items, each at its place in the model.
int ButtonsView::FocusedCellChild() const {
    const QModelIndex current = currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || !current.isValid()) {
        return -1;
    }
    return (current.row() + 1) * model()->columnCount() + current.column();
}

void ButtonsView::Announce(const QString& news) {
    const int child = FocusedCellChild();
    if (child < 0) {
        return;
    }
    news_ = news;
    newsCell_ = currentIndex();
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void ButtonsView::TellCheckOfFocusedRow() {
    const int child = FocusedCellChild();
    if (child < 0) {
        return;
    }
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent event(this, checked);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

QString ButtonsView::NewsOf(const QTreeWidgetItem* item, int column) const {
    return newsCell_.isValid() && newsCell_.column() == column && itemFromIndex(newsCell_) == item ? news_ : QString();
}

void ButtonsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current != newsCell_) {
        news_.clear();
        newsCell_ = QPersistentModelIndex();
    }
    QTreeWidget::currentChanged(current, previous);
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
    TellCheckOfFocusedRow();
    emit checksChanged();
    event->accept();
}
