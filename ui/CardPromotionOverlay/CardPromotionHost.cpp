#include "CardPromotionHost.h"

#include "CardPromotion.h"
#include "CardPromotionScrollState.h"
#include "CardScrollActivity.h"
#include "VistrelPerformanceIsolation.h"

#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cmath>

namespace {

Clock* testClock = nullptr;

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

} // namespace

CardPromotionHost::CardPromotionHost(QQuickItem* parent)
    : QQuickItem(parent),
      isSwitchedOff_(VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("noCardPromotionHost")))
{
    if (isSwitchedOff_) {
        return;
    }
    const auto refresh = [this] { requestPass(); };
    for (auto signal : {&CardPromotionHost::isEnabledChanged, &CardPromotionHost::allowsHitTestingChanged,
                        &CardPromotionHost::interactionExclusionFramesChanged,
                        &CardPromotionHost::promotedContentChanged}) {
        connect(this, signal, this, refresh);
    }
    connect(this, &QQuickItem::widthChanged, this, refresh);
    connect(this, &QQuickItem::heightChanged, this, refresh);
}

CardPromotionHost::~CardPromotionHost()
{
    // The layer goes with the coordinator it observes.
    delete layer_;
}

void CardPromotionHost::componentComplete()
{
    QQuickItem::componentComplete();
    if (isSwitchedOff_) {
        return;
    }
    // Attached objects made before the engine has finished the item are not the ones QML sees.
    scrollActivity_ = CardScrollActivity::of(this, true);
    connect(scrollActivity_, &CardScrollActivity::containerIsScrollingChanged, this,
            &CardPromotionHost::requestPass);
    connect(scrollActivity_, &CardScrollActivity::descendantIsScrollingChanged, this,
            &CardPromotionHost::requestPass);
}

void CardPromotionHost::requestPass()
{
    if (window()) {
        window()->update();
    }
}

void CardPromotionHost::setClock(Clock* clock)
{
    testClock = clock;
}

Clock& CardPromotionHost::clock()
{
    return testClock ? *testClock : Clock::system();
}

void CardPromotionHost::setIsEnabled(bool enabled)
{
    if (isEnabled_ != enabled) {
        isEnabled_ = enabled;
        emit isEnabledChanged();
    }
}

void CardPromotionHost::setDiagnosticsName(const QString& name)
{
    if (diagnosticsName_ != name) {
        diagnosticsName_ = name;
        emit diagnosticsNameChanged();
    }
}

void CardPromotionHost::setAllowsHitTesting(bool allows)
{
    if (allowsHitTesting_ != allows) {
        allowsHitTesting_ = allows;
        emit allowsHitTestingChanged();
    }
}

void CardPromotionHost::setInteractionExclusionFrames(const QList<QRectF>& frames)
{
    if (interactionExclusionFrames_ != frames) {
        interactionExclusionFrames_ = frames;
        if (layer_) {
            layer_->updateInteractionExclusionFrames(frames);
        }
        emit interactionExclusionFramesChanged();
    }
}

void CardPromotionHost::setContextMenu(const QJSValue& menu)
{
    contextMenu_ = menu;
    emit contextMenuChanged();
}

void CardPromotionHost::setPromotedContent(QQmlComponent* content)
{
    if (promotedContent_ != content) {
        promotedContent_ = content;
        emit promotedContentChanged();
    }
}

QString CardPromotionHost::hostName() const
{
    if (!diagnosticsName_.isEmpty()) {
        return diagnosticsName_;
    }
    return QStringLiteral("CardPromotionUnified<") +
           (idTypeName_.isEmpty() ? QStringLiteral("QString") : idTypeName_) + QLatin1Char('>');
}

std::optional<QString> CardPromotionHost::diagnosticsContext() const
{
    if (!VistrelPerformanceIsolation::isCardPromotionDiagnosticsEnabled()) {
        return std::nullopt;
    }
    return hostName();
}

