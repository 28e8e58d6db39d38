#pragma once

#include "NoticeAction.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

// One remote notice. Decoding is strict: a missing required key or a value of the wrong type fails.
struct Notice {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QString buttonCaption READ buttonCaption CONSTANT)
    Q_PROPERTY(bool hasButton READ hasButton CONSTANT)

public:
    QString id;
    QString title;
    QString message;
    std::optional<QString> symbol;
    std::optional<QString> buttonTitle;
    std::optional<NoticeAction> action;
    std::optional<QString> buttonUrl;
    bool persistent = false;
    qint64 priority = 0;
    std::optional<QString> minAppVersion;
    std::optional<QString> maxAppVersion;

    bool operator==(const Notice&) const = default;

    // For views: empty text where the notice has none.
    QString symbolName() const { return symbol.value_or(QString()); }
    QString buttonCaption() const { return buttonTitle.value_or(QString()); }
    bool hasButton() const { return buttonTitle.has_value(); }

    QJsonObject toJson() const;
    static Notice fromJson(const QJsonObject& object, const QString& codingPath);
};

size_t qHash(const Notice& notice, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(Notice)
