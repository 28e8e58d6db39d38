#include "CompactPeriodStats.h"

namespace CompactPeriodStats {

namespace {

class Scanner {
public:
    explicit Scanner(QByteArrayView text) : at_(text.begin()), end_(text.end()) {}

    bool atEnd()
    {
        skipSpace();
        return at_ == end_;
    }

    bool take(char expected)
    {
        skipSpace();
        if (at_ == end_ || *at_ != expected) {
            return false;
        }
        ++at_;
        return true;
    }

    // A string of printable ASCII without escapes; its bytes without the quotes.
    std::optional<QByteArrayView> plainString()
    {
        if (!take('"')) {
            return std::nullopt;
        }
        const char* start = at_;
        while (at_ != end_ && *at_ != '"') {
            const unsigned char c = static_cast<unsigned char>(*at_);
            if (c < 0x20 || c > 0x7e || c == '\\') {
                return std::nullopt;
            }
            ++at_;
        }
        if (at_ == end_) {
            return std::nullopt;
        }
        return QByteArrayView(start, at_++ - start);
    }

    // An optional minus and 1 to 18 digits without a leading zero: always within 64 bits.
    std::optional<qint64> plainInteger()
    {
        skipSpace();
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative) {
            ++at_;
        }
        const char* start = at_;
        qint64 value = 0;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
            value = value * 10 + (*at_++ - '0');
        }
        const auto digits = at_ - start;
        if (digits == 0 || digits > 18 || (digits > 1 && *start == '0')) {
            return std::nullopt;
        }
        // A fraction or an exponent is left to the strict decoding.
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) {
            return std::nullopt;
        }
        return negative ? -value : value;
    }

private:
    void skipSpace()
    {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            ++at_;
        }
    }

    const char* at_;
    const char* end_;
};

std::optional<VistrelStats> entry(Scanner& scanner)
{
    if (!scanner.take('{')) {
        return std::nullopt;
    }
    std::optional<qint64> library;
    std::optional<qint64> favorites;
    for (int member = 0; member < 2; ++member) {
        if (member > 0 && !scanner.take(',')) {
            return std::nullopt;
        }
        const std::optional<QByteArrayView> key = scanner.plainString();
        std::optional<qint64>* target = nullptr;
        if (key == QByteArrayView("libraryCount")) {
            target = &library;
        } else if (key == QByteArrayView("favoritesCount")) {
            target = &favorites;
        }
        if (!target || *target || !scanner.take(':')) {
            return std::nullopt;
        }
        *target = scanner.plainInteger();
        if (!*target) {
            return std::nullopt;
        }
    }
    if (!scanner.take('}')) {
        return std::nullopt;
    }
    return VistrelStats{*library, *favorites};
}

} // namespace

std::optional<QHash<QString, VistrelStats>> read(QByteArrayView json)
{
    Scanner scanner(json);
    if (!scanner.take('{')) {
        return std::nullopt;
    }
    QHash<QString, VistrelStats> result;
    // An entry is about 55 bytes.
    result.reserve(json.size() / 55);
    if (!scanner.take('}')) {
        do {
            const std::optional<QByteArrayView> name = scanner.plainString();
            if (!name || !scanner.take(':')) {
                return std::nullopt;
            }
            const std::optional<VistrelStats> stats = entry(scanner);
            if (!stats) {
                return std::nullopt;
            }
            const qsizetype before = result.size();
            result.insert(QString::fromLatin1(*name), *stats);
            if (result.size() == before) {
                return std::nullopt;
            }
        } while (scanner.take(','));
        if (!scanner.take('}')) {
            return std::nullopt;
        }
    }
    if (!scanner.atEnd()) {
        return std::nullopt;
    }
    return result;
}

} // namespace CompactPeriodStats
