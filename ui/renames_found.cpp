#include "ui/renames_found.h"

#include "core/message_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIndexRole = Qt::UserRole;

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

} // namespace

RenamesFound::RenamesFound(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RenamesFound"));
    LabelRenames = new QLabel(this);
    LabelRenames->setObjectName(QStringLiteral("LabelRenames"));
    LabelRenames->setWordWrap(true);
    ListViewRenames = new QTreeWidget(this);
    ListViewRenames->setObjectName(QStringLiteral("ListViewRenames"));
    ListViewRenames->setColumnCount(ColumnCount);
    ListViewRenames->setHeaderLabels({QStringLiteral("Renamed in OBS"), QStringLiteral("Kind"),
                                      QStringLiteral("Collection"), QStringLiteral("Seen"),
                                      QStringLiteral("Buttons on the old name")});
    ListViewRenames->setRootIsDecorated(false);
    ListViewRenames->setUniformRowHeights(true);
    ListViewRenames->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewRenames->header()->setStretchLastSection(true);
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
    connect(ListViewRenames, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit renameChosen(item->data(Renamed, kIndexRole).toInt()); });
    connect(ListViewRenames, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == Renamed) {
            ShowHeading();
            emit checksChanged();
        }
    });
    connect(ButtonFixRenames, &QPushButton::clicked, this, &RenamesFound::fixAsked);
    hide();
}

void RenamesFound::Show(std::vector<FoundRename> renames, const QStringList& notes) {
    renames_ = std::move(renames);
    notes_ = notes;
    {
        const QSignalBlocker quiet(ListViewRenames);
        ListViewRenames->clear();
        const QLocale locale;
        for (std::size_t i = 0; i < renames_.size(); ++i) {
            const FoundRename& found = renames_[i];
            const PairCount count = found.Count();
            auto* item = new QTreeWidgetItem(ListViewRenames);
            QString kind = ObsItemKindWord(found.obs.kind);
            if (!kind.isEmpty()) {
                kind[0] = kind[0].toUpper();
            }
            const QString renamed = QStringLiteral("\"%1\" → \"%2\"").arg(found.obs.oldName, found.obs.newName);
            const QString source = found.obs.kind == ObsItemKind::Filter && !found.obs.filterSource.isEmpty()
                                       ? QStringLiteral(" on ") + found.obs.filterSource
                                       : QString();
            item->setText(Renamed, renamed);
            item->setText(Kind, kind + source);
            item->setText(Collection, found.obs.collection);
            item->setText(Seen, found.obs.firstSeen.isValid()
                                    ? locale.toString(found.obs.firstSeen.toLocalTime(), QLocale::ShortFormat)
                                    : QString());
            item->setText(Buttons, ButtonsText(count));
            for (int column = 0; column < ColumnCount; ++column) {
                item->setToolTip(column, item->text(column));
            }
            item->setData(Renamed, kIndexRole, static_cast<int>(i));
            // A rename no button uses has nothing to fix: it is listed, not checked.
            if (count.pairs > 0) {
                item->setCheckState(Renamed, Qt::Checked);
            } else {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            }
        }
        for (int column = 0; column < ColumnCount - 1; ++column) {
            ListViewRenames->resizeColumnToContents(column);
        }
    }
    ShowHeading();
    setVisible(!renames_.empty() || !notes_.isEmpty());
}

std::vector<FoundRename> RenamesFound::Checked() const {
    std::vector<FoundRename> checked;
    for (int i = 0; i < ListViewRenames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListViewRenames->topLevelItem(i);
        if (item->checkState(Renamed) == Qt::Checked) {
            checked.push_back(renames_[static_cast<std::size_t>(item->data(Renamed, kIndexRole).toInt())]);
        }
    }
    return checked;
}

void RenamesFound::ShowHeading() {
    int withButtons = 0;
    for (const FoundRename& found : renames_) {
        withButtons += found.Count().pairs > 0 ? 1 : 0;
    }
    const std::size_t checked = Checked().size();
    QString text = renames_.empty()
                       ? QStringLiteral("Nothing was renamed in OBS Studio since Quorvel last looked.")
                       : QStringLiteral("Renamed in OBS Studio: %1, %2 of them with buttons on the old name.")
                             .arg(renames_.size())
                             .arg(withButtons);
    for (const QString& note : notes_) {
        text += QStringLiteral("\n") + note;
    }
    LabelRenames->setText(text);
    ButtonFixRenames->setEnabled(checked > 0);
}
