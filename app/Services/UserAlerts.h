#pragma once

#include "Alert.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>

// The modal alerts and the opening of web pages that the services need. The application's window
// layer presents them (errors through the toolkit's AlertPresenter); tests record them.
class UserAlerts {
public:
    using Style = Alert::Style;

    virtual ~UserAlerts() = default;
    // Finishes when the user closes it, with the index of the button that closed it.
    virtual QCoro::Task<int> showAlert(Style style, const QString& message, const QString& informativeText,
                                       const QStringList& buttons) = 0;
    // The standard presentation of an error (the toolkit's AlertPresenter): its description and "OK".
    virtual QCoro::Task<> showError(const QString& description) = 0;
    // Only http and https addresses are opened.
    virtual void openExternal(const QUrl& url) = 0;
};
