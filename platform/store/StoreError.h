#pragma once

#include "Error.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// A failure of the object store, with everything a load-failure report prints: domain, code, texts,
// user information and the errors underneath it.
class StoreError : public Error {
public:
    enum class Code {
        corrupt = 1,           // the file is not a database or is damaged
        incompatibleModel = 2, // the file was written by a model that does not migrate to this one
        invalidFetch = 3,      // a fetch names an entity or key the model does not have
        validation = 4,        // a validation hook or a deny rule refused the save
        io = 5,                // the database could not be opened, read or written
    };

    StoreError(Code code, QString description, std::optional<QString> failureReason = std::nullopt);

    static QString domain() { return QStringLiteral("ObjectStore"); }

    Code storeCode() const { return code_; }
    int code() const override { return int(code_); }
    QString localizedDescription() const override { return description_; }
    QString typeName() const override { return QStringLiteral("StoreError"); }
    QString description() const override;
    QString platformDescription() const;

    std::optional<QString> failureReason() const { return failureReason_; }
    std::optional<QString> recoverySuggestion() const { return recoverySuggestion_; }
    void setRecoverySuggestion(const QString& text) { recoverySuggestion_ = text; }
    QVariantMap userInfo() const { return userInfo_; }
    void setUserInfo(const QString& key, const QVariant& value) { userInfo_.insert(key, value); }

    // The error this one wraps, and the errors of several objects at once (validation).
    const StoreError* underlyingError() const { return underlying_.get(); }
    void setUnderlyingError(const StoreError& error) { underlying_ = std::make_shared<StoreError>(error); }
    QList<StoreError> detailedErrors() const { return detailed_; }
    void addDetailedError(const StoreError& error) { detailed_.append(error); }

private:
    Code code_;
    QString description_;
    std::optional<QString> failureReason_;
    std::optional<QString> recoverySuggestion_;
    QVariantMap userInfo_;
    std::shared_ptr<const StoreError> underlying_;
    QList<StoreError> detailed_;
};
