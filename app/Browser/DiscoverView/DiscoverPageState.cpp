#include "DiscoverPageState.h"

#include "AnyRoute.h"
#include "Clock.h"
#include "DiscoverPerfDiagnostics.h"
#include "DiscoverShelfPromotionID.h"
#include "VistrelPerformanceIsolation.h"

DiscoverPageState::DiscoverPageState(QObject* parent)
    : DiscoverPageState(
          DiscoverPerfDiagnostics::shared(), Clock::system(),
          VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("aggressiveDiscoverShelfStress")), parent)
{
}

DiscoverPageState::DiscoverPageState(DiscoverPerfDiagnostics& diagnostics, Clock& clock,
                                     bool aggressiveStress, QObject* parent)
    : QObject(parent), diagnostics_(diagnostics), clock_(clock), aggressiveStress_(aggressiveStress)
{
    static const bool registered = [] {
        AnyRoute::registerVariantType<DiscoverShelfPromotionID>();
        return true;
    }();
    Q_UNUSED(registered);
}

DiscoverPageState::~DiscoverPageState() = default;

void DiscoverPageState::navigateShelf(const QString& sectionID, int delta)
{
    command_ = {sectionID, delta, ++sequence_};
    emit shelfNavigationCommandChanged();
}

void DiscoverPageState::appear()
{
    diagnostics_.start();
}

void DiscoverPageState::recordHeroProgressChange()
{
    diagnostics_.recordHeroProgressChange();
}

void DiscoverPageState::recordHeroEngagementChange()
{
    diagnostics_.recordHeroEngagementChange();
}

bool DiscoverPageState::tracesBodyPasses() const
{
    return diagnostics_.enabled() || VistrelPerformanceIsolation::isSwiftUIChangesDiagnosticsEnabled();
}

void DiscoverPageState::recordBodyPass(BodyPass view, const QString& label, const QStringList& changed)
{
    VistrelPerformanceIsolation::logSwiftUIChanges(label, changed);
    if (!diagnostics_.enabled()) {
        return;
    }
    static constexpr DiscoverPerfDiagnostics::BodyPassKind kinds[] = {
        DiscoverPerfDiagnostics::BodyPassKind::discover, DiscoverPerfDiagnostics::BodyPassKind::section,
        DiscoverPerfDiagnostics::BodyPassKind::shelfCell};
    QMutexLocker locker(&diagnostics_.lock());
    diagnostics_.recordBodyPass(kinds[int(view)]);
}

QString DiscoverPageState::shelfRestorationKey(const QString& title, const QString& detailRoute,
                                               const QStringList& itemIDs)
{
    if (!detailRoute.isEmpty()) {
        return QStringLiteral("route:") + detailRoute;
    }
    return QStringLiteral("section:") + title + QLatin1Char('|') + itemIDs.mid(0, 3).join(QLatin1Char(',')) +
           QLatin1Char('|') + QString::number(itemIDs.size());
}

QString DiscoverPageState::sectionKey(const QStringList& sectionIDs)
{
    return sectionIDs.join(QLatin1Char('|'));
}

QVariant DiscoverPageState::promotionID(const QString& sectionID, const QString& itemID)
{
    return QVariant::fromValue(DiscoverShelfPromotionID{sectionID, itemID});
}

void DiscoverPageState::setSectionIDs(const QStringList& ids)
{
    if (ids == sectionIDs_) {
        return;
    }
    sectionIDs_ = ids;
    emit sectionIDsChanged();
    restartStress();
}

void DiscoverPageState::restartStress()
{
    stressWait_.reset();
    if (!diagnostics_.isStressEnabled() || sectionIDs_.isEmpty()) {
        return;
    }
    diagnostics_.start();
    stressSections_ = sectionIDs_;
    stressWait_ = clock_.schedule(1000, this, [this] { stressStep(0); });
}

void DiscoverPageState::stressStep(qsizetype step)
{
    const int rounds = aggressiveStress_ ? aggressiveStressRounds : stressRounds;
    if (step >= rounds * stressSections_.size()) {
        stressWait_.reset();
        return;
    }
    const qsizetype round = step / stressSections_.size();
    const int delta = round % 2 == 0 ? 1 : -1;
    diagnostics_.recordStressCommand();
    navigateShelf(stressSections_.at(step % stressSections_.size()), delta);
    stressWait_ = clock_.schedule(aggressiveStress_ ? aggressiveStressInterval : stressInterval, this,
                                  [this, step] { stressStep(step + 1); });
}
