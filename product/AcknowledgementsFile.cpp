/*
 * Turns a file's bytes into text, with one empty result for both a refused read and a failed
 * decoding.
 */
#include "AcknowledgementsFile.h"

#include "RegularFile.h"
#include "RegularFileError.h"

#include <QStringDecoder>

std::optional<QString> AcknowledgementsFile::read(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = RegularFile(path, maximumSize).readAll();
    } catch (const RegularFileError&) {
        return std::nullopt;
    }
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    // Known only after decode() has run, which puts replacement characters where the bytes are
    // invalid.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}
