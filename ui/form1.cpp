#include "ui/form1.h"

#include "core/locations.h"
#include "core/message_text.h"
#include "core/obs_collection_contents.h"
#include "core/obs_folders.h"
#include "core/obs_scene_collections.h"
#include "core/paths.h"
#include "core/profile_paths.h"
#include "platform/file_manager.h"
#include "ui/accessibility.h"
#include "ui/obs_name_completer.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

// Resources of a static library are registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

constexpr int kClientWidth = 830;
constexpr int kClientHeight = 640;
constexpr int kTopBarHeight = 57;
constexpr int kBottomBarHeight = 94;
constexpr int kLeftColumnWidth = 345;
constexpr int kGripStripWidth = 20;

template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->adjustSize();
    return label;
}

template <typename W> W* Place(W* widget, int x, int y, int width = -1, int height = -1) {
    if (width < 0) {
        widget->adjustSize();
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, width, height);
    }
    return widget;
}

// Labels at fixed places keep the style's font; only where its letters are too wide for the room
// before the next control (wider fonts than the one the layout was made with) is the pair made
// smaller, both alike.
void FitLabelsBefore(std::initializer_list<std::pair<QLabel*, int>> labelsAndRoom) {
    qreal size = 0;
    for (const auto& [label, room] : labelsAndRoom) {
        QFont font = label->font();
        while (QFontMetrics(font).horizontalAdvance(label->text()) > room && font.pointSizeF() > 6) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        size = size == 0 ? font.pointSizeF() : std::min(size, font.pointSizeF());
    }
    for (const auto& [label, room] : labelsAndRoom) {
        QFont font = label->font();
        if (font.pointSizeF() > size) {
            font.setPointSizeF(size);
            label->setFont(font);
            label->adjustSize();
        }
    }
}

QPlainTextEdit* MakeTextView(QWidget* parent, const char* name) {
    auto* view = Named(new QPlainTextEdit(parent), name);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setTabChangesFocus(true);
    view->hide();
    return view;
}

// Added to the progress line once the window was closed during a command.
// How often a request to quit that outlasted its wait is looked after.
constexpr int kQuitWatchMs = 500;

const QString kClosesAfterwards = QStringLiteral(" (Quorvel closes when this ends)");

// The window's dialogs as its handlers and commands see them. A question or a message means the
// work shown on the progress line has ended or waits for the user: the line goes first, so that no
// "Replacing: 6 of 7 files" stands under the message that the run is done, refused or failed, nor
// after it.
class ProgressEndingDialogs : public Dialogs {
public:
    ProgressEndingDialogs(Dialogs& dialogs, std::function<void()> endProgress)
        : dialogs_(dialogs), endProgress_(std::move(endProgress)) {}

    void ShowMessage(const QString& text) override {
        endProgress_();
        dialogs_.ShowMessage(text);
    }
    bool Warn(const QString& text) override {
        endProgress_();
        return dialogs_.Warn(text);
    }
    bool Confirm(const QString& text) override {
        endProgress_();
        return dialogs_.Confirm(text);
    }
    std::optional<QString> PickFolder(const QString& title, const QString& startFolder) override {
        endProgress_();
        return dialogs_.PickFolder(title, startFolder);
    }
    std::optional<std::size_t> PickBackup(const QString& profileFolder,
                                          const std::vector<BackupInfo>& backups) override {
        endProgress_();
        return dialogs_.PickBackup(profileFolder, backups);
    }
    Answer ConfirmWithAlways(const QString& text) override {
        endProgress_();
        return dialogs_.ConfirmWithAlways(text);
    }
    bool WaitFor(const QString& text, int timeoutMs, const std::function<bool()>& done) override {
        endProgress_();
        return dialogs_.WaitFor(text, timeoutMs, done);
    }

private:
    Dialogs& dialogs_;
    std::function<void()> endProgress_;
};

