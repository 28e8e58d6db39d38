#include "Predicate.h"

#include "ManagedObject.h"
#include "StoreError.h"
#include "StoreValues.h"

struct Predicate::Node {
    Kind kind = Kind::comparison;
    QString keyPath;
    Operator op = Operator::equal;
    QVariant value;
    QList<Predicate> children;
};

namespace {

struct ResolvedKey {
    QString relationship; // empty for a plain attribute
    const EntityDescription* owner = nullptr;
    QString attribute;
    AttributeType type = AttributeType::string;
};

ResolvedKey resolve(const EntityDescription& entity, const QString& keyPath)
{
    const QStringList parts = keyPath.split(QLatin1Char('.'));
    ResolvedKey key;
    const EntityDescription* owner = &entity;
    if (parts.size() == 2) {
        const int index = entity.indexOfRelationship(parts[0]);
        if (index < 0 || entity.allRelationships[index].toMany) {
            throw StoreError(StoreError::Code::invalidFetch,
                             QStringLiteral("Unknown to-one key ") + parts[0]);
        }
        key.relationship = parts[0];
        owner = storeDestination(entity, index);
    } else if (parts.size() != 1) {
        throw StoreError(StoreError::Code::invalidFetch, QStringLiteral("Unsupported key path ") + keyPath);
    }
    const int attribute = owner->indexOfAttribute(parts.last());
    if (attribute < 0) {
        throw StoreError(StoreError::Code::invalidFetch,
                         QStringLiteral("Unknown key %1 of entity %2").arg(parts.last(), owner->name));
    }
    key.owner = owner;
    key.attribute = parts.last();
    key.type = owner->allAttributes[attribute].type;
    return key;
}

QString column(const ResolvedKey& key)
{
    const QString attribute = quotedName(key.attribute);
    if (key.relationship.isEmpty()) {
        return QStringLiteral("t.") + attribute;
    }
    return QStringLiteral("(SELECT %1 FROM %2 WHERE _id = t.%3)")
        .arg(attribute, quotedName(key.owner->root->name), quotedName(key.relationship));
}

QVariant currentValue(const ManagedObject& object, const QString& keyPath)
{
    const int dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        return storedForm(object.entity(), keyPath, object.value(keyPath));
    }
    const ManagedObject* target = object.toOne(keyPath.left(dot));
    if (!target) {
        return {};
    }
    const QString attribute = keyPath.mid(dot + 1);
    return storedForm(target->entity(), attribute, target->value(attribute));
}

QString folded(const QVariant& value)
{
    return value.toString().toCaseFolded();
}

} // namespace

Predicate Predicate::compare(const QString& keyPath, Operator op, const QVariant& value)
{
    auto node = std::make_shared<Node>();
    node->keyPath = keyPath;
    node->op = op;
    node->value = value;
    return Predicate(node);
}

Predicate Predicate::in(const QString& keyPath, const QVariantList& values)
{
    return compare(keyPath, Operator::in, values);
}

Predicate Predicate::in(const QString& keyPath, const QStringList& values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const QString& value : values) {
        list.append(value);
    }
    return in(keyPath, list);
}

Predicate Predicate::allOf(const QList<Predicate>& predicates)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::all;
    node->children = predicates;
    return Predicate(node);
}

Predicate Predicate::anyOf(const QList<Predicate>& predicates)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::any;
    node->children = predicates;
    return Predicate(node);
}

Predicate Predicate::negation(const Predicate& predicate)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::negation;
    node->children = {predicate};
    return Predicate(node);
}

void Predicate::validate(const EntityDescription& entity) const
{
    if (node_->kind == Kind::comparison) {
        resolve(entity, node_->keyPath);
        return;
    }
    for (const Predicate& child : node_->children) {
        child.validate(entity);
    }
}

