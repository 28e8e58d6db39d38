#pragma once

#include "AppLogger.h"
#include "DataStore.h"
#include "TemporaryFolderTest.h"
#include "UserAlerts.h"

#include <QStringList>
#include <memory>

// Records the alerts the services show and the pages they open; every alert answers `answer`.
class RecordingUserAlerts : public UserAlerts {
public:
    QCoro::Task<int> showAlert(Style, const QString& message, const QString& informativeText,
                               const QStringList& buttons) override
    {
        alerts.append(message + QStringLiteral(" | ") + informativeText + QStringLiteral(" | ") +
                      buttons.join(QLatin1Char(',')));
        co_return answer;
    }
    QCoro::Task<> showError(const QString& description) override
    {
        errors.append(description);
        co_return;
    }
    void openExternal(const QUrl& url) override { opened.append(url); }

    int answer = 0;
    QStringList alerts;
    QStringList errors;
    QList<QUrl> opened;
};

// A temporary data root with a data store in it, and the log lines written meanwhile.
class ServicesTest : public TemporaryFolderTest {
public:
    ServicesTest();
    ~ServicesTest() override;

    QString root() const { return path(QStringLiteral("data")); }
    DataStore& dataStore();
    QStringList logLines(const QString& containing = {}) const;

    QStringList lines_;
    RecordingUserAlerts alerts_;

private:
    std::unique_ptr<DataStore> dataStore_;
};