QListWidget* MakeWorkingList(QWidget* parent, const char* name) {
    auto* list = Named(new QListWidget(parent), name);
    list->setFocusPolicy(Qt::NoFocus);
    list->hide();
    return list;
}

} // namespace

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, std::unique_ptr<Clock> clock, std::unique_ptr<EventPump> pump,
               std::unique_ptr<DebugOutput> debugOutput, std::unique_ptr<StreamDeckApp> app, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)), clock_(std::move(clock)), pump_(std::move(pump)),
      debugOutput_(std::move(debugOutput)) {
    if (!dialogs_) {
        dialogs_ = std::make_unique<QtDialogs>(this);
    }
    if (!clock_) {
        clock_ = std::make_unique<Clock>();
    }
    if (!pump_) {
        pump_ = std::make_unique<EventPump>();
    }
    if (!debugOutput_) {
        debugOutput_ = std::make_unique<DebugOutput>();
    }
    if (!app) {
        app = std::make_unique<SystemStreamDeckApp>();
    }
    windowDialogs_ = std::make_unique<ProgressEndingDialogs>(*dialogs_, [this] { ProgressBar->hide(); });
    streamDeck_ = std::make_unique<StreamDeckControl>(std::move(app), *windowDialogs_, *this);
    streamDeck_->OnQuitOutlastedWait([this] { WatchStreamDeckQuit(); });

    RegisterResources();
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/quorvel/logo.png")));
    BuildControls();
    BindEvents();
    SetFocusOrder();
    SetUpAccessibility(*this);
    ShowObsCheckState();
    ShowButtonsOfChosenName();

    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    }
}

TForm1::~TForm1() {
    // The lists are deleted after this object's own members: their last signals (the names list
    // emptied on its way out) must not reach handlers of a window that is gone.
    ListBoxSceneCollections->model()->disconnect(this);
}

void TForm1::BuildControls() {
    auto* regions = new QVBoxLayout(this);
    regions->setContentsMargins(0, 0, 0, 0);
    regions->setSpacing(0);
    regions->addWidget(BuildTopBar());
    regions->addWidget(BuildMiddleArea(), 1);
    regions->addWidget(BuildBottomBar());
    BuildSwitches();

    ListBox1 = MakeWorkingList(this, "ListBox1");
    ListBox2 = MakeWorkingList(this, "ListBox2");
    ListBox3 = MakeWorkingList(this, "ListBox3");
}

QWidget* TForm1::BuildTopBar() {
    // Top bar: fixed places from its top left corner.
    TopBar = Named(new QWidget(this), "TopBar");
    TopBar->setFixedHeight(kTopBarHeight);
    Label1 = Place(MakeLabel(TopBar, "Label1", QStringLiteral("Stream Deck profile path")), 9, 6);
    Edit1 = Place(Named(new QLineEdit(TopBar), "Edit1"), 9, 22, 497, 22);
    Button3 = Place(Named(new QPushButton(QStringLiteral("Select folder"), TopBar), "Button3"), 514, 16, 85, 33);
    Refresh = Place(Named(new QPushButton(QStringLiteral("Refresh"), TopBar), "Refresh"), 612, 16, 85, 33);
    Button2 = Place(Named(new QPushButton(QStringLiteral("Explore"), TopBar), "Button2"), 710, 16, 85, 33);
    return TopBar;
}

// The left column and the right area with the three views.
QWidget* TForm1::BuildMiddleArea() {
    auto* middle = Named(new QWidget(this), "MiddleArea");
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    middleLayout->addWidget(BuildLeftColumn(middle));
    middleLayout->addWidget(BuildRightArea(middle), 1);
    return middle;
}

