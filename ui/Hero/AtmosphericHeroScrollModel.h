#pragma once

#include "AtmosphericHeroScrollConfiguration.h"

#include <QMarginsF>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The state of an atmospheric hero page: the hero height from the geometry, the fractional page the hero
// reports, the engagement that locks the page's scrolling, the thinned scroll offset the atmosphere
// reads, and which one or two items the atmosphere shows. Every write is thinned: the height by half a
// point, the offset by its threshold (landing exactly on both ends), the page by its threshold.
class AtmosphericHeroScrollModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AtmosphericHeroScrollConfiguration configuration READ configuration WRITE setConfiguration
                   NOTIFY configurationChanged)
    Q_PROPERTY(QVariantList itemIds READ itemIds WRITE setItemIds NOTIFY itemIdsChanged)
    Q_PROPERTY(QVariant initialItemId READ initialItemId WRITE setInitialItemId NOTIFY initialItemIdChanged)
    Q_PROPERTY(bool noAtmosphere READ noAtmosphere WRITE setNoAtmosphere NOTIFY modesChanged)
    Q_PROPERTY(bool freezeAtmosphere READ freezeAtmosphere WRITE setFreezeAtmosphere NOTIFY modesChanged)
    Q_PROPERTY(bool isHeroScrollEngaged READ isHeroScrollEngaged NOTIFY isHeroScrollEngagedChanged)
    Q_PROPERTY(double heroHeight READ heroHeight NOTIFY heroHeightChanged)
    Q_PROPERTY(double fractionalPage READ fractionalPage NOTIFY fractionalPageChanged)
    Q_PROPERTY(double scrollOffset READ scrollOffset NOTIFY scrollOffsetChanged)
    Q_PROPERTY(QVariantList visibleAtmosphericIndices READ visibleAtmosphericIndices NOTIFY
                   visibleAtmosphericIndicesChanged)

public:
    explicit AtmosphericHeroScrollModel(QObject* parent = nullptr);

    AtmosphericHeroScrollConfiguration configuration() const { return configuration_; }
    void setConfiguration(const AtmosphericHeroScrollConfiguration& configuration);
    QVariantList itemIds() const { return itemIds_; }
    void setItemIds(const QVariantList& ids);
    QVariant initialItemId() const { return initialItemId_; }
    void setInitialItemId(const QVariant& id);
    bool noAtmosphere() const { return noAtmosphere_; }
    void setNoAtmosphere(bool on);
    bool freezeAtmosphere() const { return freezeAtmosphere_; }
    void setFreezeAtmosphere(bool on);

    bool isHeroScrollEngaged() const { return isHeroScrollEngaged_; }
    double heroHeight() const { return heroHeight_; }
    double fractionalPage() const { return fractionalPage_; }
    double scrollOffset() const { return scrollOffset_; }
    QVariantList visibleAtmosphericIndices() const;

    // The view's width and height and its top, leading and trailing safe-area insets.
    Q_INVOKABLE void updateGeometry(double width, double height, double topInset = 0, double leadingInset = 0,
                                    double trailingInset = 0);
    Q_INVOKABLE void handleScrollOffsetChange(double offset);
    Q_INVOKABLE void updateHeroPageProgress(double page);
    Q_INVOKABLE void updateHeroScrollEngagement(bool engaged);
    // On appearance, and when the items or the initial item change.
    Q_INVOKABLE void appear();

    // Insets as top, leading (left), trailing (right).
    static double heroHeightFor(const AtmosphericHeroScrollConfiguration& configuration, double width,
                                double height, const QMarginsF& insets);

signals:
    void configurationChanged();
    void itemIdsChanged();
    void initialItemIdChanged();
    void modesChanged();
    void isHeroScrollEngagedChanged();
    void heroHeightChanged();
    void fractionalPageChanged();
    void scrollOffsetChanged();
    void visibleAtmosphericIndicesChanged();
    // The atmosphere's items now: the caller's callback (never with "noAtmosphere").
    void visibleAtmosphericItemsChange(QVariantList indices);

private:
    void pageSync();
    void notify(bool always = false);
    void setFractionalPage(double page);

    AtmosphericHeroScrollConfiguration configuration_;
    QVariantList itemIds_;
    QVariant initialItemId_;
    bool noAtmosphere_ = false;
    bool freezeAtmosphere_ = false;
    bool appeared_ = false;
    bool isHeroScrollEngaged_ = false;
    double heroHeight_ = 470;
    bool heroHeightSet_ = false;
    double fractionalPage_ = 0;
    double scrollOffset_ = 0;
    QVariantList lastVisible_;
};
