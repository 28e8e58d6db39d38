#pragma once

#include "CardPromotionHostLayerModel.h"
#include "CardPromotionTrackingView.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class CardScrollActivity;

// The binding-driven promotion host: the cards below it report their bounds only (`CardPromotion.id`,
// with `CardPromotion.isPromoted` set by their owner), the active card is the caller's `activeID`, and
// the cards it draws are written to `promotedIDs`. `content` draws each of them from its identifier,
// frame, hover location and transform flag, and places itself; the layer adds no frame of its own. A
// drawn card that gives itself no place on an axis is centred in the layer on that axis.
class CardPromotionHostLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant activeID READ activeID WRITE setActiveID NOTIFY activeIDChanged)
    Q_PROPERTY(QVariantList promotedIDs READ promotedIDs NOTIFY promotedIDsChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(
        QString diagnosticsName READ diagnosticsName WRITE setDiagnosticsName NOTIFY diagnosticsNameChanged)
    Q_PROPERTY(
        bool allowsHitTesting READ allowsHitTesting WRITE setAllowsHitTesting NOTIFY allowsHitTestingChanged)
    // One drawn card, with the required properties identifier, frame, hoverLocation and transformIsActive.
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)

public:
    explicit CardPromotionHostLayer(QQuickItem* parent = nullptr);
    ~CardPromotionHostLayer() override;

    QVariant activeID() const;
    void setActiveID(const QVariant& id);
    QVariantList promotedIDs() const;
    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    QString diagnosticsName() const { return diagnosticsName_; }
    void setDiagnosticsName(const QString& name);
    bool allowsHitTesting() const { return allowsHitTesting_; }
    void setAllowsHitTesting(bool allows);
    QQmlComponent* content() const { return content_; }
    void setContent(QQmlComponent* content);

    // "CardPromotion<QString>" for a host of string cards without a name of its own.
    QString hostName() const;
    CardPromotionHostLayerModel* model() const { return model_.get(); }
    // Runs one pass now, as the next frame would.
    void resolveSources();

signals:
    void activeIDChanged();
    void promotedIDsChanged();
    void isEnabledChanged();
    void diagnosticsNameChanged();
    void allowsHitTestingChanged();
    void contentChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    void requestPass();
    void drawRows();
    void centreWhereUnplaced(QQuickItem* row);

    bool isEnabled_ = true;
    QString diagnosticsName_;
    bool allowsHitTesting_ = false;
    QPointer<QQmlComponent> content_;

    const bool isSwitchedOff_;
    std::unique_ptr<CardPromotionHostLayerModel> model_;
    QPointer<CardPromotionTrackingView> trackingView_;
    QPointer<QQuickItem> rowsLayer_;
    QHash<CardPromotionKey, QQuickItem*> rows_;
    CardPromotionTrackingView::Frames frames_;
    // Every reporting source's frame of the last pass, duplicates kept.
    CardPromotionTrackingView::Frames lastReported_;
    CardScrollActivity* scrollActivity_ = nullptr;
    QMetaObject::Connection frameConnection_;
    bool hasAppeared_ = false;
    bool wasEnabled_ = true;
    bool wasScrolling_ = false;
    QString idTypeName_;
};
