#include "AerialJSONValue.h"

#include "DecodingError.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>

namespace {

constexpr int maximumDepth = 512;

} // namespace

// A strict reader of RFC 8259 JSON.
class AerialJSONParser {
public:
    explicit AerialJSONParser(const QByteArray& data) : data_(data) {}

    AerialJSONValue parseDocument()
    {
        skipWhitespace();
        AerialJSONValue value = parseValue(0);
        skipWhitespace();
        if (position_ != data_.size()) {
            fail(QStringLiteral("Garbage at end"));
        }
        return value;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                            QStringLiteral("The given data was not valid JSON. %1 around character %2.")
                                .arg(what)
                                .arg(position_));
    }

    bool atEnd() const { return position_ >= data_.size(); }
    char peek() const { return atEnd() ? '\0' : data_.at(position_); }

    void skipWhitespace()
    {
        while (!atEnd()) {
            const char c = data_.at(position_);
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++position_;
        }
    }

    void expectLiteral(const char* literal)
    {
        for (const char* p = literal; *p; ++p) {
            if (peek() != *p) {
                fail(QStringLiteral("Invalid value"));
            }
            ++position_;
        }
    }

    AerialJSONValue parseValue(int depth)
    {
        if (depth > maximumDepth) {
            fail(QStringLiteral("Too many nested arrays or objects"));
        }
        switch (peek()) {
        case '{':
            return parseObject(depth);
        case '[':
            return parseArray(depth);
        case '"':
            return AerialJSONValue(parseString());
        case 't':
            expectLiteral("true");
            return AerialJSONValue(true);
        case 'f':
            expectLiteral("false");
            return AerialJSONValue(false);
        case 'n':
            expectLiteral("null");
            return AerialJSONValue();
        default:
            return parseNumber();
        }
    }

    AerialJSONValue parseObject(int depth)
    {
        ++position_;
        AerialJSONValue::Object members;
        skipWhitespace();
        if (peek() == '}') {
            ++position_;
            return AerialJSONValue(std::move(members));
        }
        while (true) {
            skipWhitespace();
            if (peek() != '"') {
                fail(QStringLiteral("Expected a member name"));
            }
            QString key = parseString();
            skipWhitespace();
            if (peek() != ':') {
                fail(QStringLiteral("Expected \":\""));
            }
            ++position_;
            skipWhitespace();
            members.emplace_back(std::move(key), parseValue(depth + 1));
            skipWhitespace();
            if (peek() == ',') {
                ++position_;
                continue;
            }
            if (peek() == '}') {
                ++position_;
                return AerialJSONValue(std::move(members));
            }
            fail(QStringLiteral("Expected \",\" or \"}\""));
        }
    }

    AerialJSONValue parseArray(int depth)
    {
        ++position_;
        AerialJSONValue::Array elements;
        skipWhitespace();
        if (peek() == ']') {
            ++position_;
            return AerialJSONValue(std::move(elements));
        }
        while (true) {
            skipWhitespace();
            elements.push_back(parseValue(depth + 1));
            skipWhitespace();
            if (peek() == ',') {
                ++position_;
                continue;
            }
            if (peek() == ']') {
                ++position_;
                return AerialJSONValue(std::move(elements));
            }
            fail(QStringLiteral("Expected \",\" or \"]\""));
        }
    }

    uint hex4()
    {
        uint value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                fail(QStringLiteral("Invalid \\u escape"));
            }
            value = value * 16 + uint(digit);
            ++position_;
        }
        return value;
    }

    QString parseString()
    {
        ++position_;
        QByteArray utf8;
        while (true) {
            if (atEnd()) {
                fail(QStringLiteral("Unterminated string"));
            }
            const char c = data_.at(position_);
            if (c == '"') {
                ++position_;
                break;
            }
            if (uchar(c) < 0x20) {
                fail(QStringLiteral("Unescaped control character"));
            }
            if (c != '\\') {
                utf8.append(c);
                ++position_;
                continue;
            }
            ++position_;
            const char escape = peek();
            ++position_;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                utf8.append(escape);
                break;
            case 'b':
                utf8.append('\b');
                break;
            case 'f':
                utf8.append('\f');
                break;
            case 'n':
                utf8.append('\n');
                break;
            case 'r':
                utf8.append('\r');
                break;
            case 't':
                utf8.append('\t');
                break;
            case 'u': {
                char32_t code = hex4();
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (peek() != '\\') {
                        fail(QStringLiteral("Unpaired surrogate"));
                    }
                    ++position_;
                    if (peek() != 'u') {
                        fail(QStringLiteral("Unpaired surrogate"));
                    }
                    ++position_;
                    const char32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        fail(QStringLiteral("Unpaired surrogate"));
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    fail(QStringLiteral("Unpaired surrogate"));
                }
                utf8.append(QString::fromUcs4(&code, 1).toUtf8());
                break;
            }
            default:
                fail(QStringLiteral("Invalid escape"));
            }
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(utf8);
        if (decoder.hasError()) {
            fail(QStringLiteral("Invalid UTF-8"));
        }
        return text;
    }

    AerialJSONValue parseNumber()
    {
        const qsizetype start = position_;
        bool fraction = false;
        if (peek() == '-') {
            ++position_;
        }
        if (peek() == '0') {
            ++position_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') {
                ++position_;
            }
        } else {
            fail(QStringLiteral("Invalid value"));
        }
        if (peek() == '.') {
            fraction = true;
            ++position_;
            if (!(peek() >= '0' && peek() <= '9')) {
                fail(QStringLiteral("Invalid number"));
            }
            while (peek() >= '0' && peek() <= '9') {
                ++position_;
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            fraction = true;
            ++position_;
            if (peek() == '+' || peek() == '-') {
                ++position_;
            }
            if (!(peek() >= '0' && peek() <= '9')) {
                fail(QStringLiteral("Invalid number"));
            }
            while (peek() >= '0' && peek() <= '9') {
                ++position_;
            }
        }
        const QByteArray text = data_.mid(start, position_ - start);
        AerialJSONValue value;
        if (!fraction) {
            qint64 integer = 0;
            const auto [end, error] =
                std::from_chars(text.constData(), text.constData() + text.size(), integer);
            if (error == std::errc() && end == text.constData() + text.size()) {
                value = AerialJSONValue(integer);
                value.numberText_ = text;
                return value;
            }
        }
        double number = 0;
        // from_chars leaves `number` untouched when the text is out of range, so check its error too.
        const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), number);
        if (error != std::errc() || end != text.constData() + text.size() || !std::isfinite(number)) {
            fail(QStringLiteral("Number out of range"));
        }
        value = AerialJSONValue(number);
        value.numberText_ = text;
        return value;
    }

    const QByteArray& data_;
    qsizetype position_ = 0;
};

