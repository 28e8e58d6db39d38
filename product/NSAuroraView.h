#pragma once

#include "AuroraSpring.h"
#include "Clock.h"

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

// Soft colour bands, one per spot and later ones above, each gliding on a spring to a new random place
// every 1/speed seconds. A band is a three-stop gradient (clear, the spot, clear) one view height wide,
// turned a quarter about the view's centre, so in a W×H view it moves across the middle H-wide column.
// Steps and frames run only while the item is visible in a window; nothing is drawn once every band is
// within half a pixel of where it stops.
class NSAuroraView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double contentsScale READ contentsScale NOTIFY contentsScaleChanged)

public:
    // A number drawn uniformly from [0, 1].
    using RandomSource = std::function<double()>;

    explicit NSAuroraView(QQuickItem* parent = nullptr);
    ~NSAuroraView() override;

    // For tests: the clock of the steps and the springs, and the source of the bands' places.
    void setClock(Clock& clock);
    void setRandomSource(RandomSource source);
    // 0 ... 2^53 from the system's source, times 2^-53.
    static double systemRandom();

    // Builds the bands and, for a positive speed, starts the steps.
    void initialise(const QList<QColor>& spots, double speed);
    // Drops the bands past the new count, recolours the ones kept (their motion goes on), and appends a
    // band at a random place for each new spot; with `replaceBands` every band is new.
    void updateSpots(const QList<QColor>& spots, bool replaceBands = false);
    // Any positive finite speed is stored and restarts the steps at 1/speed s (16 ms at least); others
    // are ignored.
    void updateSpeed(double speed);
    // One step: every band springs from where it is seen to a new random place.
    void animate();

    QList<QColor> spots() const;
    double speed() const { return speed_; }
    // Where each band's opaque middle is seen now, along its axis (0 ... 1).
    QList<double> bandPositions() const;
    bool isStepping() const { return step_ != nullptr; }
    bool isDrawingFrames() const { return frames_.state() == QAbstractAnimation::Running; }
    // The window's pixel ratio, or 2 without a window.
    double contentsScale() const { return contentsScale_; }
    // The step interval in milliseconds for a speed.
    static int stepInterval(double speed);

signals:
    void contentsScaleChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Band {
        QColor color;
        double from = 0;     // where the current spring started
        double target = 0;   // where it heads
        qint64 startedAt = -1; // clock milliseconds; -1 while the band rests at `from`
        AuroraSpring spring;
    };

    Band newBand(const QColor& color);
    double positionOf(const Band& band, qint64 now) const;
    bool needsFrames(qint64 now) const;
    bool isShown() const;
    void scheduleStep();
    void syncRunning();
    void freeze();
    void updateContentsScale();

    Clock* clock_ = &Clock::system();
    RandomSource random_ = &NSAuroraView::systemRandom;
    QList<Band> bands_;
    double speed_ = 0;
    double contentsScale_ = 2.0;
    std::unique_ptr<ScheduledCall> step_;
    QVariantAnimation frames_;
    bool bandsChanged_ = true; // the node tree must be rebuilt
};
