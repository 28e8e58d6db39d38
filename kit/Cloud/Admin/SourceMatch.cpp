#include "SourceMatch.h"

#include "OptionalJson.h"

QJsonObject SourceMatch::toJson() const
{
    return {{"id", id.toString(QUuid::WithoutBraces)},
            {"url", url},
            {"title", optionalJson(title)},
            {"pageTitle", optionalJson(pageTitle)}};
}

SourceMatch SourceMatch::fromJson(const QJsonObject& json)
{
    SourceMatch match;
    if (const QUuid stored = QUuid::fromString(json.value("id").toString()); !stored.isNull()) {
        match.id = stored;
    }
    match.url = json.value("url").toString();
    match.title = optionalText(json.value("title"));
    match.pageTitle = optionalText(json.value("pageTitle"));
    return match;
}
