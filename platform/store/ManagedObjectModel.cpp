#include "ManagedObjectModel.h"

#include "StoreError.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

void requireName(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    if (!valid.match(name).hasMatch()) {
        throw StoreError(StoreError::Code::invalidFetch, QStringLiteral("Invalid model name: ") + name);
    }
}

QString typeName(AttributeType type)
{
    static const char* const names[] = {"string", "int64", "double", "date", "binary"};
    return QLatin1String(names[int(type)]);
}

QString ruleName(DeleteRule rule)
{
    static const char* const names[] = {"nullify", "cascade", "deny"};
    return QLatin1String(names[int(rule)]);
}

QJsonObject entityJson(const EntityDescription& entity)
{
    QJsonArray attributes;
    for (const AttributeDescription& attribute : entity.attributes) {
        attributes.append(QJsonObject{{QStringLiteral("name"), attribute.name},
                                      {QStringLiteral("type"), typeName(attribute.type)}});
    }
    QJsonArray relationships;
    for (const RelationshipDescription& relationship : entity.relationships) {
        relationships.append(QJsonObject{{QStringLiteral("name"), relationship.name},
                                         {QStringLiteral("destination"), relationship.destination},
                                         {QStringLiteral("toMany"), relationship.toMany},
                                         {QStringLiteral("ordered"), relationship.ordered},
                                         {QStringLiteral("inverse"), relationship.inverse},
                                         {QStringLiteral("deleteRule"), ruleName(relationship.deleteRule)}});
    }
    return {{QStringLiteral("parent"), entity.parent},
            {QStringLiteral("attributes"), attributes},
            {QStringLiteral("relationships"), relationships}};
}

} // namespace

bool EntityDescription::isKindOf(const EntityDescription& other) const
{
    for (const EntityDescription* entity = this; entity; entity = entity->parentEntity) {
        if (entity == &other) {
            return true;
        }
    }
    return false;
}

EntityDescription& ManagedObjectModel::addEntity(EntityDescription entity)
{
    requireName(entity.name);
    const QString name = entity.name;
    finalized_ = false;
    return entities_.insert_or_assign(name, std::move(entity)).first->second;
}

void ManagedObjectModel::finalize()
{
    for (auto& [name, entity] : entities_) {
        entity.parentEntity = nullptr;
        entity.subEntities.clear();
        if (!entity.parent.isEmpty()) {
            auto parent = entities_.find(entity.parent);
            if (parent == entities_.end()) {
                throw StoreError(StoreError::Code::invalidFetch,
                                 QStringLiteral("Unknown parent entity ") + entity.parent);
            }
            entity.parentEntity = &parent->second;
        }
    }
    for (auto& [name, entity] : entities_) {
        QList<const EntityDescription*> chain;
        for (const EntityDescription* e = &entity; e; e = e->parentEntity) {
            chain.prepend(e);
            if (chain.size() > int(entities_.size())) {
                throw StoreError(StoreError::Code::invalidFetch, QStringLiteral("Entity cycle at ") + name);
            }
        }
        entity.root = chain.first();
        entity.allAttributes.clear();
        entity.allRelationships.clear();
        entity.destinations.clear();
        entity.attributeIndex.clear();
        entity.relationshipIndex.clear();
        for (const EntityDescription* e : chain) {
            for (const AttributeDescription& attribute : e->attributes) {
                requireName(attribute.name);
                entity.attributeIndex.insert(attribute.name, int(entity.allAttributes.size()));
                entity.allAttributes.append(attribute);
            }
            for (const RelationshipDescription& relationship : e->relationships) {
                requireName(relationship.name);
                if (!entities_.count(relationship.destination)) {
                    throw StoreError(StoreError::Code::invalidFetch,
                                     QStringLiteral("Unknown destination entity ") +
                                         relationship.destination);
                }
                entity.relationshipIndex.insert(relationship.name, int(entity.allRelationships.size()));
                entity.allRelationships.append(relationship);
                entity.allRelationships.last().declaredBy = e->name;
                entity.destinations.append(&entities_.at(relationship.destination));
            }
        }
        for (const EntityDescription* e = entity.parentEntity; e; e = e->parentEntity) {
            const_cast<EntityDescription*>(e)->subEntities.append(&entity);
        }
    }
    for (auto& [name, entity] : entities_) {
        for (const RelationshipDescription& relationship : entity.relationships) {
            const EntityDescription& destination = entities_.at(relationship.destination);
            if (relationship.inverse.isEmpty() || destination.indexOfRelationship(relationship.inverse) < 0) {
                throw StoreError(
                    StoreError::Code::invalidFetch,
                    QStringLiteral("Relationship %1.%2 needs an inverse").arg(name, relationship.name));
            }
        }
    }
    finalized_ = true;
}

const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    auto found = entities_.find(name);
    return found == entities_.end() ? nullptr : &found->second;
}

QList<const EntityDescription*> ManagedObjectModel::entities() const
{
    QList<const EntityDescription*> list;
    for (const auto& [name, entity] : entities_) {
        list.append(&entity);
    }
    return list;
}

QJsonObject ManagedObjectModel::description() const
{
    QJsonObject entities;
    for (const auto& [name, entity] : entities_) {
        entities.insert(name, entityJson(entity));
    }
    return {{QStringLiteral("version"), version_}, {QStringLiteral("entities"), entities}};
}

QByteArray ManagedObjectModel::hash() const
{
    const QByteArray json = QJsonDocument(description()).toJson(QJsonDocument::Compact);
    return QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex();
}

bool ManagedObjectModel::canMigrate(const QJsonObject& stored) const
{
    const QJsonObject storedEntities = stored.value(QStringLiteral("entities")).toObject();
    if (storedEntities.isEmpty()) {
        return false;
    }
    for (auto it = storedEntities.begin(); it != storedEntities.end(); ++it) {
        const EntityDescription* current = entity(it.key());
        if (!current) {
            return false;
        }
        const QJsonObject old = it.value().toObject();
        const QJsonObject now = entityJson(*current);
        if (old.value(QStringLiteral("parent")) != now.value(QStringLiteral("parent")) ||
            old.value(QStringLiteral("relationships")) != now.value(QStringLiteral("relationships"))) {
            return false;
        }
        // Stored attributes must all remain, with their types; new ones may follow.
        const QJsonArray oldAttributes = old.value(QStringLiteral("attributes")).toArray();
        const QJsonArray newAttributes = now.value(QStringLiteral("attributes")).toArray();
        for (const QJsonValue& attribute : oldAttributes) {
            if (!newAttributes.contains(attribute)) {
                return false;
            }
        }
    }
    return true;
}
