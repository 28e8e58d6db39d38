#include "HexFormatter.h"

namespace {

bool onlyHexDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return HexFormatter::hexCharacterSet().contains(c); });
}

} // namespace

HexFormatter::HexFormatter(QObject* parent) : QValidator(parent) {}

HexFormatter& HexFormatter::shared()
{
    static HexFormatter formatter;
    return formatter;
}

QString HexFormatter::getObjectValue(const QString& string) const
{
    return string.startsWith(u'#') ? string.mid(1) : string;
}

std::optional<QString> HexFormatter::stringForObjectValue(const QVariant& value) const
{
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = value.toString();
    if (text.size() != 6 || !onlyHexDigits(text)) {
        return std::nullopt;
    }
    return text;
}

bool HexFormatter::isPartialStringValid(const QString& partialString) const
{
    // Counting code units rather than perceived characters changes no answer: anything that is not a
    // plain hexadecimal digit is refused anyway.
    return partialString.size() <= 6 && onlyHexDigits(partialString);
}

QValidator::State HexFormatter::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
