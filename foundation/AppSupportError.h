#pragma once

#include "Error.h"

// Failures to find or create the program's application-support folder.
class AppSupportError : public Error {
public:
    enum class Kind { unableToCreateAppSupportDir, missingDir };

    AppSupportError(Kind kind, QString text);

    static AppSupportError unableToCreateAppSupportDir(QString underlyingDescription);
    static AppSupportError missingDir(QString text);

    Kind kind() const { return kind_; }
    QString text() const { return text_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Kind kind_;
    QString text_;
};
