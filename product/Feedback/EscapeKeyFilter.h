#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Takes the Escape key from one window while enabled: the key reaches no item of that window (not
// even a focused text field) and `triggered` runs instead. Other windows keep their Escape.
class EscapeKeyFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit EscapeKeyFilter(QObject* parent = nullptr);
    ~EscapeKeyFilter() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isInstalled() const { return installedOn_ != nullptr; }

signals:
    void windowChanged();
    void enabledChanged();
    void triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reinstall();

    QPointer<QQuickWindow> window_;
    QPointer<QQuickWindow> installedOn_;
    bool enabled_ = true;
};