QWidget* TForm1::BuildLeftColumn(QWidget* middle) {
    LeftColumn = Named(new QWidget(middle), "LeftColumn");
    LeftColumn->setFixedWidth(kLeftColumnWidth);
    auto* column = new QVBoxLayout(LeftColumn);
    column->setContentsMargins(10, 0, 0, 10);
    column->setSpacing(0);
    Label2 = MakeLabel(LeftColumn, "Label2", QStringLiteral("Select StreamDeck profile:"));
    ComboBoxProfiles_new = Named(new ProfileList(LeftColumn), "ComboBoxProfiles_new");
    ComboBoxProfiles_new->setFixedHeight(22);
    // Beside the profile list, on the line of its label, right-aligned (PlaceAllProfilesSwitch).
    CheckBoxAllProfiles = Named(new QCheckBox(QStringLiteral("All profiles"), LeftColumn), "CheckBoxAllProfiles");
    CheckBoxAllProfiles->setToolTip(
        QStringLiteral("Analyze and Replace cover every profile in the list, with one backup for all of them"));
    CheckBoxAllProfiles->adjustSize();
    Label2->installEventFilter(this);
    // What to rename and in which of OBS Studio's collections.
    KindChoice = new NameKindChoice(LeftColumn);
    KindChoice->SetChosenObsFolder(obs_folders::ReadChosenObsFolder(locations::QuorvelConfigFolder()));
    Button4 = Named(new QPushButton(QStringLiteral("Analyze profile"), LeftColumn), "Button4");
    Button4->setFixedHeight(33);
    Label5 = MakeLabel(LeftColumn, "Label5", QStringLiteral("Choose the scene collection name to be changed:"));
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ListBoxSceneCollections = Named(new QListWidget(LeftColumn), "ListBoxSceneCollections");
    // The mark of a name OBS Studio lacks no taller than the line.
    const int markSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    ListBoxSceneCollections->setIconSize(QSize(markSize, markSize));
    ObsCheck = new ObsNameCheck(LeftColumn);
    column->addSpacing(10);
    column->addWidget(Label2, 0, Qt::AlignLeft);
    column->addWidget(ComboBoxProfiles_new);
    column->addSpacing(5);
    column->addWidget(KindChoice);
    column->addSpacing(5);
    column->addWidget(Button4);
    column->addSpacing(10);
    column->addWidget(Label5, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(ListBoxSceneCollections, 1);
    column->addSpacing(4);
    column->addWidget(ObsCheck);
    return LeftColumn;
}

QWidget* TForm1::BuildRightArea(QWidget* middle) {
    // Right area: the after view docked at the right edge, the before view beside it, the log view
    // in what they leave (PlaceRightAreaViews).
    RightArea = Named(new QWidget(middle), "RightArea");
    RightSplit = Named(new QSplitter(Qt::Vertical, RightArea), "RightSplit");
    RightSplit->setChildrenCollapsible(false);
    // Above the button list, while OBS Studio's files say that something was renamed.
    Renames = new RenamesFound(RightSplit);
    RightSplit->addWidget(Renames);
    auto* buttons = Named(new QWidget(RightSplit), "ButtonsPanel");
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(4);
    LabelButtons = Named(new QLabel(buttons), "LabelButtons");
    LabelButtons->setWordWrap(true);
    // Room for two lines whatever it says: a heading that grows as rows are unchecked must not move
    // the list under the user's mouse.
    LabelButtons->setMinimumHeight(LabelButtons->fontMetrics().lineSpacing() * 2);
    LabelButtons->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ListViewButtons = Named(new ButtonsView(buttons), "ListViewButtons");
    buttonsLayout->addWidget(LabelButtons);
    buttonsLayout->addWidget(ListViewButtons, 1);
    RightSplit->addWidget(buttons);
    Logmemo = MakeTextView(RightArea, "Logmemo");
    RightSplit->addWidget(Logmemo);
    RightSplit->setStretchFactor(0, 0);
    RightSplit->setStretchFactor(1, 1);
    RightSplit->setStretchFactor(2, 1);
    Memo1 = MakeTextView(RightArea, "Memo1");
    Memo2 = MakeTextView(RightArea, "Memo2");
    for (QPlainTextEdit* json : {Memo1, Memo2}) {
        QFont font = json->font();
        font.setPointSize(10);
        json->setFont(font);
    }
    for (QWidget* watched :
         {RightArea, static_cast<QWidget*>(Logmemo), static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2)}) {
        watched->installEventFilter(this);
    }
    return RightArea;
}

