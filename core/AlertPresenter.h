#pragma once

#include "Alert.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <memory>

class QJSEngine;
class QQmlEngine;
class QQuickView;

// Shows modal alerts: in the AlertHost of the window that has the focus (or the last host still shown),
// in a window of its own where no window has one. Alerts are shown one at a time, in the order asked
// for; errors get one OK button.
class AlertPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AlertPresenter* shared();
    static AlertPresenter* create(QQmlEngine*, QJSEngine*);

    // Finishes when the alert is dismissed, with the index of the button that closed it; never fails.
    QCoro::Task<int> run(Alert alert);
    // An error's alert, with one OK button.
    static QCoro::Task<void> present(const std::exception& error);
    QCoro::Task<void> present(const QString& message);
    // What an alert says of an error: its localized description.
    static QString message(const std::exception& error);

    // Called by the hosts.
    Q_INVOKABLE void attach(QQuickItem* host);
    Q_INVOKABLE void detach(QQuickItem* host);
    Q_INVOKABLE void dismiss(int alertId, int button = 0);

    // Whether an alert is on screen now.
    bool isShowing() const { return showing_; }

signals:
    void dismissed(int alertId, int button);

private:
    explicit AlertPresenter(QObject* parent = nullptr);
    QQuickItem* host() const;
    std::unique_ptr<QQuickView> makeWindow() const;

    QList<QPointer<QQuickItem>> hosts_;
    int nextAlert_ = 0;
    bool showing_ = false;
};
