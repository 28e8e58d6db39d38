#pragma once

#include "Error.h"

#include <QNetworkReply>

// A request that failed below HTTP (refused, timed out, closed): Qt's code and text.
class BackendTransportError : public Error {
public:
    BackendTransportError(QNetworkReply::NetworkError networkError, QString errorString);

    QNetworkReply::NetworkError networkError() const { return networkError_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    QNetworkReply::NetworkError networkError_;
    QString errorString_;
};
