#include "CardPromotionUnifiedRenderedLayer.h"

#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>

namespace {

QVariant locationValue(const std::optional<QPointF>& location)
{
    return location ? QVariant(*location) : QVariant();
}

} // namespace

CardPromotionUnifiedRenderedLayer::CardPromotionUnifiedRenderedLayer(CardPromotionCoordinator& coordinator,
                                                                     Clock& clock, Callbacks callbacks,
                                                                     QQuickItem* parent)
    : QQuickItem(parent), coordinator_(coordinator), clock_(clock), callbacks_(std::move(callbacks))
{
    setAcceptedMouseButtons(Qt::NoButton);
    // A published snapshot is a pass of its own, sampled like the host's.
    connect(&coordinator_, &CardPromotionCoordinator::snapshotChanged, this,
            &CardPromotionUnifiedRenderedLayer::evaluate);
}

CardPromotionUnifiedRenderedLayer::~CardPromotionUnifiedRenderedLayer() = default;

void CardPromotionUnifiedRenderedLayer::updateInteractionExclusionFrames(const QList<QRectF>& frames)
{
    pass_.interactionExclusionFrames = frames;
    if (trackingView_) {
        trackingView_->setInteractionExclusionFrames(frames);
    }
}

void CardPromotionUnifiedRenderedLayer::update(const Pass& pass)
{
    pass_ = pass;
    evaluate();
}

void CardPromotionUnifiedRenderedLayer::evaluate()
{
    if (pass_.diagnosticsContext) {
        sampleHostResolution();
    }
    redraw();
}

std::optional<CardPromotionResolvedSource>
CardPromotionUnifiedRenderedLayer::sourceOf(const CardPromotionRenderedSource& entry) const
{
    if (const auto live = pass_.resolvedSources.constFind(entry.id); live != pass_.resolvedSources.cend()) {
        return *live;
    }
    return entry.fallbackSource;
}

void CardPromotionUnifiedRenderedLayer::redraw()
{
    const CardPromotionCoordinatorSnapshot& snapshot = coordinator_.snapshot();

    const bool hasTrackingView = pass_.isEnabled || snapshot.activeID.isValid();
    if (hasTrackingView && !trackingView_) {
        trackingView_ = new CardPromotionTrackingView(clock_, this);
        trackingView_->onHoverChanged = [this](const Key& id, const std::optional<QPointF>& location) {
            const auto source = pass_.resolvedSources.constFind(id);
            coordinator_.trackingChanged(
                id, source != pass_.resolvedSources.cend() ? std::optional(*source) : std::nullopt, location,
                pass_.isTrackingEnabled, pass_.effectiveIsScrolling, pass_.diagnosticsContext);
        };
        trackingView_->onTap = [this](const Key& id) {
            if (const auto source = pass_.resolvedSources.constFind(id);
                source != pass_.resolvedSources.cend() && callbacks_.onTap) {
                callbacks_.onTap(source->payload);
            }
        };
        trackingView_->contextMenu = [this](const Key& id) -> QObject* {
            const auto source = pass_.resolvedSources.constFind(id);
            return source != pass_.resolvedSources.cend() && callbacks_.contextMenu
                       ? callbacks_.contextMenu(source->payload)
                       : nullptr;
        };
        trackingView_->onPointerLocationChanged = [this](const std::optional<QPointF>& location) {
            if (callbacks_.onPointerLocationChanged) {
                callbacks_.onPointerLocationChanged(location);
            }
        };
    } else if (!hasTrackingView && trackingView_) {
        delete trackingView_;
    }
    if (trackingView_) {
        trackingView_->setSize(pass_.interactionBounds.size());
        trackingView_->update({pass_.trackingFrames, snapshot.activeID, pass_.isTrackingEnabled,
                               pass_.interactionBounds, pass_.interactionExclusionFrames,
                               pass_.diagnosticsContext});
    }

    // The copies, later entries above earlier ones.
    QHash<Key, QQuickItem*> kept;
    qreal z = 1;
    for (const CardPromotionRenderedSource& entry : snapshot.rendered) {
        const auto source = sourceOf(entry);
        if (!source || !pass_.content) {
            continue;
        }
        QQuickItem* item = items_.take(entry.id);
        const QVariantMap properties{{QStringLiteral("payload"), source->payload},
                                     {QStringLiteral("frame"), source->frame},
                                     {QStringLiteral("hoverLocation"), locationValue(entry.hoverLocation)},
                                     {QStringLiteral("transformIsActive"), entry.transformIsActive}};
        if (item) {
            for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
                if (item->property(qPrintable(property.key())) != property.value()) {
                    item->setProperty(qPrintable(property.key()), property.value());
                }
            }
        } else {
            QQmlContext* context = qmlContext(parentItem());
            QObject* made = pass_.content->createWithInitialProperties(properties, context);
            item = qobject_cast<QQuickItem*>(made);
            if (!item) {
                delete made;
                continue;
            }
            QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
            item->setParent(this);
            item->setParentItem(this);
        }
        item->setPosition(source->frame.topLeft());
        item->setSize(source->frame.size());
        item->setZ(z++);
        item->setEnabled(pass_.allowsHitTesting);
        kept.insert(entry.id, item);
    }
    qDeleteAll(items_);
    items_ = kept;

    QSet<Key> hidden;
    for (const CardPromotionRenderedSource& entry : snapshot.rendered) {
        hidden.insert(entry.id);
    }
    QSet<Key> scrollPreference = hidden;
    if (snapshot.activeID.isValid()) {
        scrollPreference.insert(snapshot.activeID);
    }
    if (hidden != hiddenIDs_ || scrollPreference != scrollPreferenceIDs_) {
        hiddenIDs_ = hidden;
        scrollPreferenceIDs_ = scrollPreference;
        if (callbacks_.onDrawnChanged) {
            callbacks_.onDrawnChanged(hidden, scrollPreference);
        }
    }
}

