#include "CardPromotionHostLayer.h"

#include "CardPromotion.h"
#include "CardPromotionDiagnostics.h"
#include "CardPromotionHost.h"
#include "CardPromotionScrollState.h"
#include "CardScrollActivity.h"
#include "VistrelPerformanceIsolation.h"

#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

CardPromotionHostLayer::CardPromotionHostLayer(QQuickItem* parent)
    : QQuickItem(parent),
      isSwitchedOff_(VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("noCardPromotionHost")))
{
    // Made at once, so that the caller's first write of its active card is kept; a host switched off
    // keeps it too, and never writes it.
    model_ = std::make_unique<CardPromotionHostLayerModel>(hostName(), CardPromotionHost::clock());
    connect(model_.get(), &CardPromotionHostLayerModel::activeIDChanged, this,
            &CardPromotionHostLayer::activeIDChanged);
    connect(model_.get(), &CardPromotionHostLayerModel::promotedIDsChanged, this,
            &CardPromotionHostLayer::promotedIDsChanged);
    connect(model_.get(), &CardPromotionHostLayerModel::changed, this, &CardPromotionHostLayer::drawRows);
    if (isSwitchedOff_) {
        return;
    }
    for (auto signal : {&CardPromotionHostLayer::isEnabledChanged, &CardPromotionHostLayer::contentChanged,
                        &CardPromotionHostLayer::allowsHitTestingChanged}) {
        connect(this, signal, this, &CardPromotionHostLayer::requestPass);
    }
}

CardPromotionHostLayer::~CardPromotionHostLayer()
{
    delete trackingView_;
}

void CardPromotionHostLayer::componentComplete()
{
    QQuickItem::componentComplete();
    if (isSwitchedOff_) {
        return;
    }
    scrollActivity_ = CardScrollActivity::of(this, true);
    connect(scrollActivity_, &CardScrollActivity::containerIsScrollingChanged, this,
            &CardPromotionHostLayer::requestPass);
    connect(scrollActivity_, &CardScrollActivity::descendantIsScrollingChanged, this,
            &CardPromotionHostLayer::requestPass);
}

void CardPromotionHostLayer::requestPass()
{
    if (window()) {
        window()->update();
    }
}

QVariant CardPromotionHostLayer::activeID() const
{
    return model_->activeID().value();
}

void CardPromotionHostLayer::setActiveID(const QVariant& id)
{
    model_->setActiveID(CardPromotionKey::fromVariant(id));
}

QVariantList CardPromotionHostLayer::promotedIDs() const
{
    QVariantList ids;
    for (const CardPromotionKey& id : model_->promotedIDs()) {
        ids.append(id.value());
    }
    return ids;
}

void CardPromotionHostLayer::setIsEnabled(bool enabled)
{
    if (isEnabled_ != enabled) {
        isEnabled_ = enabled;
        emit isEnabledChanged();
    }
}

void CardPromotionHostLayer::setDiagnosticsName(const QString& name)
{
    if (diagnosticsName_ != name) {
        diagnosticsName_ = name;
        emit diagnosticsNameChanged();
    }
}

void CardPromotionHostLayer::setAllowsHitTesting(bool allows)
{
    if (allowsHitTesting_ != allows) {
        allowsHitTesting_ = allows;
        emit allowsHitTestingChanged();
    }
}

void CardPromotionHostLayer::setContent(QQmlComponent* content)
{
    if (content_ != content) {
        content_ = content;
        emit contentChanged();
    }
}

QString CardPromotionHostLayer::hostName() const
{
    if (!diagnosticsName_.isEmpty()) {
        return diagnosticsName_;
    }
    return QStringLiteral("CardPromotion<") +
           (idTypeName_.isEmpty() ? QStringLiteral("QString") : idTypeName_) + QLatin1Char('>');
}

void CardPromotionHostLayer::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (isSwitchedOff_) {
        return;
    }
    const bool disappears =
        (change == ItemSceneChange) || (change == ItemVisibleHasChanged && !value.boolValue);
    if (disappears && hasAppeared_) {
        hasAppeared_ = false;
        model_->cancelTasks();
    }
    if (change == ItemSceneChange) {
        disconnect(frameConnection_);
        if (value.window) {
            frameConnection_ = connect(value.window, &QQuickWindow::afterAnimating, this,
                                       &CardPromotionHostLayer::resolveSources, Qt::DirectConnection);
            value.window->update();
        }
    } else if (change == ItemVisibleHasChanged && value.boolValue) {
        requestPass();
    }
}

