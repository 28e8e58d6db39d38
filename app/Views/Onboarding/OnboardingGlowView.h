#pragma once

#include "OnboardingGlowRenderer.h"

#include <QFutureWatcher>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Shows the welcome page's glow for an area of `areaSize`: lay it `margin` out from the area on every
// side. The picture is drawn off the interface thread whenever a parameter changes (until it is ready
// the last one stays), at half the screen's resolution: it has no detail to lose.
class OnboardingGlowView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF areaSize READ areaSize WRITE setAreaSize NOTIFY parametersChanged)
    Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY parametersChanged)
    Q_PROPERTY(QUrl icon READ icon WRITE setIcon NOTIFY parametersChanged)
    Q_PROPERTY(double iconSize READ iconSize WRITE setIconSize NOTIFY parametersChanged)
    Q_PROPERTY(double iconSaturation READ iconSaturation WRITE setIconSaturation NOTIFY parametersChanged)
    Q_PROPERTY(double iconBrightness READ iconBrightness WRITE setIconBrightness NOTIFY parametersChanged)
    Q_PROPERTY(double iconOpacity READ iconOpacity WRITE setIconOpacity NOTIFY parametersChanged)
    Q_PROPERTY(bool iconPlusLighter READ iconPlusLighter WRITE setIconPlusLighter NOTIFY parametersChanged)
    Q_PROPERTY(double iconBlur READ iconBlur WRITE setIconBlur NOTIFY parametersChanged)
    Q_PROPERTY(double layerBlur READ layerBlur WRITE setLayerBlur NOTIFY parametersChanged)
    Q_PROPERTY(double margin READ margin NOTIFY parametersChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)

public:
    explicit OnboardingGlowView(QQuickItem* parent = nullptr);
    ~OnboardingGlowView() override;

    QSizeF areaSize() const { return parameters_.size; }
    void setAreaSize(const QSizeF& size);
    QVariantList stops() const;
    void setStops(const QVariantList& stops);
    QUrl icon() const { return icon_; }
    void setIcon(const QUrl& icon);
    double iconSize() const { return parameters_.iconSize; }
    void setIconSize(double size);
    double iconSaturation() const { return parameters_.iconSaturation; }
    void setIconSaturation(double saturation);
    double iconBrightness() const { return parameters_.iconBrightness; }
    void setIconBrightness(double brightness);
    double iconOpacity() const { return parameters_.iconOpacity; }
    void setIconOpacity(double opacity);
    bool iconPlusLighter() const { return parameters_.iconPlusLighter; }
    void setIconPlusLighter(bool plusLighter);
    double iconBlur() const { return parameters_.iconBlur; }
    void setIconBlur(double deviation);
    double layerBlur() const { return parameters_.layerBlur; }
    void setLayerBlur(double deviation);
    double margin() const { return OnboardingGlowRenderer::margin(parameters_); }
    bool isReady() const { return !picture_.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void parametersChanged();
    void readyChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    template <typename Value> void assign(Value& field, const Value& value);
    void scheduleRender();
    void render();

    OnboardingGlowRenderer::Parameters parameters_;
    QUrl icon_;
    QImage picture_;
    QFutureWatcher<QImage> watcher_;
    bool renderScheduled_ = false;
    bool renderAgain_ = false;
};
