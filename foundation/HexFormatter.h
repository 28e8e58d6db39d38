#pragma once

#include <QString>
#include <QValidator>
#include <QVariant>
#include <optional>

// A text-field formatter that admits only hexadecimal colour digits. As a validator it accepts what
// isPartialStringValid accepts, so a QML TextField can use the shared one directly.
class HexFormatter : public QValidator {
    Q_OBJECT

public:
    explicit HexFormatter(QObject* parent = nullptr);

    static HexFormatter& shared();

    static QStringView hexCharacterSet() { return u"0123456789ABCDEFabcdef"; }

    // The text without one leading "#"; the digits are left to partial-string validation.
    QString getObjectValue(const QString& string) const;
    // The value itself when it is a text of exactly six hexadecimal digits, in its own case.
    std::optional<QString> stringForObjectValue(const QVariant& value) const;
    // At most six characters, all hexadecimal digits; the empty text is valid.
    bool isPartialStringValid(const QString& partialString) const;

    State validate(QString& input, int& position) const override;
};