QWidget* TForm1::BuildBottomBar() {
    // Bottom bar: fixed places, except the logo and the size grip that keep to the right edge.
    BottomBar = Named(new QWidget(this), "BottomBar");
    BottomBar->setFixedHeight(kBottomBarHeight);
    Label3 =
        Place(MakeLabel(BottomBar, "Label3", QStringLiteral("Chosen scene collection name to be replaced:")), 17, 10);
    CurrentSceneCollection = Place(Named(new QLineEdit(BottomBar), "CurrentSceneCollection"), 17, 26, 250, 22);
    CurrentSceneCollection->setReadOnly(true);
    Label4 =
        Place(MakeLabel(BottomBar, "Label4", QStringLiteral("with new scene collection name (enter below):")), 275, 10);
    NewSceneCollection = Place(Named(new QLineEdit(BottomBar), "NewSceneCollection"), 275, 26, 250, 22);
    // The names OBS Studio has of the chosen kind: its collections, or what the chosen one holds.
    NewSceneCollection->setCompleter(new ObsNameCompleter(
        NewSceneCollection, [this] { return KindChoice->NamesToOffer(ChosenName().filterSource); }));
    Button1 = Place(Named(new QPushButton(QStringLiteral("Replace"), BottomBar), "Button1"), 533, 20, 100, 33);
    FitLabelsBefore({{Label3, 275 - 17 - 6}, {Label4, 533 - 275 - 6}});
    // Under the two name fields, shown only while a workflow runs.
    ProgressBar = Place(Named(new QProgressBar(BottomBar), "ProgressBar"), 17, 58, 508, 26);
    ProgressBar->setTextVisible(true);
    ProgressBar->hide();
    // Under "Replace", its undo: beside it, up to the logo, the caption does not fit at the smallest
    // window width.
    ButtonRestore = Named(new QPushButton(QStringLiteral("Restore backup…"), BottomBar), "ButtonRestore");
    Place(ButtonRestore, 533, 58, std::max(100, ButtonRestore->sizeHint().width()), 26);
    Image1 = Named(new QLabel(BottomBar), "Image1");
    Image1->setFixedSize(80, 80);
    Image1->setPixmap(QPixmap(QStringLiteral(":/quorvel/logo.png")));
    SizeGrip1 = Named(new QSizeGrip(BottomBar), "SizeGrip1");
    SizeGrip1->setFixedSize(kGripStripWidth, 30);
    BottomBar->installEventFilter(this);
    return BottomBar;
}

void TForm1::BuildSwitches() {
    // The switches belong to the top bar's coordinates but hang below it, over the right area's top
    // margin; as children of the window they are not cut off at the bar's lower edge.
    CheckBox2 = Place(Named(new QCheckBox(QStringLiteral("Logging"), this), "CheckBox2"), 355, 63, 87, 19);
    B = Place(Named(new QCheckBox(QStringLiteral("Show JSON"), this), "B"), 446, 52);
    B->hide();
    CheckBox1 = Place(Named(new QCheckBox(QStringLiteral("Verbose logging"), this), "CheckBox1"), 479, 63);
    for (QWidget* over :
         {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(B), static_cast<QWidget*>(CheckBox1)}) {
        over->raise();
    }
}

