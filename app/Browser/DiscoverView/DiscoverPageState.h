#pragma once

#include "AtmosphericHeroScrollConfiguration.h"
#include "DiscoverShelfNavigationCommand.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Clock;
class DiscoverPerfDiagnostics;
class ScheduledCall;

// The Discover page's own state and rules: which shelves are large and which tinted, the keys under
// which shelves are remembered, the shelf navigation command with its running sequence, and, when the
// diagnostics ask for it, the shelf stress run, started again whenever the list of shelves changes.
class DiscoverPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DiscoverShelfNavigationCommand shelfNavigationCommand READ shelfNavigationCommand NOTIFY
                   shelfNavigationCommandChanged)
    // The ids of the page's sections in order; a change restarts the stress run.
    Q_PROPERTY(QStringList sectionIDs READ sectionIDs WRITE setSectionIDs NOTIFY sectionIDsChanged)
    Q_PROPERTY(AtmosphericHeroScrollConfiguration heroConfiguration READ heroConfiguration CONSTANT)
    // Whether the views' passes are counted or traced at all: off, the views build no labels for them.
    Q_PROPERTY(bool tracesBodyPasses READ tracesBodyPasses CONSTANT)

public:
    // The page's views that count their passes in the diagnostics.
    enum class BodyPass { Discover, Section, ShelfCell };
    Q_ENUM(BodyPass)

    static constexpr int stressRounds = 24;
    static constexpr qint64 stressInterval = 120;
    static constexpr int aggressiveStressRounds = 160;
    static constexpr qint64 aggressiveStressInterval = 16;

    explicit DiscoverPageState(QObject* parent = nullptr);
    DiscoverPageState(DiscoverPerfDiagnostics& diagnostics, Clock& clock, bool aggressiveStress,
                      QObject* parent = nullptr);
    ~DiscoverPageState() override;

    DiscoverShelfNavigationCommand shelfNavigationCommand() const { return command_; }
    QStringList sectionIDs() const { return sectionIDs_; }
    void setSectionIDs(const QStringList& ids);
    bool isStressRunning() const { return stressWait_ != nullptr; }
    bool tracesBodyPasses() const;

    static AtmosphericHeroScrollConfiguration heroConfiguration()
    {
        return AtmosphericHeroScrollConfiguration::discover();
    }

    Q_INVOKABLE void navigateShelf(const QString& sectionID, int delta);
    // The page was shown: the diagnostics' monitor starts (once, when they are on).
    Q_INVOKABLE void appear();
    Q_INVOKABLE void recordHeroProgressChange();
    Q_INVOKABLE void recordHeroEngagementChange();
    // A view of the page laid itself out anew for a change of what it shows (`label` names it and
    // `changed` the inputs, for the change tracing).
    Q_INVOKABLE void recordBodyPass(DiscoverPageState::BodyPass view, const QString& label,
                                    const QStringList& changed = {});

    Q_INVOKABLE static bool isLargeStyle(int index) { return index % 3 == 0; }
    Q_INVOKABLE static bool hasTintedBackground(int index) { return (index / 3) % 2 == 1; }
    // "route:<route>", or "section:<title>|<first three ids>|<count>" without a route (or an empty one).
    Q_INVOKABLE static QString shelfRestorationKey(const QString& title, const QString& detailRoute,
                                                   const QStringList& itemIDs);
    // The section ids joined with "|".
    Q_INVOKABLE static QString sectionKey(const QStringList& sectionIDs);
    Q_INVOKABLE static QVariant promotionID(const QString& sectionID, const QString& itemID);

signals:
    void shelfNavigationCommandChanged();
    void sectionIDsChanged();

private:
    void restartStress();
    void stressStep(qsizetype step);

    DiscoverPerfDiagnostics& diagnostics_;
    Clock& clock_;
    bool aggressiveStress_;
    DiscoverShelfNavigationCommand command_;
    qint64 sequence_ = 0;
    QStringList sectionIDs_;
    QStringList stressSections_;
    std::unique_ptr<ScheduledCall> stressWait_;
};
