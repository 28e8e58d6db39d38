#include "UserIdFile.h"

#include "RegularFile.h"
#include "RegularFileError.h"
#include "UserProfileBulkMigrationError.h"

#include <QStringDecoder>

namespace {

bool isNewline(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmed(const QString& piece)
{
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && isHorizontalSpace(piece[start])) {
        ++start;
    }
    while (end > start && isHorizontalSpace(piece[end - 1])) {
        --end;
    }
    return piece.mid(start, end - start);
}

} // namespace

QStringList UserIdFile::read(const QString& path)
{
    QByteArray contents;
    try {
        contents = RegularFile(path, maximumSize).readAll();
    } catch (const RegularFileError&) {
        throw UserProfileBulkMigrationError();
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(contents);
    if (decoder.hasError()) {
        throw UserProfileBulkMigrationError();
    }
    return parse(text);
}

QStringList UserIdFile::parse(const QString& text)
{
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text[i])) {
            continue;
        }
        const QString name = trimmed(text.mid(start, i - start));
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')) && !name.startsWith(QStringLiteral("//"))) {
            names.append(name);
        }
        start = i + 1;
    }
    return names;
}
