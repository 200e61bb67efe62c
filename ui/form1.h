#pragma once

#include "core/clock.h"
#include "core/event_pump.h"
#include "platform/file_io.h"
#include "ui/dialogs.h"
#include "ui/profile_list.h"
#include "json/json_tree.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSizeGrip;
class QTimer;
class QEvent;

// The one window. Its controls hold all working state; the workflows in core/ are its operations.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Tests pass their own dialogs, clock and event pump; the program passes none and gets the real ones.
    explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, std::unique_ptr<Clock> clock = nullptr,
                    std::unique_ptr<EventPump> pump = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as everywhere in the program; each one's objectName is the same name.
    QWidget* TopBar;
    QWidget* LeftColumn;
    QWidget* RightArea;
    QWidget* BottomBar;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button3;
    QPushButton* Refresh;
    QPushButton* Button2;
    QCheckBox* CheckBox2;
    QCheckBox* B;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    ProfileList* ComboBoxProfiles_new;
    QPushButton* Button4;
    QLabel* Label5;
    QListWidget* ListBoxSceneCollections;
    QPlainTextEdit* Logmemo;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QLabel* Label3;
    QLineEdit* CurrentSceneCollection;
    QLabel* Label4;
    QLineEdit* NewSceneCollection;
    QPushButton* Button1;
    QLabel* Image1;
    QSizeGrip* SizeGrip1;
    // Hidden working lists: manifests, files of the analysed profile, values found.
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QListWidget* ListBox3;

    // Activity log.
    void Logme(const QString& MyMessage);

    // Start-up and discovery.
    void FormCreate();
    // FormCreate found the Stream Deck application running: the program ends without showing the window.
    bool TerminateRequested() const { return terminateRequested_; }
    void RefreshAll(bool ShutUp);
    void ProcessHeaderJSONFiles(const QString& AFileName);
    static QString GetTopLevelJSONValueByName(const json::TJSONValue* AJSONValue, const QString& APairName);
    void ComboBoxProfiles_newChange();

    // Small handlers.
    void RefreshClick();
    void Button2Click();
    void Button3Click();
    void CheckBox2Click();
    void BClick();
    void ListBoxSceneCollectionsClick();

    // Analysis.
    void Button4Click();
    bool ProcessCollections();
    QStringList GetAllJSONValuesByName(const json::TJSONValue* AJSONValue, const QString& APairName);

    // Backup and replacement.
    void Button1Click();
    // Copies the profile folder into a new dated backup folder and gives that folder, only for a
    // complete backup; every other outcome has been told to the user already and nothing may be rewritten.
    std::optional<QString> makeBackup();
    // Why the profile folder cannot be backed up safely (empty, relative, a root, several trailing
    // delimiters, missing, or holding its own backup folder), or the empty text when it can.
    static QString BackupFolderProblem(const QString& AProfileFolder);
    // "Profile backups by Quorvel" beside the profile folder.
    static QString BackupBaseFolder(const QString& AProfileFolder);
    // Changes one loaded object file and writes its compact form back, provided the file is still the
    // version that was loaded (FileChangedError otherwise); gives the version written. Shows the before
    // and after views when asked (the run fills them for its last object file only).
    platform::FileVersion ReplaceCollectionValueInJSONFile(const QString& AFileName, json::TJSONDocument& ADocument,
                                                           const QString& OldCollection, const QString& NewCollection,
                                                           bool AShowViews, const platform::FileVersion& ALoaded);
    void ReplaceJSONPairWith(json::TJSONDocument& ADocument, json::TJSONValue* AJSONValue, const QString& AName,
                             const QString& OldValue, const QString& NewValue);

    Dialogs& dialogs() { return *dialogs_; }
    const Clock& clock() const { return *clock_; }
    // Lets the window repaint and other handlers run, at the fixed points of the workflows.
    void ProcessPendingEvents() { pump_->ProcessEvents(); }

    // Re-entry: one workflow at a time. A command handler opens a Workflow first and returns at once
    // when it is refused; while one is open the window's commands and inputs are disabled, so the
    // event pumps inside a workflow cannot start another or change what it works on.
    class Workflow {
    public:
        explicit Workflow(TForm1& form);
        ~Workflow();
        Workflow(const Workflow&) = delete;
        Workflow& operator=(const Workflow&) = delete;
        explicit operator bool() const { return entered_; }

    private:
        TForm1& form_;
        bool entered_;
    };
    bool Busy() const { return busy_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetBusy(bool busy);
    void BuildControls();
    void BindEvents();
    void SetFocusOrder();
    void PlaceBottomBarRightEdge();
    void PlaceRightAreaViews();
    // The application's default error report: an error ends the handler, its message is shown in
    // the plain message box, and the window goes on.
    void RunHandler(void (TForm1::*handler)());

    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<EventPump> pump_;
    bool busy_ = false;
    bool terminateRequested_ = false;
    std::vector<std::pair<QWidget*, bool>> enabledBeforeBusy_;
    QPointer<QWidget> focusBeforeBusy_;
    // The log view repaints at most at a screen's pace, however fast lines arrive (see Logme).
    QElapsedTimer sinceLogPainted_;
    QTimer* logRepaint_ = nullptr;
};
