/*
 * Converts a notice to and from JSON and hashes it. Both directions go field by field through the
 * shared encodeField and decodeField helpers and use the same key names, so a key changed in one
 * must change in the other. A field added to the struct joins operator== by itself but has to be
 * added by hand to the three functions here.
 */
#include "Notice.h"

#include <QHashFunctions>

QJsonObject Notice::toJson() const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("id"), id);
    encodeField(object, QStringLiteral("title"), title);
    encodeField(object, QStringLiteral("message"), message);
    encodeField(object, QStringLiteral("symbol"), symbol);
    encodeField(object, QStringLiteral("buttonTitle"), buttonTitle);
    encodeField(object, QStringLiteral("action"), action);
    encodeField(object, QStringLiteral("buttonUrl"), buttonUrl);
    encodeField(object, QStringLiteral("persistent"), persistent);
    encodeField(object, QStringLiteral("priority"), priority);
    encodeField(object, QStringLiteral("minAppVersion"), minAppVersion);
    encodeField(object, QStringLiteral("maxAppVersion"), maxAppVersion);
    return object;
}

Notice Notice::fromJson(const QJsonObject& object, const QString& codingPath)
{
    Notice notice;
    // Whether a key may be missing follows from the type asked for: plain types are required,
    // std::optional ones are not. The coding path goes along so that an error can tell where the
    // notice sits.
    notice.id = decodeField<QString>(object, QStringLiteral("id"), codingPath);
    notice.title = decodeField<QString>(object, QStringLiteral("title"), codingPath);
    notice.message = decodeField<QString>(object, QStringLiteral("message"), codingPath);
    notice.symbol = decodeField<std::optional<QString>>(object, QStringLiteral("symbol"), codingPath);
    notice.buttonTitle =
        decodeField<std::optional<QString>>(object, QStringLiteral("buttonTitle"), codingPath);
    notice.action = decodeField<std::optional<NoticeAction>>(object, QStringLiteral("action"), codingPath);
    notice.buttonUrl = decodeField<std::optional<QString>>(object, QStringLiteral("buttonUrl"), codingPath);
    notice.persistent = decodeField<bool>(object, QStringLiteral("persistent"), codingPath);
    notice.priority = decodeField<qint64>(object, QStringLiteral("priority"), codingPath);
    notice.minAppVersion =
        decodeField<std::optional<QString>>(object, QStringLiteral("minAppVersion"), codingPath);
    notice.maxAppVersion =
        decodeField<std::optional<QString>>(object, QStringLiteral("maxAppVersion"), codingPath);
    return notice;
}

// Covers the same fields as operator==, so equal notices hash alike. An absent text and an empty
// one share a hash although they compare unequal; that is a mere collision, which operator==
// settles.
size_t qHash(const Notice& notice, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, notice.id);
    seed = combine(seed, notice.title);
    seed = combine(seed, notice.message);
    seed = combine(seed, notice.symbol.value_or(QString()));
    seed = combine(seed, notice.buttonTitle.value_or(QString()));
    // An absent action is hashed as -1.
    seed = combine(seed, notice.action ? int(*notice.action) : -1);
    seed = combine(seed, notice.buttonUrl.value_or(QString()));
    seed = combine(seed, notice.persistent);
    seed = combine(seed, notice.priority);
    seed = combine(seed, notice.minAppVersion.value_or(QString()));
    return combine(seed, notice.maxAppVersion.value_or(QString()));
}
