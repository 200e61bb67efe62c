#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/analysis/analysis_command.h"
#include "core/backup/backups_lock_registry.h"
#include "core/clock.h"
#include "core/command_seams.h"
#include "core/debug_output_seam.h"
#include "core/dialogs.h"
#include "core/event_pump.h"
#include "core/name_kinds.h"
#include "core/replace/replace_checks.h"
#include "core/stream_deck/stream_deck_app_seam.h"
#include "core/stream_deck/stream_deck_control.h"
#include "core/work_hooks.h"
#include "ui/buttons_view.h"
#include "ui/name_kind_choice.h"
#include "ui/obs_name_check.h"
#include "ui/profile_list.h"
#include "ui/renames_found.h"
#include "json/json_tree.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSizeGrip;
class QSplitter;
class QTimer;
class QEvent;
class QCloseEvent;

// The one window. Its controls hold all working state; its handlers live in ui/form1/: they read
// the controls, build a command's request, call the command of core/ and fill the lists and views.
class TForm1 : public QWidget, public WorkHooks {
    Q_OBJECT
public:
    // Tests pass their own dialogs, clock, event pump and debugger output; the program passes none and
    // gets the real ones.
    explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, std::unique_ptr<Clock> clock = nullptr,
                    std::unique_ptr<EventPump> pump = nullptr, std::unique_ptr<DebugOutput> debugOutput = nullptr,
                    std::unique_ptr<StreamDeckApp> app = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as everywhere in the program; each one's objectName is the same name.
    // Regions of the window, laid out in ui/form1.cpp.
    QWidget* TopBar;
    QWidget* LeftColumn;
    QWidget* RightArea;
    QWidget* BottomBar;
    // Top bar.
    QLabel* Label1;       // "Stream Deck profile path"
    QLineEdit* Edit1;     // the profile folder: discovery lists it, the backup copies it
    QPushButton* Button3; // "Select folder": picks a profile folder, then discovers
    QPushButton* Refresh; // "Refresh": discovers the profiles again
    QPushButton* Button2; // "Explore": opens the profile folder in the file manager
    QCheckBox* CheckBox2; // "Logging": gates every log line and shows the log view
    QCheckBox* B;         // "Show JSON" (never shown): shows the before and after views
    QCheckBox* CheckBox1; // "Verbose logging": adds the tree walks' per-pair lines
    // Left column.
    QLabel* Label2;                       // "Select StreamDeck profile:"
    ProfileList* ComboBoxProfiles_new;    // one ProfileEntry per manifest found (names that repeat shown with
                                          // what tells them apart), and the selected profile
    QCheckBox* CheckBoxAllProfiles;       // "All profiles": Analyze and Replace cover every profile listed
    NameKindChoice* KindChoice;           // what the names are, and OBS Studio's scene collection they belong to
    QPushButton* Button4;                 // "Analyze <profile>" or "Analyze all profiles"
    QLabel* Label5;                       // "Choose the scene collection name to be changed:", the kind's word in it
    QListWidget* ListBoxSceneCollections; // the names found by the analysis, without repeats
    ObsNameCheck* ObsCheck;               // "Only names OBS doesn't have", why the check is off, and the names OBS has
    // Right area.
    QSplitter* RightSplit;        // the button list above the log view, the user moving the line between
    QLabel* LabelButtons;         // "7 buttons in 3 profiles", or what to do to see them
    RenamesFound* Renames;        // "Renamed in OBS": the renames found in OBS Studio's files, and "Fix checked"
    ButtonsView* ListViewButtons; // the buttons that hold the scene collection name chosen in the list
    QPlainTextEdit* Logmemo;      // the log view: one line per logged message, oldest first
    QPlainTextEdit* Memo1;        // before view: the last object file of a run, before its change
    QPlainTextEdit* Memo2;        // after view: the same file after its change
    // Bottom bar.
    QLabel* Label3;                    // "Chosen scene collection name to be replaced:", the kind's word in it
    QLineEdit* CurrentSceneCollection; // the name to replace, picked from the list (read-only)
    QLabel* Label4;                    // "with new scene collection name (enter below):", the kind's word in it
    QLineEdit* NewSceneCollection;     // the name to put in its place, typed by the user
    QPushButton* Button1;              // "Replace": backs up and rewrites the analysed profile
    QPushButton* ButtonRestore;        // "Restore backup…": makes the profile folder one of its backups again
    QProgressBar* ProgressBar;         // while a workflow runs: its step and files done of files in all
    QLabel* Image1;                    // the logo
    QSizeGrip* SizeGrip1;
    // Hidden working lists.
    QListWidget* ListBox1; // the manifests the last discovery listed
    QListWidget* ListBox2; // shows the JSON files of the last analysis: what Replace rewrites
    QListWidget* ListBox3; // shows every value the last analysis found, repeats included

