#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class ManagedObject;

enum class AttributeType { string, int64, real, date, binary };

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::string;
};

enum class DeleteRule { nullify, cascade, deny };

struct RelationshipDescription {
    QString name;
    QString destination;
    bool toMany = false;
    bool ordered = false;
    QString inverse;
    DeleteRule deleteRule = DeleteRule::nullify;
    QString declaredBy = {}; // set by the model: the entity that declares it
};

// One entity of a model: its own attributes and relationships; a sub-entity inherits its parent's.
// `make` creates the entity's C++ object.
struct EntityDescription {
    QString name;
    QString parent;
    QList<AttributeDescription> attributes;
    QList<RelationshipDescription> relationships;
    std::function<std::unique_ptr<ManagedObject>()> make;

    // Filled by the model: the inherited and own members, in that order, and the entity tree.
    QList<AttributeDescription> allAttributes;
    QList<RelationshipDescription> allRelationships;
    QList<const EntityDescription*> destinations; // of allRelationships, by index
    QHash<QString, int> attributeIndex;
    QHash<QString, int> relationshipIndex;
    const EntityDescription* parentEntity = nullptr;
    const EntityDescription* root = this;
    QList<const EntityDescription*> subEntities; // direct and indirect

    int indexOfAttribute(const QString& key) const { return attributeIndex.value(key, -1); }
    int indexOfRelationship(const QString& key) const { return relationshipIndex.value(key, -1); }
    bool isKindOf(const EntityDescription& other) const;
};
