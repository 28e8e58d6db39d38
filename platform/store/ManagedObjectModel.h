#pragma once

#include "EntityDescription.h"

#include <QByteArray>
#include <QJsonObject>
#include <map>

// The entities a store holds, with a version. Entities are registered by name with the C++ class that
// represents them: add<T>() for a class with static entityName() and a default constructor.
class ManagedObjectModel {
public:
    explicit ManagedObjectModel(int version = 1) : version_(version) {}

    template <typename T> EntityDescription& add(QString parent = {})
    {
        EntityDescription entity;
        entity.name = T::entityName();
        entity.parent = std::move(parent);
        entity.make = [] { return std::unique_ptr<ManagedObject>(new T()); };
        return addEntity(std::move(entity));
    }
    EntityDescription& addEntity(EntityDescription entity);

    // Links parents, inverses and inherited members; throws StoreError (invalidFetch) on a broken model.
    void finalize();

    int version() const { return version_; }
    const EntityDescription* entity(const QString& name) const;
    QList<const EntityDescription*> entities() const;
    // The model as JSON, without the factories: what the store file keeps to check compatibility.
    QJsonObject description() const;
    // SHA-256 of the description's compact JSON.
    QByteArray hash() const;

    // Whether a store written with `stored` can be brought to this model by adding optional attributes
    // and entities only.
    bool canMigrate(const QJsonObject& stored) const;

private:
    int version_;
    std::map<QString, EntityDescription> entities_;
    bool finalized_ = false;
};