bool CardPromotionHost::effectiveIsScrolling() const
{
    return scrollActivity_ &&
           (scrollActivity_->containerIsScrolling() || scrollActivity_->descendantIsScrolling());
}

void CardPromotionHost::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (isSwitchedOff_) {
        return;
    }
    if (change == ItemSceneChange) {
        disconnect(frameConnection_);
        disappear();
        if (value.window) {
            frameConnection_ = connect(value.window, &QQuickWindow::afterAnimating, this,
                                       &CardPromotionHost::resolveSources, Qt::DirectConnection);
            value.window->update();
        }
    } else if (change == ItemVisibleHasChanged) {
        if (!value.boolValue) {
            disappear();
        } else if (window()) {
            window()->update();
        }
    }
}

void CardPromotionHost::disappear()
{
    if (!hasAppeared_) {
        return;
    }
    hasAppeared_ = false;
    // The coordinator publishes the empty state, so the layer shows every card of the grid again.
    coordinator_->cancelTasks(diagnosticsContext());
}

CardPromotionHost::Resolved CardPromotionHost::resolve()
{
    struct Entry {
        CardPromotionKey key;
        CardPromotionResolvedSource source;
    };
    QList<Entry> entries;
    QList<QPointer<CardPromotion>> attached;
    const QRectF bounds(0, 0, width(), height());
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    const bool anyScrolling =
        diagnostics.enabled && CardPromotionScrollState::shared().isAnyContainerScrolling();
    ReportedSources reported;

    // A nested host promotes its own cards.
    const auto skips = [this](QQuickItem& item) {
        return &item == layer_ || qobject_cast<CardPromotionHost*>(&item);
    };
    CardPromotion::forEachSource(*this, skips, [&](CardPromotion& source) {
        QQuickItem& item = *source.item();
        attached.append(&source);
        const bool reports = !CardScrollActivity::of(&item, true)->containerIsScrolling() ||
                             scrollPreferenceSourceIDs_.contains(source.key());
        if (!reports) {
            return;
        }
        const QRectF frame = item.mapRectToItem(this, QRectF(0, 0, item.width(), item.height()));
        reported.append({source.key(), frame, source.payload()});
        if (isFinite(frame) && frame.intersects(bounds)) {
            entries.append({source.key(), {frame, source.payload()}});
        }
    });
    // The sources' preference is reduced again only when what they report changed, not on every pass
    // of a frame where nothing did: one reduction per reporting source then.
    if (diagnostics.enabled && reported != lastReported_) {
        QMutexLocker locker(&diagnostics.lock);
        for (qint64 total = 1; total <= reported.size(); ++total) {
            diagnostics.recordPreferenceReduction(QStringLiteral("payload"), 1, total, anyScrolling);
        }
    }
    lastReported_ = reported;

    // A later source with the same identifier replaces an earlier one, in the later one's place.
    Resolved resolved;
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (!resolved.sources.contains(entry->key)) {
            resolved.sources.insert(entry->key, entry->source);
            resolved.frames.prepend({entry->key, entry->source.frame});
        }
    }
    resolved.attached = attached;
    if (idTypeName_.isEmpty() && !entries.isEmpty()) {
        idTypeName_ = entries.first().key.typeName();
    }
    return resolved;
}

