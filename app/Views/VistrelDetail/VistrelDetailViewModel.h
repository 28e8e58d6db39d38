#pragma once

#include "AtmosphericHeroScrollConfiguration.h"
#include "DiscoverHeroItem.h"
#include "VistrelCatalogItem.h"
#include "VistrelRecord.h"

#include <QHash>
#include <QPointer>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// The detail page of one community vistrel or of a sequence the user pages through: one hero page per
// distinct record (the first of each record name wins), the page in view, its title, and the
// "vistrel_viewed" event, sent once per vistrel in the page's life. Main thread.
class AppServices;
class RelatedVistrelsViewModel;
class VistrelDetailHeroOverlayModel;

class VistrelDetailViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Set once, before the page is complete: VistrelRecord values and the selected record name.
    Q_PROPERTY(QVariantList vistrels WRITE setVistrels READ vistrelList)
    Q_PROPERTY(QString selectedVistrelID MEMBER selectedVistrelID_)
    // What the overlays load through.
    Q_PROPERTY(AppServices* services MEMBER services_)
    Q_PROPERTY(QVariantList items READ itemList NOTIFY itemsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)
    Q_PROPERTY(QString initialVistrelID READ initialVistrelIDText NOTIFY itemsChanged)
    Q_PROPERTY(QString currentVistrelID READ currentVistrelIDText WRITE setCurrentVistrelID NOTIFY
                   currentVistrelIDChanged)
    // The current record's name; empty without a current record.
    Q_PROPERTY(QString currentRecordName READ currentRecordName NOTIFY currentVistrelIDChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY currentVistrelIDChanged)
    Q_PROPERTY(QStringList heroMediaKeys READ heroMediaKeys NOTIFY itemsChanged)
    Q_PROPERTY(AtmosphericHeroScrollConfiguration heroConfiguration READ heroConfiguration CONSTANT)
    // The related section of the current record, made anew when the current record changes; null
    // without a current record.
    Q_PROPERTY(RelatedVistrelsViewModel* relatedModel READ relatedModel NOTIFY currentVistrelIDChanged)

public:
    explicit VistrelDetailViewModel(QObject* parent = nullptr);
    VistrelDetailViewModel(const QList<VistrelRecord>& vistrels, const std::optional<QString>& selectedVistrelID,
                           QObject* parent = nullptr);
    ~VistrelDetailViewModel() override;

    const QList<DiscoverHeroItem>& items() const { return items_; }
    const QHash<QString, VistrelRecord>& recordsByID() const { return recordsByID_; }
    std::optional<QString> initialVistrelID() const { return initialVistrelID_; }
    std::optional<QString> currentVistrelID() const { return currentVistrelID_; }
    void setCurrentVistrelID(const QString& id);
    QSet<QString> trackedVistrelIDs() const { return trackedVistrelIDs_; }

    std::optional<DiscoverHeroItem> currentItem() const;
    std::optional<VistrelRecord> currentRecord() const;
    QList<VistrelCatalogItem> otherCatalogItems() const;
    QString pageTitle() const;
    bool isEmpty() const { return items_.isEmpty(); }
    QStringList heroMediaKeys() const { return DiscoverHeroItem::mediaSignature(items_); }
    static AtmosphericHeroScrollConfiguration heroConfiguration();
    // The page the store loads around while the hero is dragged: the progress clamped to the pages and
    // rounded half away from zero; nothing without pages or for a progress that is not a number.
    static std::optional<int> neighbourhoodIndex(double progress, int count);

    // Sends "vistrel_viewed" for the current record unless this page sent it before.
    Q_INVOKABLE void trackCurrentVistrelView();
    // -1 where neighbourhoodIndex() gives nothing.
    Q_INVOKABLE int neighbourhoodIndexFor(double progress) const;
    // The overlay of a hero page, made on first use and kept with the page, so that paging away and back
    // loads nothing again; nothing for an id without a record.
    Q_INVOKABLE VistrelDetailHeroOverlayModel* overlayModel(const QString& id);
    RelatedVistrelsViewModel* relatedModel();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void itemsChanged();
    void currentVistrelIDChanged();

private:
    void build(const QList<VistrelRecord>& vistrels, const std::optional<QString>& selectedVistrelID);
    void setVistrels(const QVariantList& vistrels);
    QVariantList vistrelList() const { return pendingVistrels_; }
    QVariantList itemList() const { return DiscoverHeroItem::toVariantList(items_); }
    QString initialVistrelIDText() const { return initialVistrelID_.value_or(QString()); }
    QString currentVistrelIDText() const { return currentVistrelID_.value_or(QString()); }
    QString currentRecordName() const;

    QVariantList pendingVistrels_;
    QString selectedVistrelID_;
    QList<DiscoverHeroItem> items_;
    QHash<QString, VistrelRecord> recordsByID_;
    std::optional<QString> initialVistrelID_;
    std::optional<QString> currentVistrelID_;
    QSet<QString> trackedVistrelIDs_;
    QPointer<AppServices> services_;
    QHash<QString, VistrelDetailHeroOverlayModel*> overlays_;
    std::unique_ptr<RelatedVistrelsViewModel> related_;
};
