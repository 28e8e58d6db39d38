#include "SectionHeaderModel.h"

#include <QHash>
#include <QJSValue>
#include <optional>

namespace {

struct Identity {
    QString title;
    std::optional<QString> actionID;
};

QVariantMap fieldsOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        return fieldsOf(value.value<QJSValue>().toVariant());
    }
    return value.toMap();
}

// A null model is a model with an empty title and no action, as the view shows it.
Identity identityOf(const QVariant& model)
{
    const QVariantMap fields = fieldsOf(model);
    Identity identity{fields.value(QStringLiteral("title")).toString(), std::nullopt};
    const QVariant action = fields.value(QStringLiteral("action"));
    if (action.isValid() && !action.isNull()) {
        identity.actionID = fieldsOf(action).value(QStringLiteral("id")).toString();
    }
    return identity;
}

} // namespace

bool SectionHeaderModel::equal(const QVariant& model, const QVariant& other)
{
    const Identity a = identityOf(model);
    const Identity b = identityOf(other);
    return a.title == b.title && a.actionID == b.actionID;
}

size_t SectionHeaderModel::hash(const QVariant& model, size_t seed)
{
    const Identity identity = identityOf(model);
    return identity.actionID ? qHashMulti(seed, identity.title, 1, *identity.actionID)
                             : qHashMulti(seed, identity.title, 0);
}