    // Activity log (ui/form1/log.cpp). Logme and ProcessPendingEvents also serve the walks and the
    // commands as their hooks.
    void Logme(const QString& MyMessage) override;
    bool Logging() const override;
    bool VerboseLogging() const override;
    // Lets the window repaint and other handlers run, at the fixed points of the workflows.
    void ProcessPendingEvents() override { pump_->ProcessEvents(); }
    // Shows how far the workflow under way is, in the bottom bar; hidden again when it ends, and
    // while it asks or tells the user something (see dialogs()).
    void Progress(const QString& what, qsizetype done, qsizetype total) override;
    // The before and after views (Memo1, Memo2), and the window shown for a long put-back.
    void ShowBefore(const QString& json) override;
    void ShowAfter(const QString& json) override;
    void RevealWindow() override;

    // Start-up and discovery (ui/form1/discovery.cpp).
    void FormCreate();
    // FormCreate found the Stream Deck application running: the program ends without showing the window.
    bool TerminateRequested() const { return terminateRequested_; }
    void RefreshAll(bool ShutUp);
    void ProcessHeaderJSONFiles(const QString& AFileName);
    static QString GetTopLevelJSONValueByName(const json::TJSONValue* AJSONValue, const QString& APairName);
    void ComboBoxProfiles_newChange();

    // How long the wait for the Stream Deck application to quit lasts; tests shorten it.
    void SetStreamDeckQuitTimeout(int milliseconds) { streamDeck_->SetQuitTimeout(milliseconds); }

    // Small handlers (ui/form1.cpp).
    void RefreshClick();
    void Button2Click();
    void Button3Click();
    void CheckBox2Click();
    void BClick();
    void ListBoxSceneCollectionsClick();
    void CheckBoxAllProfilesClick();

    // The kind of name and OBS Studio's collection (ui/form1/name_kind_handler.cpp). A change of
    // either empties the names list and the button list, as a profile change does: the user
    // analyses again.
    void ComboBoxNameKindChange();
    void ComboBoxObsCollectionChange();
    void CheckBoxOnlyMissingClick();
    // Lists OBS Studio's scene collections again (NameKindChoice::FillObsCollections), and shows
    // what that changed.
    void FillObsCollections();
    // Marks the names listed, and the rows of the button list, that OBS Studio lacks (`obsNames`:
    // the names it has, NameKindChoice::ObsNames); with "Only names OBS doesn't have" ticked, the other
    // names are hidden. Nothing takes every mark away. The marks follow the name chosen and the
    // switch until the lists are emptied.
    void MarkNamesObsLacks(const std::optional<QStringList>& obsNames);
    // The rows of the button list that the user left checked: what Replace changes.
    ButtonRows CheckedButtonRows() const { return ListViewButtons->CheckedRows(); }

    // Analysis (ui/form1/analysis_handler.cpp).
    void Button4Click();
    // Runs the analysis of the profiles and shows what it found.
    void ProcessCollections(const AnalysisRequest& request);
    // The analyse button's caption: the selected profile's name, or all profiles.
    void NameAnalyseButton();
    // Fills the button list with the buttons that hold the name in the current name field, or
    // empties it with a hint when none is chosen or no names are listed.
    void ShowButtonsOfChosenName();
    // The line above the button list counts the rows left checked, as the user ticks them.
    void ListViewButtonsChecksChange();
    // What Replace would change for the name in the current name field, as the button list shows it:
    // nothing while no names are listed.
    ButtonRows RowsOfChosenName() const;
    // The name chosen in the names list, as the current name field shows it: a filter with its
    // source, a Streamlabs id marked as one.
    ListedName ChosenName() const;

    // Replacement (ui/form1/replace_handler.cpp).
    void Button1Click();