void TForm1::BindEvents() {
    auto bind = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { RunHandler(handler); });
    };
    bind(Refresh, &QPushButton::clicked, &TForm1::RefreshClick);
    bind(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    bind(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    // toggled, not clicked: the views follow their switch after every change, by mouse or by key.
    bind(CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
    bind(B, &QCheckBox::toggled, &TForm1::BClick);
    bind(ComboBoxProfiles_new, &QComboBox::currentIndexChanged, &TForm1::ComboBoxProfiles_newChange);
    bind(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    // itemClicked comes after the click has moved the selection; moving it by keyboard alone chooses
    // nothing, Enter chooses the name under the cursor, selected or not (the focus that comes by Tab
    // or by the label's Alt+C puts the cursor on a name without selecting it).
    bind(ListBoxSceneCollections, &QListWidget::itemClicked, &TForm1::ListBoxSceneCollectionsClick);
    connect(ListBoxSceneCollections, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ListBoxSceneCollections->setCurrentItem(item);
        RunHandler(&TForm1::ListBoxSceneCollectionsClick);
    });
    // The button list shows what Replace would change: the buttons of the name the field holds,
    // however it got there.
    bind(CurrentSceneCollection, &QLineEdit::textChanged, &TForm1::ShowButtonsOfChosenName);
    // Then the rows shown get the mark of the name chosen; and every emptying of the names list, by
    // whichever handler, drops the marks that went with the names.
    connect(CurrentSceneCollection, &QLineEdit::textChanged, this, &TForm1::ApplyObsMarks);
    connect(ListBoxSceneCollections->model(), &QAbstractItemModel::modelReset, this, [this] {
        ObsCheck->SetObsNames(std::nullopt);
        ListViewButtons->MarkObsLacksName(std::nullopt);
    });
    bind(ListViewButtons, &ButtonsView::checksChanged, &TForm1::ListViewButtonsChecksChange);
    bind(KindChoice, &NameKindChoice::kindChanged, &TForm1::ComboBoxNameKindChange);
    bind(KindChoice, &NameKindChoice::obsCollectionChanged, &TForm1::ComboBoxObsCollectionChange);
    bind(ObsCheck, &ObsNameCheck::onlyMissingToggled, &TForm1::CheckBoxOnlyMissingClick);
    bind(KindChoice, &NameKindChoice::obsFolderAsked, &TForm1::ButtonObsFolderClick);
    connect(Renames, &RenamesFound::renameChosen, this, &TForm1::ShowButtonsOfRename);
    bind(Renames, &RenamesFound::fixAsked, &TForm1::ButtonFixRenamesClick);
    bind(CheckBoxAllProfiles, &QCheckBox::toggled, &TForm1::CheckBoxAllProfilesClick);
    bind(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    bind(ButtonRestore, &QPushButton::clicked, &TForm1::ButtonRestoreClick);
}

void TForm1::SetFocusOrder() {
    // The order of the work: the folder, the profile and what to rename, Analyze, the name, the
    // renames found in OBS Studio and their fix, the buttons, the new name, Replace and its undo;
    // then the log's switches and views. "Show JSON" is
    // never shown, so its place is never reached.
    const QList<QWidget*> order = {Edit1,
                                   Button3,
                                   Refresh,
                                   Button2,
                                   ComboBoxProfiles_new,
                                   CheckBoxAllProfiles,
                                   KindChoice->ComboBoxNameKind,
                                   KindChoice->ComboBoxObsCollection,
                                   KindChoice->ButtonObsFolder,
                                   Button4,
                                   ListBoxSceneCollections,
                                   ObsCheck->CheckBoxOnlyMissing,
                                   Renames->ListViewRenames,
                                   Renames->ButtonFixRenames,
                                   ListViewButtons,
                                   CurrentSceneCollection,
                                   NewSceneCollection,
                                   Button1,
                                   ButtonRestore,
                                   CheckBox2,
                                   CheckBox1,
                                   B,
                                   Logmemo,
                                   Memo1,
                                   Memo2};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == BottomBar && type == QEvent::Resize) {
        PlaceBottomBarRightEdge();
    } else if (watched == Label2 && (type == QEvent::Move || type == QEvent::Resize)) {
        PlaceAllProfilesSwitch();
    } else if ((watched == RightArea && type == QEvent::Resize) || type == QEvent::ShowToParent ||
               type == QEvent::HideToParent) {
        PlaceRightAreaViews();
    }
    return QWidget::eventFilter(watched, event);
}

// Docking from the right edge, each view with margins left 10, top 26, right 15, bottom 10. When
// the area is too narrow for both JSON views, the button list and the log view shrink to nothing and
// the before view is cut off at the left, while the after view keeps to the edge.
void TForm1::PlaceRightAreaViews() {
    constexpr int left = 10, top = 26, right = 15, bottom = 10, jsonWidth = 250;
    const int height = std::max(0, RightArea->height() - top - bottom);
    int edge = RightArea->width();
    for (QPlainTextEdit* json : {Memo2, Memo1}) {
        if (json->isHidden()) {
            continue;
        }
        const int x = edge - right - jsonWidth;
        json->setGeometry(x, top, jsonWidth, height);
        edge = x - left;
    }
    RightSplit->setGeometry(left, top, std::max(0, edge - right - left), height);
}

// On the line of the profile list's label, at the column's right edge.
void TForm1::PlaceAllProfilesSwitch() {
    const QRect label = Label2->geometry();
    CheckBoxAllProfiles->move(LeftColumn->width() - CheckBoxAllProfiles->width(),
                              label.center().y() - CheckBoxAllProfiles->height() / 2);
}

void TForm1::PlaceBottomBarRightEdge() {
    const int width = BottomBar->width();
    SizeGrip1->move(width - kGripStripWidth, kBottomBarHeight - SizeGrip1->height());
    Image1->move(width - kGripStripWidth - 12 - Image1->width(), 7);
}

void TForm1::RunHandler(void (TForm1::*handler)()) {
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        // Any error a handler did not handle itself, out of memory too: it must not reach Qt's event
        // loop, and the message is what the user learns of it.
        dialogs().ShowMessage(ErrorText(error));
    } catch (...) {
        // Nothing here throws other types; should anything, the message says that the action ended.
        dialogs().ShowMessage(QStringLiteral("An unexpected error ended this action."));
    }
}

TForm1::BusyGuard::BusyGuard(TForm1& form) : form_(form), entered_(!form.busy_) {
    if (entered_) {
        form_.SetBusy(true);
    }
}

TForm1::BusyGuard::~BusyGuard() {
    if (!entered_) {
        return;
    }
    form_.SetBusy(false);
    // The command has ended, done or refused, and its end message has been shown: a close asked for
    // meanwhile happens now, and offers the Stream Deck application back as any close does.
    if (form_.closeAfterCommand_) {
        form_.closeAfterCommand_ = false;
        form_.close();
        return;
    }
    form_.streamDeck_->OfferRestart(false, form_.busy_, form_.Edit1->text());
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Commands pump events, so a close can arrive mid-run: the run goes on to its end and its message.
    if (busy_) {
        event->ignore();
        if (!closeAfterCommand_) {
            closeAfterCommand_ = true;
            Logme(QStringLiteral("Quorvel closes once the work under way has ended"));
            if (!ProgressBar->isHidden()) {
                ProgressBar->setFormat(ProgressBar->format() + kClosesAfterwards);
            }
        }
        return;
    }
    streamDeck_->OfferRestart(true, busy_, Edit1->text());
    QWidget::closeEvent(event);
}

void TForm1::SetBusy(bool busy) {
    busy_ = busy;
    if (busy) {
        // Explore and the two logging switches stay usable: they change nothing a workflow reads.
        focusBeforeBusy_ = QApplication::focusWidget();
        enabledBeforeBusy_.clear();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Edit1, Button3, Refresh, ComboBoxProfiles_new, CheckBoxAllProfiles, KindChoice->ComboBoxNameKind,
                 KindChoice->ComboBoxObsCollection, KindChoice->ButtonObsFolder, ObsCheck->CheckBoxOnlyMissing, Button4,
                 ListBoxSceneCollections, ListViewButtons, Renames->ListViewRenames, Renames->ButtonFixRenames,
                 NewSceneCollection, Button1, ButtonRestore}) {
            enabledBeforeBusy_.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
        return;
    }
    ProgressBar->hide();
    for (const auto& [w, enabled] : enabledBeforeBusy_) {
        w->setEnabled(enabled);
    }
    enabledBeforeBusy_.clear();
    // What the command did may have changed what the check of names can do (a Refresh reads OBS
    // Studio's collections again).
    EnableObsChoices();
    if (focusBeforeBusy_ && isAncestorOf(focusBeforeBusy_) && focusBeforeBusy_->isEnabled()) {
        focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeBusy_ = nullptr;
}

void TForm1::Progress(const QString& what, qsizetype done, qsizetype total) {
    // Called per file: only what changed is set, and the pumps of the workflow repaint it. The counts
    // are written into the text rather than as "%v of %m": with a count in its format the bar repaints
    // at once on every new value, which cost an analysis of 2,000 files half a second.
    // A step that cannot be counted shows its name over an empty bar: a busy bar would show no text,
    // and would not move while the step holds the window.
    const int maximum = static_cast<int>(std::clamp<qsizetype>(total, 1, std::numeric_limits<int>::max()));
    const int value = static_cast<int>(std::min<qsizetype>(done, maximum));
    if (ProgressBar->maximum() != maximum) {
        ProgressBar->setRange(0, maximum);
    }
    const QString format = (total > 0 ? QStringLiteral("%1: %2 of %3 files").arg(what).arg(value).arg(maximum)
                                      : what + QStringLiteral("…")) +
                           (closeAfterCommand_ ? kClosesAfterwards : QString());
    // A new step is drawn at once: a step whose work does not pump events (a copy, a check of every
    // file) would otherwise show the one before it, or nothing, until it ends.
    const bool newStep = ProgressBar->isHidden() || !ProgressBar->format().startsWith(what);
    if (ProgressBar->format() != format) {
        ProgressBar->setFormat(format);
    }
    ProgressBar->setValue(value);
    if (ProgressBar->isHidden()) {
        ProgressBar->show();
    }
    if (newStep) {
        ProgressBar->repaint();
    }
}

void TForm1::ShowBefore(const QString& json) {
    Memo1->setPlainText(json);
}

void TForm1::ShowAfter(const QString& json) {
    Memo2->setPlainText(json);
}

void TForm1::RevealWindow() {
    if (!isVisible()) {
        show();
        ProcessPendingEvents();
    }
}

CommandSeams TForm1::Seams() {
    return {*windowDialogs_, *this, *clock_, backupsLocks_, *streamDeck_};
}

void TForm1::WatchStreamDeckQuit() {
    if (!quitWatch_) {
        quitWatch_ = new QTimer(this);
        quitWatch_->setInterval(kQuitWatchMs);
        connect(quitWatch_, &QTimer::timeout, this, [this] {
            // Stopped while the look may ask the user: a question's event loop runs no second look.
            quitWatch_->stop();
            if (streamDeck_->WatchQuit(busy_, Edit1->text())) {
                quitWatch_->start();
            }
        });
    }
    quitWatch_->start();
}

void TForm1::RefreshClick() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    RefreshAll(true);
}