AerialJSONValue::AerialJSONValue(const QString& text) : kind_(Kind::string), string_(text) {}

AerialJSONValue::AerialJSONValue(const char* text) : kind_(Kind::string), string_(QString::fromUtf8(text)) {}

AerialJSONValue::AerialJSONValue(qint64 integer) : kind_(Kind::integer), integer_(integer) {}

AerialJSONValue::AerialJSONValue(double number) : kind_(Kind::double_), double_(number) {}

AerialJSONValue::AerialJSONValue(bool boolean) : kind_(Kind::boolean), boolean_(boolean) {}

AerialJSONValue::AerialJSONValue(Object members) : kind_(Kind::object), object_(std::move(members)) {}

AerialJSONValue::AerialJSONValue(Array elements) : kind_(Kind::array), array_(std::move(elements)) {}

AerialJSONValue AerialJSONValue::parse(const QByteArray& json)
{
    return AerialJSONParser(json).parseDocument();
}

const AerialJSONValue* AerialJSONValue::find(const QString& key) const
{
    for (const Member& member : object_) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

void AerialJSONValue::set(const QString& key, AerialJSONValue value)
{
    for (Member& member : object_) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    object_.emplace_back(key, std::move(value));
}

void AerialJSONValue::remove(const QString& key)
{
    std::erase_if(object_, [&](const Member& member) { return member.first == key; });
}

bool operator==(const AerialJSONValue& a, const AerialJSONValue& b)
{
    using Kind = AerialJSONValue::Kind;
    if (a.isNumber() && b.isNumber()) {
        if (a.kind_ == Kind::integer && b.kind_ == Kind::integer) {
            return a.integer_ == b.integer_;
        }
        if (!a.numberText_.isEmpty() && a.numberText_ == b.numberText_) {
            return true;
        }
        return a.toDouble() == b.toDouble();
    }
    if (a.kind_ != b.kind_) {
        return false;
    }
    switch (a.kind_) {
    case Kind::string:
        return a.string_ == b.string_;
    case Kind::boolean:
        return a.boolean_ == b.boolean_;
    case Kind::null:
        return true;
    case Kind::array:
        return a.array_ == b.array_;
    case Kind::object: {
        if (a.object_.size() != b.object_.size()) {
            return false;
        }
        for (const auto& [key, value] : a.object_) {
            const AerialJSONValue* other = b.find(key);
            if (!other || !(*other == *a.find(key))) {
                return false;
            }
        }
        return true;
    }
    case Kind::integer:
    case Kind::double_:
        break;
    }
    return false;
}

namespace {

void writeString(QByteArray& out, const QString& text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (uchar(c) < 0x20) {
                out.append(QStringLiteral("\\u%1").arg(int(uchar(c)), 4, 16, QLatin1Char('0')).toLatin1());
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void newline(QByteArray& out, int indent)
{
    out.append('\n');
    out.append(QByteArray(indent * 2, ' '));
}

} // namespace

void AerialJSONValue::write(QByteArray& out, int indent) const
{
    switch (kind_) {
    case Kind::string:
        writeString(out, string_);
        return;
    case Kind::integer:
        out.append(numberText_.isEmpty() ? QByteArray::number(integer_) : numberText_);
        return;
    case Kind::double_: {
        if (!numberText_.isEmpty()) {
            out.append(numberText_);
            return;
        }
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, double_);
        out.append(buffer, result.ptr - buffer);
        return;
    }
    case Kind::boolean:
        out.append(boolean_ ? "true" : "false");
        return;
    case Kind::null:
        out.append("null");
        return;
    case Kind::array: {
        if (array_.empty()) {
            out.append("[]");
            return;
        }
        out.append('[');
        for (std::size_t i = 0; i < array_.size(); ++i) {
            newline(out, indent + 1);
            array_[i].write(out, indent + 1);
            if (i + 1 < array_.size()) {
                out.append(',');
            }
        }
        newline(out, indent);
        out.append(']');
        return;
    }
    case Kind::object: {
        if (object_.empty()) {
            out.append("{}");
            return;
        }
        out.append('{');
        for (std::size_t i = 0; i < object_.size(); ++i) {
            newline(out, indent + 1);
            writeString(out, object_[i].first);
            out.append(" : ");
            object_[i].second.write(out, indent + 1);
            if (i + 1 < object_.size()) {
                out.append(',');
            }
        }
        newline(out, indent);
        out.append('}');
        return;
    }
    }
}

QByteArray AerialJSONValue::toPrettyJson() const
{
    QByteArray out;
    write(out, 0);
    return out;
}
