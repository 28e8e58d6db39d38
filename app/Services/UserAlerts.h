#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>

// The modal alerts and the opening of web pages that the services need. The application's window
// layer presents them; tests record them.
class UserAlerts {
public:
    enum class Style { informational, warning, critical };

    virtual ~UserAlerts() = default;
    // Blocks until the user closes it; returns the index of the button that closed it.
    virtual int showAlert(Style style, const QString& message, const QString& informativeText,
                          const QStringList& buttons) = 0;
    // The standard presentation of an error: its description and one "OK" button.
    virtual void showError(const std::exception& error) = 0;
    // Only http and https addresses are opened.
    virtual void openExternal(const QUrl& url) = 0;
};
