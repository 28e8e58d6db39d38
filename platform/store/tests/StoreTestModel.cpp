/*
 * Builds the entity model the store tests run on, in one of three versions that differ in a few
 * attributes and one entity. Each entity is added, then given its attributes and relationships,
 * and the model is finalized last.
 */
#include "StoreTestModel.h"

#include "StoreError.h"

// Kept out of the header because only version 2 of the model registers it.
class Review : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Review"); }
};

// Updates come through here too, so setting the flag refuses a changed author as well as a new
// one.
void Author::validateForInsert()
{
    if (refuseSave) {
        throw StoreError(StoreError::Code::validation, QStringLiteral("Author refused"));
    }
}

std::shared_ptr<ManagedObjectModel> storeTestModel(int version)
{
    auto model = std::make_shared<ManagedObjectModel>(version);
    EntityDescription& author = model->add<Author>();
    author.attributes = {{QStringLiteral("name"), AttributeType::string},
                         {QStringLiteral("age"), AttributeType::int64},
                         {QStringLiteral("rating"), AttributeType::real},
                         {QStringLiteral("born"), AttributeType::date},
                         {QStringLiteral("photo"), AttributeType::binary}};
    // Each relationship names its inverse, and the other entity must name it back: "books" here
    // pairs with "author" on Book. Renaming one side means renaming both.
    author.relationships = {{QStringLiteral("books"), QStringLiteral("Book"), true, true,
                             QStringLiteral("author"), DeleteRule::cascade},
                            {QStringLiteral("publisher"), QStringLiteral("Publisher"), false, false,
                             QStringLiteral("authors"), DeleteRule::nullify}};
    EntityDescription& book = model->add<Book>();
    book.attributes = {
        {QStringLiteral("title"), AttributeType::string},
        {QStringLiteral("pages"), version == 3 ? AttributeType::string : AttributeType::int64}};
    if (version == 2) {
        book.attributes.append({QStringLiteral("isbn"), AttributeType::string});
    }
    book.relationships = {{QStringLiteral("author"), QStringLiteral("Author"), false, false,
                           QStringLiteral("books"), DeleteRule::nullify},
                          {QStringLiteral("shelves"), QStringLiteral("Shelf"), true, false,
                           QStringLiteral("books"), DeleteRule::nullify}};
    // Registered under its parent Book, so it lists only the attribute it adds.
    model->add<Novel>(QStringLiteral("Book")).attributes = {{QStringLiteral("genre"), AttributeType::string}};
    EntityDescription& shelf = model->add<Shelf>();
    shelf.attributes = {{QStringLiteral("label"), AttributeType::string}};
    shelf.relationships = {{QStringLiteral("books"), QStringLiteral("Book"), true, true,
                            QStringLiteral("shelves"), DeleteRule::nullify}};
    EntityDescription& publisher = model->add<Publisher>();
    publisher.attributes = {{QStringLiteral("name"), AttributeType::string}};
    publisher.relationships = {{QStringLiteral("authors"), QStringLiteral("Author"), true, false,
                                QStringLiteral("publisher"), DeleteRule::deny}};
    if (version == 2) {
        model->add<Review>().attributes = {{QStringLiteral("text"), AttributeType::string}};
    }
    // Comes after the last entity, since relationships refer to entities by name before they are
    // added, as Author does with Book and Publisher.
    model->finalize();
    return model;
}
