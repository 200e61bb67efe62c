// Start-up and discovery: the default folder, the running check, and the profile list rebuilt from
// the manifests in the profile folder.

#include "ui/form1.h"

#include "core/locations.h"
#include "core/paths.h"
#include "core/profile_discovery.h"
#include "core/qt_text.h"
#include "core/recovery/recover_runs.h"
#include "platform/file_listing.h"
#include "quorvel_version.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Quorvel - V " QUORVEL_VERSION_TEXT);

} // namespace

void TForm1::FormCreate() {
    BusyGuard busy(*this);
    if (!busy) {
        return;
    }

    Edit1->setText(locations::DefaultProfileFolder());

    QGuiApplication::setApplicationDisplayName(kTitle);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    Logme(QGuiApplication::applicationDisplayName() + QStringLiteral(" started"));

    const bool quit =
        streamDeck_->QuitAgreed(QStringLiteral("Stop the Stream Deck Application before you use this tool - DOv"),
                                QStringLiteral("Then start Quorvel again."));
    if (!quit) {
        Logme(QStringLiteral("Stop the Stream Deck Application before you use this tool"));
        terminateRequested_ = true;
        QCoreApplication::exit(0);
        return;
    }
    RefreshAll(false);
    // Quit at start-up, the application is offered back when the window closes, not after this.
    streamDeck_->OfferOnlyAtClose();
}

void TForm1::RefreshAll(bool ShutUp) {
    Q_UNUSED(ShutUp); // both callers' values behave the same
    RecoverRuns(Edit1->text(), Seams());

    // The other Stream Deck profile folder, when there are two, is easy to miss: the field's
    // tooltip names it even while nothing is logged.
    const QString otherFolder = locations::OtherProfileFolderNote(Edit1->text());
    Edit1->setToolTip(otherFolder);
    if (!otherFolder.isEmpty()) {
        Logme(otherFolder);
    }

    for (const auto& name :
         platform::ListFolderFileNames(ToPlatformPath(JoinPath(Edit1->text(), QStringLiteral("*.json"))))) {
        Logme(FromPlatformPath(name));
    }

    // The manifests are read from this copy, so that nothing which runs while a log line pumps
    // events can take an entry away from under the loop.
    std::vector<std::u16string> manifests;
    platform::ListMatchingFiles(ToPlatformPath(JoinPath(Edit1->text(), QStringLiteral("manifest.json"))), 0, manifests,
                                true, true, 2);
    ListBox1->clear();
    for (const auto& path : manifests) {
        ListBox1->addItem(FromPlatformPath(path));
    }

    ComboBoxProfiles_new->Clear();
    for (const auto& path : manifests) {
        ProcessHeaderJSONFiles(FromPlatformPath(path));
    }

    if (ComboBoxProfiles_new->Count() > 0) {
        ComboBoxProfiles_new->SetItemIndex(0);
    }
    FillObsCollections();
    ComboBoxProfiles_newChange();
    FindRenames();
}

void TForm1::ProcessHeaderJSONFiles(const QString& AFileName) {
    const std::optional<ProfileHeader> header = ReadProfileHeader(AFileName);
    if (!header) {
        return; // not JSON: passed over in silence
    }
    ComboBoxProfiles_new->Append({header->name, AFileName, header->deviceModel, {}});
    Logme(QStringLiteral("Found stream deck profile: ") + header->name);
}

QString TForm1::GetTopLevelJSONValueByName(const json::TJSONValue* AJSONValue, const QString& APairName) {
    return TopLevelValueText(AJSONValue, ToView(APairName));
}

void TForm1::ComboBoxProfiles_newChange() {
    ListBoxSceneCollections->clear();
    ShowButtonsOfChosenName();
    NameAnalyseButton();
}

void TForm1::NameAnalyseButton() {
    // Alt+A presses it, whatever it names (ui/accessibility.cpp); a "&" in a profile's name is shown
    // as one.
    if (CheckBoxAllProfiles->isChecked()) {
        Button4->setText(QStringLiteral("&Analyze all profiles"));
        return;
    }
    const int selected = ComboBoxProfiles_new->ItemIndex();
    if (selected >= 0) {
        Button4->setText(QStringLiteral("&Analyze ") +
                         ComboBoxProfiles_new->Entry(selected).Shown().replace(u'&', QStringLiteral("&&")));
    } else if (Button4->text() == u"&Analyze all profiles") {
        Button4->setText(QStringLiteral("&Analyze profile"));
    }
}
