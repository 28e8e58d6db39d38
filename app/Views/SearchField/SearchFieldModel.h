#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The typed text, the suggestions the embedder offers for it and the suggestion the keyboard or the
// pointer highlights, shared by the search field and its completion panel. Every assignment notifies,
// an equal value included, so both redraw again. Main thread.
class SearchFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString string READ string WRITE setString NOTIFY stringChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions WRITE setSuggestions NOTIFY suggestionsChanged)
    // A string, or undefined while nothing is highlighted.
    Q_PROPERTY(QVariant highlightedSuggestion READ highlightedSuggestionValue WRITE
                   setHighlightedSuggestionValue NOTIFY highlightedSuggestionChanged)

public:
    explicit SearchFieldModel(QObject* parent = nullptr);
    SearchFieldModel(const QString& string, const QStringList& suggestions, QObject* parent = nullptr);

    QString string() const { return string_; }
    void setString(const QString& string);
    QStringList suggestions() const { return suggestions_; }
    void setSuggestions(const QStringList& suggestions);
    std::optional<QString> highlightedSuggestion() const { return highlightedSuggestion_; }
    void setHighlightedSuggestion(const std::optional<QString>& suggestion);

    QVariant highlightedSuggestionValue() const;
    void setHighlightedSuggestionValue(const QVariant& value);
    Q_INVOKABLE bool isHighlighted(const QString& suggestion) const
    {
        return highlightedSuggestion_ == suggestion;
    }

    // The keyboard's moves over `suggestions`, entries compared as exact text.
    void highlightNextSuggestion();
    void highlightPreviousSuggestion();

signals:
    void stringChanged();
    void suggestionsChanged();
    void highlightedSuggestionChanged();

private:
    QString string_;
    QStringList suggestions_;
    std::optional<QString> highlightedSuggestion_;
};
