#pragma once

#include "ManagedObject.h"
#include "ManagedObjectModel.h"

#include <memory>

// A small model for the store's tests: authors own ordered books (cascade), a novel is a kind of book,
// shelves and books meet many-to-many, and a publisher cannot be deleted while it has authors.
class Author : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Author"); }
    std::optional<QString> name() const { return stringValue(QStringLiteral("name")); }
    void setName(const std::optional<QString>& value) { setStringValue(QStringLiteral("name"), value); }
    QList<ManagedObject*> books() const { return toMany(QStringLiteral("books")); }
    void setBooks(const QList<ManagedObject*>& value) { setToMany(value, QStringLiteral("books")); }

    int awakenedFromInsert = 0;
    int awakenedFromFetch = 0;
    int preparedForDeletion = 0;
    bool refuseSave = false;

protected:
    void awakeFromInsert() override { ++awakenedFromInsert; }
    void awakeFromFetch() override { ++awakenedFromFetch; }
    void prepareForDeletion() override { ++preparedForDeletion; }
    void validateForInsert() override;
    void validateForUpdate() override { validateForInsert(); }
};

class Book : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Book"); }
    std::optional<QString> title() const { return stringValue(QStringLiteral("title")); }
    void setTitle(const QString& value) { setStringValue(QStringLiteral("title"), value); }
    ManagedObject* author() const { return toOne(QStringLiteral("author")); }
};

class Novel : public Book {
public:
    static QString entityName() { return QStringLiteral("Novel"); }
};

class Shelf : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Shelf"); }
};

class Publisher : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Publisher"); }
};

// Version 1, or version 2 with the attribute "isbn" and the entity "Review" added, or version 3 with
// "pages" changed from a number to text.
std::shared_ptr<ManagedObjectModel> storeTestModel(int version = 1);
