#pragma once

#include "NSAuroraView.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>



// Passes the aurora's spots and speed to its view: the view is set up once with the first values; later
// spots reach it only when they differ (count, or any colour at the same place), and a speed only when it
// differs from the last one given and is above 0 (0 or below is remembered here only, so the view goes on
// at its old speed). With `replacesBands`, changed spots make every band new.
class AuroraViewCoordinator : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(NSAuroraView* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QVariantList spots READ spotsValue WRITE setSpotsValue NOTIFY spotsChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool replacesBands MEMBER replacesBands_ NOTIFY replacesBandsChanged)

public:
    explicit AuroraViewCoordinator(QObject* parent = nullptr);

    NSAuroraView* view() const { return view_; }
    void setView(NSAuroraView* view);
    QList<QColor> spots() const { return spots_; }
    void setSpots(const QList<QColor>& spots);
    double speed() const { return speed_; }
    void setSpeed(double speed);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void viewChanged();
    void spotsChanged();
    void speedChanged();
    void replacesBandsChanged();

private:
    void initialiseView();
    QVariantList spotsValue() const;
    void setSpotsValue(const QVariantList& spots);

    QPointer<NSAuroraView> view_;
    QList<QColor> spots_;
    double speed_ = 0;
    bool replacesBands_ = false;
    bool complete_ = false;
    bool initialised_ = false;
};
