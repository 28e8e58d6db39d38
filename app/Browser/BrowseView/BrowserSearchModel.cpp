#include "BrowserSearchModel.h"

BrowserSearchModel::BrowserSearchModel(QObject* parent) : QObject(parent) {}

void BrowserSearchModel::setText(const QString& text)
{
    if (hasText_ && text == text_) {
        return;
    }
    const bool isChange = hasText_;
    text_ = text;
    hasText_ = true;
    emit textChanged();
    if (!isChange) {
        return;
    }
    const quint64 generation = ++generation_;
    if (text.trimmed().isEmpty() && isInSearchResults_ && handlesSearch_) {
        emit searchRequested(QString());
    }
    fetchSuggestions(text, generation);
}

QCoro::Task<void> BrowserSearchModel::fetchSuggestions(const QString& text, quint64 generation)
{
    const QString typed = text;
    const quint64 mine = generation;
    if (typed.trimmed().isEmpty() || !environment_) {
        setSuggestions({});
        co_return;
    }
    const QPointer<BrowserSearchModel> self(this);
    QStringList found;
    try {
        auto fetching = environment_->searchSuggestions(typed, suggestionLimit);
        found = co_await fetching;
    } catch (const std::exception&) {
        found.clear();
    }
    if (self && mine == generation_) {
        setSuggestions(found);
    }
}

void BrowserSearchModel::submit()
{
    const QString query = text_.trimmed();
    if (query.isEmpty()) {
        if (handlesSearch_) {
            emit searchRequested(QString());
        }
        return;
    }
    if (handlesSearch_) {
        emit searchRequested(query);
    } else if (environment_) {
        environment_->openSearch(query, isInSearchResults_);
    }
}

void BrowserSearchModel::pickSuggestion(const QString& suggestion)
{
    setText(suggestion);
    submit();
}

void BrowserSearchModel::setSuggestions(const QStringList& suggestions)
{
    if (suggestions_ != suggestions) {
        suggestions_ = suggestions;
        emit suggestionsChanged();
    }
}
