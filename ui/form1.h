#pragma once

#include "core/analysis/analysed_buttons.h"
#include "core/analysis/file_analysis.h"
#include "core/backup/backup_catalog.h"
#include "core/backup/backups_lock.h"
#include "core/clock.h"
#include "core/debug_output.h"
#include "core/event_pump.h"
#include "core/replace/pair_retarget.h"
#include "core/replace/replace_checks.h"
#include "core/replace/replace_run.h"
#include "core/replace/replace_texts.h"
#include "core/restore/restore_plan.h"
#include "core/stream_deck_app.h"
#include "core/stream_deck_session.h"
#include "core/work_hooks.h"
#include "platform/file_io.h"
#include "ui/buttons_view.h"
#include "ui/dialogs.h"
#include "ui/profile_list.h"
#include "json/json_tree.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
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

// The one window. Its controls hold all working state; its operations (the workflows) live in
// core/form1/ and hand the work itself to the widget-free functions of core/.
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
    ProfileList* ComboBoxProfiles_new;    // one ProfileEntry per manifest found, and the selected profile
    QCheckBox* CheckBoxAllProfiles;       // "All profiles": Analyze and Replace cover every profile listed
    QPushButton* Button4;                 // "Analyze <profile>" or "Analyze all profiles"
    QLabel* Label5;                       // "Choose the scene collection name to be changed:"
    QListWidget* ListBoxSceneCollections; // the names found by the analysis, without repeats
    // Right area.
    QSplitter* RightSplit;        // the button list above the log view, the user moving the line between
    QLabel* LabelButtons;         // "7 buttons in 3 profiles", or what to do to see them
    ButtonsView* ListViewButtons; // the buttons that hold the scene collection name chosen in the list
    QPlainTextEdit* Logmemo;      // the log view: one line per logged message, oldest first
    QPlainTextEdit* Memo1;        // before view: the last object file of a run, before its change
    QPlainTextEdit* Memo2;        // after view: the same file after its change
    // Bottom bar.
    QLabel* Label3;                    // "Chosen scene collection name to be replaced:"
    QLineEdit* CurrentSceneCollection; // the name to replace, picked from the list (read-only)
    QLabel* Label4;                    // "with new scene collection name (enter below):"
    QLineEdit* NewSceneCollection;     // the name to put in its place, typed by the user
    QPushButton* Button1;              // "Replace": backs up and rewrites the analysed profile
    QPushButton* ButtonRestore;        // "Restore backup…": makes the profile folder one of its backups again
    QProgressBar* ProgressBar;         // while a workflow runs: its step and files done of files in all
    QLabel* Image1;                    // the logo
    QSizeGrip* SizeGrip1;
    // Hidden working lists.
    QListWidget* ListBox1; // the manifests the last discovery listed
    QListWidget* ListBox2; // the JSON files of the analysed profile: what Replace rewrites
    QListWidget* ListBox3; // every value the last analysis found, repeats included

    // Activity log (core/form1/log.cpp). Logme and ProcessPendingEvents also serve the walks and the
    // Replace run as their hooks.
    void Logme(const QString& MyMessage) override;
    bool VerboseLogging() const override;
    // Lets the window repaint and other handlers run, at the fixed points of the workflows.
    void ProcessPendingEvents() override { pump_->ProcessEvents(); }
    // Shows how far the workflow under way is, in the bottom bar; hidden again when it ends.
    void Progress(const QString& what, qsizetype done, qsizetype total) override;

    // Start-up and discovery (core/form1/discovery.cpp).
    void FormCreate();
    // FormCreate found the Stream Deck application running: the program ends without showing the window.
    bool TerminateRequested() const { return terminateRequested_; }
    void RefreshAll(bool ShutUp);
    void ProcessHeaderJSONFiles(const QString& AFileName);
    static QString GetTopLevelJSONValueByName(const json::TJSONValue* AJSONValue, const QString& APairName);
    void ComboBoxProfiles_newChange();

    // Recovery of cut-off runs (core/form1/recovery.cpp). Gives whether the command that asked must
    // stop: a folder was put back (what was analysed is gone), or a run waits to be put back.
    bool RecoverCutOffRuns(const QString& profileFolder);

    // The lock that keeps other Quorvel windows from changing the same profiles and backups at the
    // same time (core/form1/backups_lock.cpp). A scope takes it for the backups folder of a profile
    // folder, unless an enclosing scope of this window holds it already, and lets it go when the
    // outermost scope ends: a command holds it from its checks to its end, recovery inside it too.
    class BackupsLockScope {
    public:
        BackupsLockScope(TForm1& form, const QString& profileFolder);
        ~BackupsLockScope();
        BackupsLockScope(const BackupsLockScope&) = delete;
        BackupsLockScope& operator=(const BackupsLockScope&) = delete;
        const BackupsLock& lock() const { return *lock_; }
        bool held() const { return lock_->state() == BackupsLock::State::held; }

    private:
        TForm1& form_;
        BackupsLock* lock_;
    };
    // Takes the lock for a command on this profile folder; a folder that cannot be backed up takes
    // none (the command refuses it with its own message). False after telling the user why the
    // command cannot start.
    bool TakeBackupsLockFor(const QString& command, const QString& profileFolder,
                            std::optional<BackupsLockScope>& scope);

    // The Stream Deck application (core/form1/stream_deck_app.cpp). Where it is met running, the user
    // may let Quorvel ask it to quit; `situation` is what the window says about it there, `howToGoOn`
    // what to do once it is quit by hand. True once no process of it runs: at once when none did, or
    // after it quit on request within the wait. Every other way has been told to the user.
    bool StreamDeckRuns();
    bool StreamDeckQuitAgreed(const QString& situation, const QString& howToGoOn);
    // Once the application has quit on Quorvel's request (within the wait or later) and no command
    // runs, and when the window closes: offers to start it again (its program as the running process
    // named it, else where it is installed), unless a cut-off run waits to be put back.
    void OfferStreamDeckRestart(bool windowCloses);
    // How long the wait for the application to quit lasts; tests shorten it.
    void SetStreamDeckQuitTimeout(int milliseconds) { quitTimeoutMs_ = milliseconds; }

    // Small handlers (ui/form1.cpp).
    void RefreshClick();
    void Button2Click();
    void Button3Click();
    void CheckBox2Click();
    void BClick();
    void ListBoxSceneCollectionsClick();
    void CheckBoxAllProfilesClick();

    // Analysis (core/form1/analysis.cpp).
    void Button4Click();
    bool ProcessCollections();
    // One walk of the file: the values found for the list, and the file's buttons for the button list.
    FileAnalysis GetAllJSONValuesByName(const json::TJSONValue* AJSONValue, const QString& APairName);
    // The analyse button's caption: the selected profile's name, or all profiles.
    void NameAnalyseButton();
    // Fills the button list with the buttons that hold the name in the current name field, or
    // empties it with a hint when none is chosen or no names are listed.
    void ShowButtonsOfChosenName();
    // What Replace would change for the name in the current name field, as the button list shows it:
    // nothing while no names are listed.
    ButtonRows RowsOfChosenName() const;
    // What the last analysis found, for the button list and the Replace confirmation.
    const AnalysedButtons& analysedButtons() const { return analysedButtons_; }

    // Backup (core/form1/backup.cpp).
    // Copies the profile folder into a new dated backup folder and gives that folder, only for a
    // complete backup; every other outcome has been told to the user already and nothing may be rewritten.
    std::optional<QString> makeBackup();

    // Replacement (core/form1/replacement.cpp).
    void Button1Click();
    // Changes one loaded object file and writes its compact form back, provided the file is still the
    // version that was loaded (FileChangedError otherwise); gives the version written. Shows the before
    // and after views when asked (the run fills them for its last object file only), and says what it
    // changed where asked.
    platform::FileVersion ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                                           const QString& OldCollection, const QString& NewCollection,
                                                           bool AShowViews, const platform::FileVersion& ALoaded,
                                                           RetargetCount* AChanged = nullptr);
    // Retargets every pair named by a scene collection key; gives what it changed.
    RetargetCount ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue,
                                      const QString& OldValue, const QString& NewValue);

    Dialogs& dialogs() { return *dialogs_; }
    const Clock& clock() const { return *clock_; }

    // Restore (core/form1/restore.cpp).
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
    // The steps of Button1Click (core/form1/replacement.cpp), each ending the command when it
    // returns false or nothing.
    ReplaceRequest ReadReplaceRequest() const;
    bool PassesRefusals(const ReplaceRequest& request, RunFolders& folders);
    bool UserAgrees(const ReplaceRequest& request);
    bool LoadAndCheck(ReplaceRun& run);
    std::optional<QString> BackUp(const ReplaceRequest& request, const RunFolders& folders, ReplaceRun& run);
    bool RecordRun(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder);
    // Fills `done` with what the run changed.
    bool Rewrite(ReplaceRun& run, const ReplaceRequest& request, const QString& backupFolder, ReplaceDone& done);
    // `foldersSynced`: the rewritten folders were synced after the run's last rename already.
    bool EndRun(const ReplaceRun& run, const QString& record, bool foldersSynced = false);
    void RestoreSelection(int selectedIndex);
    // The request's profile whose folder holds the file (the innermost one), or -1.
    static qsizetype ProfileOfFile(const ReplaceRequest& request, const QString& file);
    // Replace and Restore refuse with a message while the Stream Deck application runs, since it
    // writes its profiles from memory when it quits. The message names the command to press again.
    bool RefusedWhileStreamDeckRuns(const QString& command);

    // Looks every little while whether the application asked to quit has quit, after its wait ended
    // first, to offer it back then (core/form1/stream_deck_app.cpp).
    void WatchStreamDeckQuit();

    // Removes what writes cut off in the backups folder left (core/form1/recovery.cpp).
    void RemoveLeftovers(const QString& backupBaseFolder);

    // The steps of makeBackup (core/form1/backup.cpp).
    std::optional<QString> StartBackup(const QString& profileFolder);
    bool CopyIntoBackup(const QString& profileFolder, const QString& backupFolder);
    void MarkBackupWhole(const QString& backupFolder);

    // The steps of ButtonRestoreClick (core/form1/restore.cpp).
    std::optional<BackupInfo> PickBackupToRestore(const QString& profileFolder);
    std::optional<FolderListing> ReadRestorableBackup(const QString& profileFolder, const BackupInfo& backup);
    bool RestoreFrom(const QString& profileFolder, const FolderListing& wanted, const BackupInfo& backup,
                     const QString& freshBackup);
    std::optional<RunRecord> RecordRestore(const QString& profileFolder, const FolderListing& wanted,
                                           const BackupInfo& backup, const QString& freshBackup);
    QString ApplyRecordedRestore(const RunRecord& record, const FolderListing& wanted);
    void PutBackAfterFailedRestore(const QString& folder, const QString& recordFile, const QString& failure,
                                   const QString& freshBackup);
    bool EndRestore(const QString& recordFile, const QString& profileFolder, const BackupInfo& backup,
                    const QString& freshBackup);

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
    // The application's default error report: an error ends the handler, its message is shown in
    // the plain message box, and the window goes on.
    void RunHandler(void (TForm1::*handler)());

    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<EventPump> pump_;
    std::unique_ptr<DebugOutput> debugOutput_;
    std::unique_ptr<StreamDeckApp> app_;
    bool busy_ = false;
    // What Quorvel asked of the Stream Deck application and what came of it, and the watch for a quit
    // that outlasted its wait.
    StreamDeckSession streamDeck_;
    QTimer* quitWatch_ = nullptr;
    // The window was closed while a command ran: it closes once the command has ended.
    bool closeAfterCommand_ = false;
    int quitTimeoutMs_ = 30000;
    bool terminateRequested_ = false;
    AnalysedButtons analysedButtons_;
    // The locks this window holds, by their file, and how many scopes hold each.
    std::map<QString, std::pair<std::unique_ptr<BackupsLock>, int>> backupsLocks_;
    std::vector<std::pair<QWidget*, bool>> enabledBeforeBusy_;
    QPointer<QWidget> focusBeforeBusy_;
    // The log view repaints at most at a screen's pace, however fast lines arrive (see Logme).
    QElapsedTimer sinceLogPainted_;
    QTimer* logRepaint_ = nullptr;
};