void CardPromotionHost::resolveSources()
{
    if (isSwitchedOff_ || !window() || !isVisible()) {
        return;
    }
    if (!coordinator_) {
        coordinator_ = std::make_unique<CardPromotionCoordinator>(clock());
        CardPromotionUnifiedRenderedLayer::Callbacks callbacks;
        callbacks.onTap = [this](const QVariant& payload) { emit tapped(payload); };
        callbacks.contextMenu = [this](const QVariant& payload) -> QObject* {
            QQmlEngine* engine = qmlEngine(this);
            if (!contextMenu_.isCallable() || !engine) {
                return nullptr;
            }
            return contextMenu_.call({engine->toScriptValue(payload)}).toQObject();
        };
        callbacks.onPointerLocationChanged = [this](const std::optional<QPointF>& location) {
            emit pointerLocationChanged(location ? QVariant(*location) : QVariant());
        };
        callbacks.onDrawnChanged = [this](const QSet<CardPromotionKey>& hidden,
                                          const QSet<CardPromotionKey>& scrollPreference) {
            applyDrawn(hidden, scrollPreference);
        };
        layer_ = new CardPromotionUnifiedRenderedLayer(*coordinator_, clock(), std::move(callbacks), this);
        // Above every card of the content.
        layer_->setZ(std::numeric_limits<int>::max());
    }
    layer_->setSize(size());

    const Resolved resolved = resolve();
    sources_ = resolved.attached;
    const bool scrolling = effectiveIsScrolling();
    QSet<CardPromotionKey> ids;
    QList<QRectF> frames;
    for (const auto& [id, frame] : resolved.frames) {
        ids.insert(id);
        frames.append(frame);
    }
    const std::optional<QString> context = diagnosticsContext();

    QStringList changed;
    if (!hasAppeared_ || ids != sourceIDSignature_ || frames != lastFrames_) {
        changed << QStringLiteral("sources");
    }
    if (hasAppeared_ && isEnabled_ != wasEnabled_) {
        changed << QStringLiteral("isEnabled");
    }
    if (hasAppeared_ && scrolling != wasScrolling_) {
        changed << QStringLiteral("isScrolling");
    }
    if (!changed.isEmpty()) {
        VistrelPerformanceIsolation::logSwiftUIChanges(
            QStringLiteral("CardPromotionUnifiedHostLayer ") + hostName(), changed);
    }

    CardPromotionUnifiedRenderedLayer::Pass pass;
    pass.resolvedSources = resolved.sources;
    pass.trackingFrames = resolved.frames;
    pass.isEnabled = isEnabled_;
    pass.isTrackingEnabled = isEnabled_ && !scrolling;
    pass.effectiveIsScrolling = scrolling;
    pass.interactionBounds = QRectF(0, 0, width(), height());
    pass.interactionExclusionFrames = interactionExclusionFrames_;
    pass.diagnosticsContext = context;
    pass.allowsHitTesting = allowsHitTesting_;
    pass.content = promotedContent_;
    layer_->update(pass);

    if (!hasAppeared_) {
        hasAppeared_ = true;
        coordinator_->updateSources(resolved.sources, context, QStringLiteral("appear"));
    } else {
        if (ids != sourceIDSignature_) {
            coordinator_->updateSources(resolved.sources, context, QStringLiteral("membership"));
        }
        if (wasEnabled_ && !isEnabled_ && !scrolling) {
            coordinator_->exitActive(context, QStringLiteral("disabled"), false);
        }
        if (scrolling != wasScrolling_) {
            coordinator_->scrollingChanged(scrolling, isEnabled_, context);
        }
    }
    sourceIDSignature_ = ids;
    lastFrames_ = frames;
    wasEnabled_ = isEnabled_;
    wasScrolling_ = scrolling;
    applyDrawn(hiddenSourceIDs_, scrollPreferenceSourceIDs_);
}

void CardPromotionHost::applyDrawn(const QSet<CardPromotionKey>& hidden,
                                   const QSet<CardPromotionKey>& scrollPreference)
{
    hiddenSourceIDs_ = hidden;
    scrollPreferenceSourceIDs_ = scrollPreference;
    QList<QPointer<CardPromotion>> stillHidden;
    for (const QPointer<CardPromotion>& source : std::as_const(hiddenSources_)) {
        if (!source) {
            continue;
        }
        if (hidden.contains(source->key())) {
            stillHidden.append(source);
        } else {
            source->setHidden(false);
        }
    }
    for (const QPointer<CardPromotion>& source : std::as_const(sources_)) {
        if (source && hidden.contains(source->key()) && !stillHidden.contains(source)) {
            source->setHidden(true);
            stillHidden.append(source);
        }
    }
    hiddenSources_ = stillHidden;
}
