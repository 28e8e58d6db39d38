#include "StylePreferencesModel.h"

#include "AppServices.h"
#include "Clock.h"
#include "ProfileManager.h"
#include "SettingsEnvironment.h"

namespace {

// Saves the set and sends it; runs to its end even when the section is gone.
QCoro::Task<> saveAndSync(const QPointer<AppServices>& container, const QSet<VistrelInterest>& interests)
{
    const QPointer<AppServices> services = container;
    const QSet<VistrelInterest> saved = interests;
    if (!services) {
        co_return;
    }
    services->saveInterests(saved);
    QCoro::Task<> synced = services->syncInterestsIfNeeded();
    co_await synced;
}

} // namespace

StylePreferencesModel::StylePreferencesModel(QObject* parent)
    : StylePreferencesModel(*SettingsEnvironment::current().services, *SettingsEnvironment::current().clock, parent)
{
}

StylePreferencesModel::StylePreferencesModel(AppServices& services, Clock& clock, QObject* parent)
    : QObject(parent), services_(&services), clock_(clock),
      picker_(new StylePickerModel(
          {[this] { return selected_; },
           [this](const QSet<VistrelInterest>& interests) { setSelectedInterests(interests); }},
          minimumSelectionCount, this))
{
    picker_->setEnabled(services.interestsKnown());
    connect(&services, &AppServices::interestsKnownChanged, this, [this] {
        picker_->setEnabled(services_->interestsKnown());
        loadSelection();
    });
    loadSelection();
}

StylePreferencesModel::~StylePreferencesModel() = default;

void StylePreferencesModel::loadSelection()
{
    if (hasLoadedSelection_ || !services_ || !services_->interestsKnown()) {
        return;
    }
    hasLoadedSelection_ = true;
    emit hasLoadedSelectionChanged();
    setSelectedInterests(services_->profileManager().interests());
}

void StylePreferencesModel::setSelectedInterests(const QSet<VistrelInterest>& interests)
{
    const QSet<VistrelInterest> previous = std::exchange(selected_, interests);
    if (hasLoadedSelection_ && previous != interests && services_) {
        if (services_->saveInterests(interests)) {
            schedulePersist(interests);
        } else {
            selected_ = previous; // not written, so not taken: the picker shows the stored choice again
        }
    }
    picker_->selectionChanged();
}

void StylePreferencesModel::schedulePersist(const QSet<VistrelInterest>& interests)
{
    hasPendingPersist_ = true;
    const quint64 generation = ++generation_;
    persist_ = clock_.schedule(debounceMilliseconds, this,
                               [this, interests, generation] { persist(interests, generation); });
}

QCoro::Task<> StylePreferencesModel::persist(const QSet<VistrelInterest>& interests, quint64 generation)
{
    const QPointer<StylePreferencesModel> self(this);
    const QSet<VistrelInterest> persisted = interests;
    const quint64 started = generation;
    QCoro::Task<> pushed = saveAndSync(services_, persisted);
    co_await pushed;
    if (self && self->generation_ == started) {
        self->hasPendingPersist_ = false;
    }
}

void StylePreferencesModel::flush()
{
    persist_.reset();
    if (hasLoadedSelection_ && hasPendingPersist_) {
        saveAndSync(services_, selected_);
    }
}