void CardPromotionUnifiedRenderedLayer::sampleHostResolution()
{
    const CardPromotionCoordinatorSnapshot& snapshot = coordinator_.snapshot();
    const QString& context = *pass_.diagnosticsContext;
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    QSet<Key> ids;
    for (auto id = pass_.resolvedSources.keyBegin(); id != pass_.resolvedSources.keyEnd(); ++id) {
        ids.insert(*id);
    }
    const bool membershipChanged = coordinator_.hasDifferentSourceMembership(ids);
    QStringList renderedIDs;
    for (const CardPromotionRenderedSource& entry : snapshot.rendered) {
        renderedIDs << entry.id.description();
    }
    const Key& active = snapshot.activeID;
    if (diagnostics.enabled && (active.isValid() || !renderedIDs.isEmpty() || membershipChanged)) {
        using D = CardPromotionDiagnostics;
        const auto describe = [](const std::optional<QRectF>& frame) {
            return frame ? D::describeFrame(*frame) : QStringLiteral("nil");
        };
        std::optional<QRectF> resolved;
        if (const auto found = pass_.resolvedSources.constFind(active);
            found != pass_.resolvedSources.cend()) {
            resolved = found->frame;
        }
        std::optional<QRectF> tracking;
        for (const auto& [id, frame] : pass_.trackingFrames) {
            if (id == active) {
                tracking = frame;
            }
        }
        std::optional<QRectF> rendered = resolved;
        if (!rendered) {
            for (const CardPromotionRenderedSource& entry : snapshot.rendered) {
                if (entry.id == active) {
                    if (entry.fallbackSource) {
                        rendered = entry.fallbackSource->frame;
                    }
                    break;
                }
            }
        }
        const QString renderedText =
            renderedIDs.isEmpty() ? QStringLiteral("[]") : renderedIDs.join(QLatin1Char(','));
        const QString signature = QStringList{active.description(),
                                              describe(resolved),
                                              describe(tracking),
                                              describe(rendered),
                                              renderedText,
                                              D::describe(membershipChanged),
                                              D::describe(pass_.effectiveIsScrolling),
                                              D::describe(pass_.isTrackingEnabled)}
                                      .join(QLatin1Char('|'));
        std::optional<QString> message;
        {
            QMutexLocker locker(&diagnostics.lock);
            diagnostics.counters.hostResolutionSamples += 1;
            if (diagnostics.shouldLogDetail(QStringLiteral("hostResolution:") + context, signature, 0.15)) {
                message = context + QStringLiteral(" hostResolution sources=") +
                          QString::number(pass_.resolvedSources.size()) + QStringLiteral(" active=") +
                          active.description() + QStringLiteral(" resolved=") + describe(resolved) +
                          QStringLiteral(" tracking=") + describe(tracking) + QStringLiteral(" rendered=") +
                          describe(rendered) + QStringLiteral(" renderedIDs=") + renderedText +
                          QStringLiteral(" sourceMembershipChanged=") + D::describe(membershipChanged) +
                          QStringLiteral(" scrolling=") + D::describe(pass_.effectiveIsScrolling) +
                          QStringLiteral(" trackingEnabled=") + D::describe(pass_.isTrackingEnabled);
            }
            diagnostics.scheduleSummary();
        }
        diagnostics.log(message);
    }
    diagnostics.recordHostPass(context, pass_.effectiveIsScrolling, pass_.isTrackingEnabled,
                               active.isValid());
}
