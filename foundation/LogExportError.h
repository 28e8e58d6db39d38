#pragma once

#include "Error.h"

// Failures of the log export: a predicate with no journal form, or a tool that cannot be started.
class LogExportError : public Error {
public:
    enum class Kind { unsupportedPredicate, launchFailed };

    static LogExportError unsupportedPredicate(const QString& predicate, const QString& reason);
    static LogExportError launchFailed(const QString& program, const QString& reason);

    Kind kind() const { return kind_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    LogExportError(Kind kind, QString subject, QString reason);

    Kind kind_;
    QString subject_;
    QString reason_;
};
