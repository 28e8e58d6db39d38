#include "PublishVistrelViewModel.h"

#include "Library.h"
#include "VistrelMetadataRules.h"

namespace {

const auto& categories()
{
    return EnumerationCases<VistrelCategory>::values;
}

} // namespace

PublishVistrelViewModel::PublishVistrelViewModel(PublishController& controller, QString vistrelId,
                                                 std::function<void()> dismiss, QObject* parent)
    : QObject(parent), controller_(controller), vistrelId_(std::move(vistrelId)), dismiss_(std::move(dismiss))
{
    if (Vistrel* vistrel = controller_.library().fetchVistrel(vistrelId_)) {
        fields_.title = vistrel->title().value_or(QString());
        fields_.category = VistrelMetadataRules::categoryForIdentifier(vistrel->categoryIdentifier());
        fields_.tagsCSV = vistrel->tags().value_or(QString());
        fields_.details = vistrel->details().value_or(QString());
        fields_.linkTitle = vistrel->linkTitle().value_or(QString());
        fields_.linkURL = vistrel->linkURL().value_or(QString());
        thumbnailSource_ = controller_.library().thumbnailImage(*vistrel);
    }
    connect(&controller_, &PublishController::publishingChanged, this, [this](const QString& id) {
        if (id == vistrelId_) {
            emit publishingChanged();
        }
    });
    connect(&controller_, &PublishController::errorMessageChanged, this, [this](const QString& id) {
        if (id == vistrelId_) {
            errorMessage_ = controller_.errorMessage(id).value_or(QString());
            emit errorMessageChanged();
        }
    });
}

void PublishVistrelViewModel::setTitle(const QString& title)
{
    fields_.title = title;
    emit fieldsChanged();
}

int PublishVistrelViewModel::categoryIndex() const
{
    if (!fields_.category) {
        return -1;
    }
    return int(std::find(categories().begin(), categories().end(), *fields_.category) - categories().begin());
}

void PublishVistrelViewModel::setCategoryIndex(int index)
{
    fields_.category =
        index >= 0 && index < int(categories().size()) ? std::optional(categories()[index]) : std::nullopt;
    emit fieldsChanged();
}

QString PublishVistrelViewModel::categoryLabel() const
{
    return fields_.category ? VistrelMetadataRules::displayName(*fields_.category)
                            : QStringLiteral("Select category");
}

QString PublishVistrelViewModel::categorySymbol() const
{
    return fields_.category ? symbol(*fields_.category) : QString();
}

QStringList PublishVistrelViewModel::categoryNames()
{
    QStringList names;
    for (VistrelCategory category : categories()) {
        names << VistrelMetadataRules::displayName(category);
    }
    return names;
}

QStringList PublishVistrelViewModel::categorySymbols()
{
    QStringList symbols;
    for (VistrelCategory category : categories()) {
        symbols << symbol(category);
    }
    return symbols;
}

bool PublishVistrelViewModel::canPublish() const
{
    return VistrelMetadataRules::canPublish(fields_.title, fields_.category, fields_.tagsCSV,
                                            fields_.linkURL);
}

void PublishVistrelViewModel::setTagsInput(const QString& text)
{
    fields_.tagsCSV = VistrelMetadataRules::sanitizedTags(text);
    emit fieldsChanged();
}

void PublishVistrelViewModel::setDetailsInput(const QString& text)
{
    fields_.details =
        VistrelMetadataRules::leadingCharacters(text, VistrelMetadataRules::maximumDetailsLength);
    emit fieldsChanged();
}

void PublishVistrelViewModel::setLinkTitleInput(const QString& text)
{
    fields_.linkTitle =
        VistrelMetadataRules::leadingCharacters(text, VistrelMetadataRules::maximumLinkTitleLength);
    emit fieldsChanged();
}

void PublishVistrelViewModel::setLinkURLInput(const QString& text)
{
    fields_.linkURL = VistrelMetadataRules::normalizedLinkURL(text);
    emit fieldsChanged();
}

void PublishVistrelViewModel::publish()
{
    if (!canPublish() || isPublishing()) {
        return;
    }
    controller_.publish(vistrelId_, fields_);
}

void PublishVistrelViewModel::dismiss()
{
    if (dismiss_) {
        dismiss_();
    }
}
