/*
 * Shows a switch that narrows a list of names to those OBS Studio lacks, and a line that says why
 * the check is off. ShowState works out whether the check can be on and keeps that in on_; the
 * check box itself is enabled or disabled only by EnableSwitch, so call that after ShowState. The
 * names to compare with come separately, through SetObsNames.
 */
#include "ui/obs_name_check.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

ObsNameCheck::ObsNameCheck(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ObsNameCheck"));
    CheckBoxOnlyMissing = new QCheckBox(QStringLiteral("Only names OBS doesn't have"), this);
    CheckBoxOnlyMissing->setObjectName(QStringLiteral("CheckBoxOnlyMissing"));
    LabelObsCheck = new QLabel(this);
    LabelObsCheck->setObjectName(QStringLiteral("LabelObsCheck"));
    LabelObsCheck->setWordWrap(true);
    LabelObsCheck->hide();
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(CheckBoxOnlyMissing);
    lines->addWidget(LabelObsCheck);
    connect(CheckBoxOnlyMissing, &QCheckBox::toggled, this, &ObsNameCheck::onlyMissingToggled);
}

void ObsNameCheck::ShowState(bool collectionKind, const QString& whyOff) {
    const QString off = collectionKind
                            ? QStringLiteral("Names are checked against OBS Studio for scenes, sources and filters.")
                            : whyOff;
    on_ = off.isEmpty();
    if (!on_) {
        // Unchecking a checked box emits onlyMissingToggled at once, before the tooltip and the
        // label below are updated.
        CheckBoxOnlyMissing->setChecked(false);
    }
    CheckBoxOnlyMissing->setToolTip(on_ ? QStringLiteral("Lists only the names that the chosen OBS Studio "
                                                         "scene collection does not have: broken buttons")
                                        : off);
    LabelObsCheck->setText(collectionKind ? QString() : off);
    LabelObsCheck->setVisible(!LabelObsCheck->text().isEmpty());
}

void ObsNameCheck::EnableSwitch() {
    CheckBoxOnlyMissing->setEnabled(on_);
}

void ObsNameCheck::SetObsNames(const std::optional<QStringList>& names) {
    obsNames_.reset();
    if (names) {
        obsNames_.emplace(names->cbegin(), names->cend());
    }
}

bool ObsNameCheck::OnlyMissing() const {
    // Without names a checked box counts as off, so the list is not narrowed.
    return obsNames_ && CheckBoxOnlyMissing->isChecked();
}
