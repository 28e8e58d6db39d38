#pragma once

#include "BrowseEnvironment.h"

#include <QPointer>
#include <QStringList>

// The toolbar search field's behaviour: up to ten keyword suggestions for every text that is not blank,
// of which only the newest text's answer is shown; submitting hands the trimmed text to the owner
// (`searchRequested`, also for an empty text) or, without an owner, opens the search results page.
// Emptying the field while results are shown asks the owner for an empty search.
class BrowserSearchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BrowseEnvironment* environment MEMBER environment_ NOTIFY environmentChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(bool isInSearchResults MEMBER isInSearchResults_ NOTIFY isInSearchResultsChanged)
    Q_PROPERTY(bool handlesSearch MEMBER handlesSearch_ NOTIFY handlesSearchChanged)

public:
    static constexpr int suggestionLimit = 10;

    explicit BrowserSearchModel(QObject* parent = nullptr);

    QString text() const { return text_; }
    // A change of the field's text; the first value given (the starting text) fetches nothing.
    void setText(const QString& text);
    const QStringList& suggestions() const { return suggestions_; }

    Q_INVOKABLE void submit();
    // Fills the field with the suggestion and submits it.
    Q_INVOKABLE void pickSuggestion(const QString& suggestion);

signals:
    void environmentChanged();
    void textChanged();
    void suggestionsChanged();
    void isInSearchResultsChanged();
    void handlesSearchChanged();
    void searchRequested(const QString& query);

private:
    QCoro::Task<void> fetchSuggestions(const QString& text, quint64 generation);
    void setSuggestions(const QStringList& suggestions);

    QPointer<BrowseEnvironment> environment_;
    QString text_;
    bool hasText_ = false;
    QStringList suggestions_;
    bool isInSearchResults_ = false;
    bool handlesSearch_ = false;
    quint64 generation_ = 0;
};
