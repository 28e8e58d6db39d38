#pragma once

#include <QObject>

class QScreen;

// Tells when the screens change: one added or removed, another made primary, or one's geometry changed.
class ScreenParametersMonitor : public QObject {
    Q_OBJECT

public:
    explicit ScreenParametersMonitor(QObject* parent = nullptr);

    // The monitor of this process's QGuiApplication.
    static ScreenParametersMonitor& shared();

signals:
    void screenParametersChanged();

private:
    void follow(QScreen* screen);
};