    // The renames found in OBS Studio (ui/form1/renames_handler.cpp). FindRenames brings Quorvel's
    // record of OBS Studio's names up to date and lists what was renamed since, with the buttons of
    // every profile listed still on the old names; it runs at every discovery.
    void FindRenames();
    void ShowButtonsOfRename(int index);
    void ButtonFixRenamesClick();
    // "OBS folder…": the user points at OBS Studio, kept for the next start.
    void ButtonObsFolderClick();
    // After a Restore of `backupFolder`: the renames its run fixed are pending again in the record.
    void ForgetRenamesFixedAfter(const QString& backupFolder);

    // The dialogs of the window, its handlers and its commands: each question or message ends the
    // progress line first.
    Dialogs& dialogs() { return *windowDialogs_; }
    const Clock& clock() const { return *clock_; }

    // Restore (ui/form1/restore_handler.cpp).
    void ButtonRestoreClick();

    // Re-entry: one workflow at a time (ui/form1.cpp). A command handler opens a BusyGuard first and
    // returns at once when it is refused; while one is open the window's commands and inputs are
    // disabled, so the event pumps inside a workflow cannot start another or change what it works on.
    class BusyGuard {
    public:
        explicit BusyGuard(TForm1& form);
        ~BusyGuard();
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;
        explicit operator bool() const { return entered_; }

    private:
        TForm1& form_;
        bool entered_;
    };
    bool Busy() const { return busy_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What Replace works with, read from the controls (ui/form1/replace_handler.cpp).
    ReplaceRequest ReadReplaceRequest() const;
    // Discovery runs again after a Replace, the new name is emptied, and the profile selected before
    // the run is selected again where it still exists.
    void RestoreSelection(int selectedIndex);
    // What the commands work through: the window's dialogs, itself as their hooks, its clock, its
    // backups locks and the Stream Deck application.
    CommandSeams Seams();
    // Looks every little while whether the Stream Deck application asked to quit has quit, after its
    // wait ended first, to offer it back then (ui/form1.cpp).
    void WatchStreamDeckQuit();

    // The window itself (ui/form1.cpp).
    void SetBusy(bool busy);
    void BuildControls();
    QWidget* BuildTopBar();
    QWidget* BuildMiddleArea();
    QWidget* BuildLeftColumn(QWidget* middle);
    QWidget* BuildRightArea(QWidget* middle);
    QWidget* BuildBottomBar();
    void BuildSwitches();
    void BindEvents();
    void SetFocusOrder();
    void PlaceBottomBarRightEdge();
    void PlaceAllProfilesSwitch();
    void PlaceRightAreaViews();
    // The captions that name the kind, and whether the check of names can be switched on and why not.
    void ShowChosenKind();
    void ShowObsCheckState();
    // Applies the stored marks to the names list, its filter and the button list.
    void ApplyObsMarks();
    void ShowListsOfAnotherAnalysis();
    // The OBS Studio choices enabled as the kind and the check of names allow, unless a command runs.
    void EnableObsChoices();
    // The application's default error report: an error ends the handler, its message is shown in
    // the plain message box, and the window goes on.
    void RunHandler(void (TForm1::*handler)());

    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Dialogs> windowDialogs_; // dialogs_, the progress line ended before each
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<EventPump> pump_;
    std::unique_ptr<DebugOutput> debugOutput_;
    bool busy_ = false;
    // The Stream Deck application: what Quorvel asked of it and what came of it; and the watch for a
    // quit that outlasted its wait.
    std::unique_ptr<StreamDeckControl> streamDeck_;
    QTimer* quitWatch_ = nullptr;
    // The window was closed while a command ran: it closes once the command has ended.
    bool closeAfterCommand_ = false;
    bool terminateRequested_ = false;
    // What the last analysis found: the files Replace rewrites, the buttons, the names.
    Analysis analysis_;
    // The files of every profile listed, as the analyses for the renames found read them.
    QStringList renameFiles_;
    // The renames each "Fix checked" run of this session fixed, by the backup made before it: a
    // Restore of that backup puts their buttons back on the old names, and lists them again.
    std::map<QString, std::vector<ObsRename>> fixedBeforeBackup_;
    // The backups locks this window holds.
    BackupsLocks backupsLocks_;
    std::vector<std::pair<QWidget*, bool>> enabledBeforeBusy_;
    QPointer<QWidget> focusBeforeBusy_;
    // The log view repaints at most at a screen's pace, however fast lines arrive (see Logme).
    QElapsedTimer sinceLogPainted_;
    QTimer* logRepaint_ = nullptr;
};
