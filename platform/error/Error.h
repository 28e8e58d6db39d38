#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The base of every error the system throws. Each error enumeration is one subclass.
class Error : public std::exception {
public:
    // The message shown to people and written to logs.
    virtual QString localizedDescription() const = 0;
    // The name of the error's dynamic type, e.g. "URL.AppSupportError".
    virtual QString typeName() const;
    // The value's own textual description (the case and payload); the type name when it has none.
    virtual QString description() const;
    // A numeric code within the type's domain.
    virtual int code() const;
    // The error as the platform's error object describes it: domain, code and user information.
    QString platformDescription() const;

    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};