void TForm1::Button2Click() {
    platform::OpenFolderInFileManager(ToPlatformPath(Edit1->text()));
}

void TForm1::Button3Click() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }
    // The folder the field names (ProfilesV3 or ProfilesV2), where the text once said "v2" for all.
    const QString folderName = LastPathPart(QDir::toNativeSeparators(WithoutOneTrailingDelimiter(Edit1->text())));
    if (!dialogs().Confirm(
            QStringLiteral("Be careful! Streamdeck assigns folder names automatically. The main profile is stored here "
                           "in \"%1\", and if you create additional pages (aka \"folders\") with the stream deck "
                           "software, the resulting additional profiles will be stored as subdirectories below with "
                           "their cryptic names. Continue choosing another folder?")
                .arg(folderName.isEmpty() ? QStringLiteral("ProfilesV3") : folderName))) {
        return;
    }
    if (const auto folder = dialogs().PickFolder(QStringLiteral("Test"), Edit1->text())) {
        Edit1->setText(*folder);
    }
    // What the Refresh button does; called directly since this workflow is already open.
    RefreshAll(true);
}

void TForm1::CheckBox2Click() {
    Logmemo->setVisible(CheckBox2->isChecked());
}

void TForm1::BClick() {
    Memo1->setVisible(B->isChecked());
    Memo2->setVisible(!Memo1->isHidden());
}

void TForm1::ListBoxSceneCollectionsClick() {
    const QList<QListWidgetItem*> selected = ListBoxSceneCollections->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    CurrentSceneCollection->setText(selected.first()->text());
}

// What Analyze covers changed: the names found before belong to another set of profiles.
void TForm1::CheckBoxAllProfilesClick() {
    ListBoxSceneCollections->clear();
    ShowButtonsOfChosenName();
    NameAnalyseButton();
}