void CardPromotionHostLayer::resolveSources()
{
    if (isSwitchedOff_ || !window() || !isVisible()) {
        return;
    }
    if (!rowsLayer_) {
        rowsLayer_ = new QQuickItem(this);
        rowsLayer_->setZ(std::numeric_limits<int>::max());
    }
    rowsLayer_->setSize(size());

    // The frames of the cards that report: all of them, or while a container scrolls the promoted ones.
    CardPromotionTrackingView::Frames frames;
    const auto skips = [this](QQuickItem& item) {
        return &item == rowsLayer_ || qobject_cast<CardPromotionHostLayer*>(&item) ||
               qobject_cast<CardPromotionHost*>(&item);
    };
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    const bool anyScrolling =
        diagnostics.enabled && CardPromotionScrollState::shared().isAnyContainerScrolling();
    CardPromotionTrackingView::Frames reported;
    CardPromotion::forEachSource(*this, skips, [&](CardPromotion& source) {
        QQuickItem& item = *source.item();
        if (CardScrollActivity::of(&item, true)->containerIsScrolling() && !source.isPromoted()) {
            return;
        }
        const QRectF frame = item.mapRectToItem(this, QRectF(0, 0, item.width(), item.height()));
        reported.append({source.key(), frame});
        frames.removeIf([&](const auto& entry) { return entry.first == source.key(); });
        frames.append({source.key(), frame});
    });
    // The frames' preference is reduced again only when what the sources report changed, not on every
    // pass of a frame where nothing did: one reduction per reporting source then.
    if (diagnostics.enabled && reported != lastReported_) {
        QMutexLocker locker(&diagnostics.lock);
        for (qint64 total = 1; total <= reported.size(); ++total) {
            diagnostics.recordPreferenceReduction(QStringLiteral("frame"), 1, total, anyScrolling);
        }
    }
    lastReported_ = reported;
    if (idTypeName_.isEmpty() && !frames.isEmpty()) {
        idTypeName_ = frames.first().first.typeName();
    }
    const bool scrolling = scrollActivity_ && (scrollActivity_->containerIsScrolling() ||
                                               scrollActivity_->descendantIsScrolling());
    const bool trackingEnabled = isEnabled_ && !scrolling;
    const std::optional<QString> context = VistrelPerformanceIsolation::isCardPromotionDiagnosticsEnabled()
                                               ? std::optional(hostName())
                                               : std::nullopt;
    VistrelPerformanceIsolation::logSwiftUIChanges(
        [this] { return QStringLiteral("CardPromotionHostLayer ") + hostName(); }, [] {});
    if (context) {
        diagnostics.recordHostPass(*context, scrolling, trackingEnabled, model_->activeID().isValid());
    }

    const bool hasTrackingView = isEnabled_ || model_->activeID().isValid();
    if (hasTrackingView && !trackingView_) {
        trackingView_ = new CardPromotionTrackingView(CardPromotionHost::clock(), this);
        trackingView_->setZ(std::numeric_limits<int>::max() - 1);
    } else if (!hasTrackingView && trackingView_) {
        delete trackingView_;
    }
    if (trackingView_) {
        trackingView_->onHoverChanged = [this, trackingEnabled,
                                         scrolling](const CardPromotionKey& id,
                                                    const std::optional<QPointF>& location) {
            model_->handleHoverChanged(id, location, trackingEnabled, scrolling);
        };
        trackingView_->setSize(size());
        trackingView_->update(
            {frames, model_->activeID(), trackingEnabled, QRectF(0, 0, width(), height()), {}, std::nullopt});
    }
    frames_ = frames;

    if (hasAppeared_) {
        if (wasEnabled_ != isEnabled_) {
            model_->enabledChanged(isEnabled_, scrolling);
        }
        if (wasScrolling_ != scrolling) {
            model_->scrollingChanged(scrolling, isEnabled_);
        }
    }
    hasAppeared_ = true;
    wasEnabled_ = isEnabled_;
    wasScrolling_ = scrolling;
    drawRows();
}

void CardPromotionHostLayer::centreWhereUnplaced(QQuickItem* row)
{
    // A row that neither binds nor sets its place on an axis is centred in the layer on that axis, and
    // stays centred as it or the layer changes size.
    const bool centresX = !row->bindableX().hasBinding() && row->x() == 0;
    const bool centresY = !row->bindableY().hasBinding() && row->y() == 0;
    if (!centresX && !centresY) {
        return;
    }
    const auto centre = [layer = rowsLayer_.data(), row, centresX, centresY] {
        if (centresX) {
            row->setX((layer->width() - row->width()) / 2);
        }
        if (centresY) {
            row->setY((layer->height() - row->height()) / 2);
        }
    };
    for (QQuickItem* sized : {row, rowsLayer_.data()}) {
        connect(sized, &QQuickItem::widthChanged, row, centre);
        connect(sized, &QQuickItem::heightChanged, row, centre);
    }
    centre();
}

void CardPromotionHostLayer::drawRows()
{
    if (!rowsLayer_) {
        return;
    }
    QHash<CardPromotionKey, QQuickItem*> kept;
    qreal z = 1;
    for (const CardPromotionKey& id : model_->renderOrder()) {
        const auto frame = std::find_if(frames_.cbegin(), frames_.cend(),
                                        [&](const auto& entry) { return entry.first == id; });
        if (frame == frames_.cend() || !content_) {
            continue;
        }
        const std::optional<QPointF> location = model_->hoverLocation(id);
        const QVariantMap properties{
            {QStringLiteral("identifier"), id.value()},
            {QStringLiteral("frame"), frame->second},
            {QStringLiteral("hoverLocation"), location ? QVariant(*location) : QVariant()},
            {QStringLiteral("transformIsActive"), model_->transformActiveID() == id}};
        QQuickItem* row = rows_.take(id);
        if (row) {
            for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
                if (row->property(qPrintable(property.key())) != property.value()) {
                    row->setProperty(qPrintable(property.key()), property.value());
                }
            }
        } else {
            QObject* made = content_->createWithInitialProperties(properties, qmlContext(this));
            row = qobject_cast<QQuickItem*>(made);
            if (!row) {
                delete made;
                continue;
            }
            QQmlEngine::setObjectOwnership(row, QQmlEngine::CppOwnership);
            row->setParent(rowsLayer_);
            row->setParentItem(rowsLayer_);
            centreWhereUnplaced(row);
        }
        row->setZ(z++);
        row->setEnabled(allowsHitTesting_);
        kept.insert(id, row);
    }
    qDeleteAll(rows_);
    rows_ = kept;
}
