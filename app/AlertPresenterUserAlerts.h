#pragma once

#include "UserAlerts.h"

class UrlOpener;

// The services' alerts shown through the toolkit's alert presenter; pages open through the
// application's one URL opener.
class AlertPresenterUserAlerts : public UserAlerts {
public:
    explicit AlertPresenterUserAlerts(const UrlOpener& opener);

    QCoro::Task<int> showAlert(Style style, const QString& message, const QString& informativeText,
                               const QStringList& buttons) override;
    QCoro::Task<> showError(const QString& description) override;
    void openExternal(const QUrl& url) override;

private:
    const UrlOpener& opener_;
};
