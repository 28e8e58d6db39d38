#include "VistrelStoreModel.h"

#include "Catalog.h"
#include "CatalogPage.h"
#include "CatalogSection.h"
#include "ShelfSection.h"
#include "Submission.h"
#include "User.h"
#include "Vistrel.h"

namespace {

using Type = AttributeType;

std::shared_ptr<const ManagedObjectModel> makeModel()
{
    auto model = std::make_shared<ManagedObjectModel>(1);
    model->add<Vistrel>().attributes = Vistrel::attributeDescriptions();
    EntityDescription& catalog = model->add<Catalog>();
    catalog.attributes = {{QStringLiteral("identifier"), Type::string},
                          {QStringLiteral("modificationDate"), Type::date},
                          {QStringLiteral("recordID"), Type::string}};
    catalog.relationships = {{QStringLiteral("pages"), QStringLiteral("CatalogPage"), true, true,
                              QStringLiteral("catalog"), DeleteRule::cascade}};
    EntityDescription& page = model->add<CatalogPage>();
    page.attributes = {
        {QStringLiteral("identifier"), Type::string},     {QStringLiteral("matchingInterests"), Type::string},
        {QStringLiteral("modificationDate"), Type::date}, {QStringLiteral("recordID"), Type::string},
        {QStringLiteral("symbol"), Type::string},         {QStringLiteral("title"), Type::string}};
    page.relationships = {{QStringLiteral("catalog"), QStringLiteral("Catalog"), false, false,
                           QStringLiteral("pages"), DeleteRule::nullify},
                          {QStringLiteral("sections"), QStringLiteral("CatalogSection"), true, true,
                           QStringLiteral("pages"), DeleteRule::cascade}};
    EntityDescription& section = model->add<CatalogSection>();
    section.attributes = {{QStringLiteral("identifier"), Type::string},
                          {QStringLiteral("modificationDate"), Type::date},
                          {QStringLiteral("recordID"), Type::string}};
    section.relationships = {{QStringLiteral("pages"), QStringLiteral("CatalogPage"), true, false,
                              QStringLiteral("sections"), DeleteRule::nullify}};
    model->add<ShelfSection>(QStringLiteral("CatalogSection")).attributes = {
        {QStringLiteral("detailRoute"), Type::string},
        {QStringLiteral("detailTitle"), Type::string},
        {QStringLiteral("items"), Type::binary},
        {QStringLiteral("style"), Type::string},
        {QStringLiteral("title"), Type::string}};
    model->add<Submission>().attributes = {{QStringLiteral("title"), Type::string}};
    model->add<User>().attributes = {{QStringLiteral("recordID"), Type::string}};
    model->finalize();
    return model;
}

} // namespace

std::shared_ptr<const ManagedObjectModel> vistrelStoreModel()
{
    static const std::shared_ptr<const ManagedObjectModel> model = makeModel();
    return model;
}
