#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;

// The check of the names listed against OBS Studio: the switch that lists only the names OBS lacks,
// the line that says why the check is off, and the names OBS has that the marks compare with.
class ObsNameCheck : public QWidget {
    Q_OBJECT
public:
    explicit ObsNameCheck(QWidget* parent = nullptr);

    QCheckBox* CheckBoxOnlyMissing; // "Only names OBS doesn't have"
    QLabel* LabelObsCheck;          // why the check of names against OBS Studio is off, when it is

    // `whyOff`: empty while the check can be on (NameKindChoice::WhyNoCheck). The scene collection
    // kind has no line of its own: the check is not missing there but done by Replace.
    void ShowState(bool collectionKind, const QString& whyOff);
    void EnableSwitch();

    // The names OBS Studio has, which the marks compare with; nothing: no marks.
    void SetObsNames(const std::optional<QStringList>& names);
    bool Marking() const { return obsNames_.has_value(); }
    // OBS Studio finds its sources by their exact names: a name in another letter case is not one it has.
    bool Lacks(const QString& name) const { return obsNames_ && !obsNames_->contains(name); }
    // Only the names OBS lacks are listed.
    bool OnlyMissing() const;

signals:
    void onlyMissingToggled();

private:
    bool on_ = false;
    std::optional<QSet<QString>> obsNames_;
};
