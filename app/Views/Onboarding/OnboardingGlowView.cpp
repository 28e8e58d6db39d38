#include "OnboardingGlowView.h"

#include <QPainter>
#include <QQuickWindow>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

OnboardingGlowView::OnboardingGlowView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, [this] {
        const bool wasReady = isReady();
        picture_ = watcher_.result();
        setTextureSize(picture_.size());
        update();
        if (wasReady != isReady()) {
            emit readyChanged();
        }
        if (renderAgain_) {
            renderAgain_ = false;
            render();
        }
    });
}

OnboardingGlowView::~OnboardingGlowView()
{
    watcher_.waitForFinished();
}

template <typename Value> void OnboardingGlowView::assign(Value& field, const Value& value)
{
    if (field == value) {
        return;
    }
    field = value;
    emit parametersChanged();
    scheduleRender();
}

void OnboardingGlowView::setAreaSize(const QSizeF& size) { assign(parameters_.size, size); }
void OnboardingGlowView::setIconSize(double size) { assign(parameters_.iconSize, size); }
void OnboardingGlowView::setIconSaturation(double saturation) { assign(parameters_.iconSaturation, saturation); }
void OnboardingGlowView::setIconBrightness(double brightness) { assign(parameters_.iconBrightness, brightness); }
void OnboardingGlowView::setIconOpacity(double opacity) { assign(parameters_.iconOpacity, opacity); }
void OnboardingGlowView::setIconPlusLighter(bool plusLighter)
{
    assign(parameters_.iconPlusLighter, plusLighter);
}
void OnboardingGlowView::setIconBlur(double deviation) { assign(parameters_.iconBlur, deviation); }
void OnboardingGlowView::setLayerBlur(double deviation) { assign(parameters_.layerBlur, deviation); }

QVariantList OnboardingGlowView::stops() const
{
    QVariantList list;
    for (const QColor& colour : parameters_.stops) {
        list.append(colour);
    }
    return list;
}

void OnboardingGlowView::setStops(const QVariantList& stops)
{
    QList<QColor> colours;
    for (const QVariant& stop : stops) {
        colours.append(stop.value<QColor>());
    }
    assign(parameters_.stops, colours);
}

void OnboardingGlowView::setIcon(const QUrl& icon)
{
    if (icon_ == icon) {
        return;
    }
    icon_ = icon;
    // Only a file of our own bundle is ever given; anything else shows the glow without the icon.
    QImage image = icon.isLocalFile() ? QImage(icon.toLocalFile()) : QImage();
    assign(parameters_.icon, image);
}

void OnboardingGlowView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
        scheduleRender();
    }
}

// Several bindings change at once when a page is made: one render serves them all.
void OnboardingGlowView::scheduleRender()
{
    if (renderScheduled_) {
        return;
    }
    renderScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        renderScheduled_ = false;
        render();
    });
}

void OnboardingGlowView::render()
{
    if (watcher_.isRunning()) {
        renderAgain_ = true;
        return;
    }
    OnboardingGlowRenderer::Parameters parameters = parameters_;
    parameters.devicePixelRatio = 0.5 * (window() ? window()->effectiveDevicePixelRatio() : 1.0);
    watcher_.setFuture(QtConcurrent::run([parameters] { return OnboardingGlowRenderer::render(parameters); }));
}

void OnboardingGlowView::paint(QPainter* painter)
{
    if (picture_.isNull()) {
        return;
    }
    // The texture is the picture's own size: the painter maps the item onto it.
    painter->drawImage(QRectF(0, 0, width(), height()), picture_);
}
