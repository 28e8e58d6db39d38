#include "SearchFieldModel.h"

SearchFieldModel::SearchFieldModel(QObject* parent) : SearchFieldModel({}, {}, parent) {}

SearchFieldModel::SearchFieldModel(const QString& string, const QStringList& suggestions, QObject* parent)
    : QObject(parent), string_(string), suggestions_(suggestions)
{
}

void SearchFieldModel::setString(const QString& string)
{
    string_ = string;
    emit stringChanged();
}

void SearchFieldModel::setSuggestions(const QStringList& suggestions)
{
    suggestions_ = suggestions;
    emit suggestionsChanged();
}

void SearchFieldModel::setHighlightedSuggestion(const std::optional<QString>& suggestion)
{
    highlightedSuggestion_ = suggestion;
    emit highlightedSuggestionChanged();
}

QVariant SearchFieldModel::highlightedSuggestionValue() const
{
    return highlightedSuggestion_ ? QVariant(*highlightedSuggestion_) : QVariant();
}

void SearchFieldModel::setHighlightedSuggestionValue(const QVariant& value)
{
    setHighlightedSuggestion(value.isValid() && !value.isNull() ? std::optional(value.toString())
                                                                : std::nullopt);
}

void SearchFieldModel::highlightNextSuggestion()
{
    if (suggestions_.isEmpty()) {
        setHighlightedSuggestion(std::nullopt);
        return;
    }
    const qsizetype index = highlightedSuggestion_ ? suggestions_.indexOf(*highlightedSuggestion_) : -1;
    if (index < 0) {
        setHighlightedSuggestion(suggestions_.first());
    } else if (index + 1 < suggestions_.size()) {
        setHighlightedSuggestion(suggestions_.at(index + 1));
    }
}

void SearchFieldModel::highlightPreviousSuggestion()
{
    if (suggestions_.isEmpty()) {
        setHighlightedSuggestion(std::nullopt);
        return;
    }
    if (!highlightedSuggestion_) {
        return;
    }
    const qsizetype index = suggestions_.indexOf(*highlightedSuggestion_);
    if (index == 0) {
        setHighlightedSuggestion(std::nullopt);
    } else if (index > 0) {
        setHighlightedSuggestion(suggestions_.at(index - 1));
    }
}