QString Predicate::sql(const EntityDescription& entity, QVariantList& bindings) const
{
    const Node& node = *node_;
    if (node.kind != Kind::comparison) {
        if (node.kind == Kind::negation) {
            return QStringLiteral("NOT (%1)").arg(node.children.first().sql(entity, bindings));
        }
        if (node.children.isEmpty()) {
            return node.kind == Kind::all ? QStringLiteral("1") : QStringLiteral("0");
        }
        QStringList parts;
        for (const Predicate& child : node.children) {
            parts.append(QLatin1Char('(') + child.sql(entity, bindings) + QLatin1Char(')'));
        }
        return parts.join(node.kind == Kind::all ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    const ResolvedKey key = resolve(entity, node.keyPath);
    const QString lhs = column(key);
    auto bind = [&](const QVariant& value) {
        bindings.append(storedForm(*key.owner, key.attribute, value));
        return QStringLiteral("?");
    };
    switch (node.op) {
    case Operator::equal:
        return lhs + QStringLiteral(" IS ") + bind(node.value);
    case Operator::notEqual:
        return lhs + QStringLiteral(" IS NOT ") + bind(node.value);
    case Operator::less:
        return lhs + QStringLiteral(" < ") + bind(node.value);
    case Operator::lessOrEqual:
        return lhs + QStringLiteral(" <= ") + bind(node.value);
    case Operator::greater:
        return lhs + QStringLiteral(" > ") + bind(node.value);
    case Operator::greaterOrEqual:
        return lhs + QStringLiteral(" >= ") + bind(node.value);
    case Operator::in: {
        const QVariantList values = node.value.toList();
        if (values.isEmpty()) {
            return QStringLiteral("0");
        }
        QStringList marks;
        for (const QVariant& value : values) {
            marks.append(bind(value));
        }
        return lhs + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case Operator::beginsWith:
        bindings.append(node.value.toString());
        bindings.append(node.value.toString());
        return QStringLiteral("substr(%1, 1, length(?)) = ?").arg(lhs);
    case Operator::containsCaseInsensitive:
        bindings.append(folded(node.value));
        return QStringLiteral("instr(store_fold(%1), ?) > 0").arg(lhs);
    }
    return QStringLiteral("0");
}

bool Predicate::evaluate(const ManagedObject& object) const
{
    const Node& node = *node_;
    switch (node.kind) {
    case Kind::all:
        for (const Predicate& child : node.children) {
            if (!child.evaluate(object)) {
                return false;
            }
        }
        return true;
    case Kind::any:
        for (const Predicate& child : node.children) {
            if (child.evaluate(object)) {
                return true;
            }
        }
        return false;
    case Kind::negation:
        return !node.children.first().evaluate(object);
    case Kind::comparison:
        break;
    }
    const ResolvedKey key = resolve(object.entity(), node.keyPath);
    const QVariant lhs = currentValue(object, node.keyPath);
    auto operand = [&](const QVariant& value) { return storedForm(*key.owner, key.attribute, value); };
    switch (node.op) {
    case Operator::equal:
        return compareStored(lhs, operand(node.value)) == 0;
    case Operator::notEqual:
        return compareStored(lhs, operand(node.value)) != 0;
    case Operator::less:
    case Operator::lessOrEqual:
    case Operator::greater:
    case Operator::greaterOrEqual: {
        const QVariant rhs = operand(node.value);
        if (!lhs.isValid() || !rhs.isValid()) {
            return false;
        }
        const int order = compareStored(lhs, rhs);
        return node.op == Operator::less          ? order < 0
               : node.op == Operator::lessOrEqual ? order <= 0
               : node.op == Operator::greater     ? order > 0
                                                  : order >= 0;
    }
    case Operator::in:
        if (!lhs.isValid()) {
            return false;
        }
        for (const QVariant& value : node.value.toList()) {
            if (compareStored(lhs, operand(value)) == 0) {
                return true;
            }
        }
        return false;
    case Operator::beginsWith:
        return lhs.isValid() && lhs.toString().startsWith(node.value.toString());
    case Operator::containsCaseInsensitive:
        return lhs.isValid() && lhs.toString().toCaseFolded().contains(folded(node.value));
    }
    return false;
}
