#pragma once

#include "StylePickerModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <memory>
#include <QtQml/qqmlregistration.h>

class AppServices;
class Clock;
class ScheduledCall;

// The "Personalize Discover" section: the profile's interests, taken once as soon as they are known, as a
// compact picker that keeps at least three. Every change is saved locally at once and sent to the cloud
// profile 350 ms after the last one; leaving the page sends a pending change at once. Until the
// interests are known the chips take no clicks, so that an edit never starts from an empty selection.
class StylePreferencesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StylePickerModel* stylePicker READ stylePicker CONSTANT)
    Q_PROPERTY(bool hasLoadedSelection READ hasLoadedSelection NOTIFY hasLoadedSelectionChanged)

public:
    static constexpr qint64 debounceMilliseconds = 350;
    static constexpr int minimumSelectionCount = 3;

    // Over the current SettingsEnvironment.
    explicit StylePreferencesModel(QObject* parent = nullptr);
    StylePreferencesModel(AppServices& services, Clock& clock, QObject* parent);
    ~StylePreferencesModel() override;

    StylePickerModel* stylePicker() const { return picker_; }
    bool hasLoadedSelection() const { return hasLoadedSelection_; }
    bool hasPendingPersist() const { return hasPendingPersist_; }
    const QSet<VistrelInterest>& selectedInterests() const { return selected_; }

    void setSelectedInterests(const QSet<VistrelInterest>& interests);
    // The section leaves: a pending change is saved and sent at once.
    Q_INVOKABLE void flush();

signals:
    void hasLoadedSelectionChanged();

private:
    void loadSelection();
    void schedulePersist(const QSet<VistrelInterest>& interests);
    QCoro::Task<> persist(const QSet<VistrelInterest>& interests, quint64 generation);

    QPointer<AppServices> services_;
    Clock& clock_;
    StylePickerModel* picker_;
    QSet<VistrelInterest> selected_;
    bool hasLoadedSelection_ = false;
    bool hasPendingPersist_ = false;
    std::unique_ptr<ScheduledCall> persist_;
    // Tells the newest persist from one that an earlier change started.
    quint64 generation_ = 0;
};
