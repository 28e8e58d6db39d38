#include "VistrelDetailViewModel.h"

#include "AppServices.h"
#include "BrowserDestination.h"
#include "CloudKitManager.h"
#include "RelatedVistrelsViewModel.h"
#include "Router.h"
#include "VistrelDetailHeroOverlayModel.h"
#include "VistrelEvent.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

VistrelDetailViewModel::VistrelDetailViewModel(QObject* parent) : QObject(parent) {}

VistrelDetailViewModel::VistrelDetailViewModel(const QList<VistrelRecord>& vistrels,
                                               const std::optional<QString>& selectedVistrelID, QObject* parent)
    : QObject(parent)
{
    build(vistrels, selectedVistrelID);
}

VistrelDetailViewModel::~VistrelDetailViewModel() = default;

void VistrelDetailViewModel::build(const QList<VistrelRecord>& vistrels,
                                   const std::optional<QString>& selectedVistrelID)
{
    qDeleteAll(overlays_);
    overlays_.clear();
    items_.clear();
    recordsByID_.clear();
    for (const VistrelRecord& vistrel : vistrels) {
        const QString name = vistrel.recordID().recordName;
        if (recordsByID_.contains(name)) {
            continue;
        }
        items_.append(DiscoverHeroItem(VistrelCatalogItem(vistrel), vistrel));
        recordsByID_.insert(name, vistrel);
    }
    initialVistrelID_.reset();
    if (selectedVistrelID && recordsByID_.contains(*selectedVistrelID)) {
        initialVistrelID_ = selectedVistrelID;
    } else if (!items_.isEmpty()) {
        initialVistrelID_ = items_.first().id;
    }
    currentVistrelID_ = initialVistrelID_;
    trackedVistrelIDs_.clear();
    emit itemsChanged();
    emit currentVistrelIDChanged();
}

void VistrelDetailViewModel::setVistrels(const QVariantList& vistrels)
{
    pendingVistrels_ = vistrels;
}

void VistrelDetailViewModel::componentComplete()
{
    QList<VistrelRecord> records;
    for (const QVariant& vistrel : pendingVistrels_) {
        if (vistrel.canConvert<VistrelRecord>()) {
            records.append(vistrel.value<VistrelRecord>());
        }
    }
    build(records, selectedVistrelID_.isEmpty() ? std::nullopt : std::optional<QString>(selectedVistrelID_));
}

void VistrelDetailViewModel::setCurrentVistrelID(const QString& id)
{
    if (currentVistrelID_ == id) {
        return;
    }
    currentVistrelID_ = id;
    emit currentVistrelIDChanged();
    trackCurrentVistrelView();
}

std::optional<DiscoverHeroItem> VistrelDetailViewModel::currentItem() const
{
    if (items_.isEmpty()) {
        return std::nullopt;
    }
    if (currentVistrelID_) {
        for (const DiscoverHeroItem& item : items_) {
            if (item.id == *currentVistrelID_) {
                return item;
            }
        }
    }
    return items_.first();
}

std::optional<VistrelRecord> VistrelDetailViewModel::currentRecord() const
{
    const std::optional<DiscoverHeroItem> item = currentItem();
    if (!item || !recordsByID_.contains(item->id)) {
        return std::nullopt;
    }
    return recordsByID_.value(item->id);
}

QList<VistrelCatalogItem> VistrelDetailViewModel::otherCatalogItems() const
{
    const std::optional<DiscoverHeroItem> current = currentItem();
    QList<VistrelCatalogItem> others;
    for (const DiscoverHeroItem& item : items_) {
        if (!current || item.id != current->id) {
            others.append(item.catalogItem);
        }
    }
    return others;
}

QString VistrelDetailViewModel::pageTitle() const
{
    const std::optional<VistrelRecord> record = currentRecord();
    return record ? record->title().value_or(QStringLiteral("Vistrel")) : QStringLiteral("Vistrel");
}

QString VistrelDetailViewModel::currentRecordName() const
{
    const std::optional<VistrelRecord> record = currentRecord();
    return record ? record->recordID().recordName : QString();
}

AtmosphericHeroScrollConfiguration VistrelDetailViewModel::heroConfiguration()
{
    return AtmosphericHeroScrollConfiguration::detail();
}

std::optional<int> VistrelDetailViewModel::neighbourhoodIndex(double progress, int count)
{
    if (count <= 0 || std::isnan(progress)) {
        return std::nullopt;
    }
    const double clamped = std::clamp(progress, 0.0, double(count - 1));
    return std::clamp(int(std::round(clamped)), 0, count - 1);
}

int VistrelDetailViewModel::neighbourhoodIndexFor(double progress) const
{
    return neighbourhoodIndex(progress, int(items_.size())).value_or(-1);
}

void VistrelDetailViewModel::trackCurrentVistrelView()
{
    const std::optional<VistrelRecord> record = currentRecord();
    if (!record) {
        return;
    }
    const QString name = record->recordID().recordName;
    if (trackedVistrelIDs_.contains(name)) {
        return;
    }
    trackedVistrelIDs_.insert(name);
    trackEvent(VistrelEvent::vistrelViewed,
               std::map<VistrelEventProperty, QVariant>{
                   {VistrelEventProperty::vistrelId, name},
                   {VistrelEventProperty::category, record->categoryIdentifier().value_or(QStringLiteral("unknown"))},
                   {VistrelEventProperty::contentType, record->type()}});
}

VistrelDetailHeroOverlayModel* VistrelDetailViewModel::overlayModel(const QString& id)
{
    if (VistrelDetailHeroOverlayModel* made = overlays_.value(id)) {
        return made;
    }
    const auto record = recordsByID_.constFind(id);
    if (record == recordsByID_.constEnd()) {
        return nullptr;
    }
    auto* made = new VistrelDetailHeroOverlayModel(this);
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    made->setServices(services_);
    made->setVistrel(*record);
    overlays_.insert(id, made);
    return made;
}

RelatedVistrelsViewModel* VistrelDetailViewModel::relatedModel()
{
    const std::optional<VistrelRecord> record = currentRecord();
    if (!record) {
        related_.reset();
        return nullptr;
    }
    if (!related_ || related_->vistrel().recordID() != record->recordID()) {
        RelatedVistrelsViewModel::Environment environment;
        if (services_) {
            environment.database = &services_->cloud().database();
            Router* router = &services_->router();
            environment.replaceLast = [router](const BrowserRoute& route) { router->replaceLast(route); };
            environment.previews = &services_->previewManager();
        }
        related_ = std::make_unique<RelatedVistrelsViewModel>(environment, *record, otherCatalogItems());
        QQmlEngine::setObjectOwnership(related_.get(), QQmlEngine::CppOwnership);
    }
    return related_.get();
}
