/*
 * Builds damaged property lists in memory and pairs them with the error text expected for each.
 * Binary cases start as a valid list written by PropertyList, then patchedBinary() swaps a few
 * bytes for others; XML cases are written out as text inside a fixed wrapper. The date cases share
 * one message prefix and differ in the path appended to it.
 */
#include "CraftedPropertyLists.h"

#include "PropertyList.h"

#include <QDateTime>
#include <QVariantMap>
#include <cmath>
#include <cstring>

namespace {

// The binary form of `value` with the first `from` byte sequence replaced by `to` (same length).
QByteArray patchedBinary(const QVariant& value, const QByteArray& from, const QByteArray& to)
{
    QByteArray data = PropertyList::toData(value, PropertyList::Format::binary);
    // Only the first match is patched, so the sequence must not occur earlier in the data. Lengths
    // must agree because a binary list finds its objects through stored offsets, which a longer or
    // shorter patch would shift.
    const qsizetype at = data.indexOf(from);
    if (at < 0 || from.size() != to.size()) {
        qFatal("crafted property list: \"%s\" not found", from.toHex().constData());
    }
    return data.replace(at, from.size(), to);
}

// Fills the array from its last byte to its first, taking the low eight bits each round: 1.0, held
// as 0x3FF0000000000000, comes out as 3F F0 and six zero bytes.
QByteArray bigEndian(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    for (int i = 7; i >= 0; --i, bits >>= 8) {
        bytes[i] = char(bits & 0xff);
    }
    return bytes;
}

QByteArray xml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

const QString dateRange =
    QStringLiteral("Property list date is outside 1932-12-13 to 2069-01-19, the range it can store at ");

} // namespace

// The placeholder is the reference date itself, stored as 0 seconds, so the search is for the date
// marker 0x33 followed by eight zero bytes.
QByteArray binaryPropertyListDate(double secondsSinceReference)
{
    const QVariantMap value{{"d", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)}};
    return patchedBinary(value, QByteArray("\x33") + bigEndian(0),
                         QByteArray("\x33") + bigEndian(secondsSinceReference));
}

// Literals with an embedded NUL are given an explicit length, since a QByteArray built from a
// plain C string would end at the NUL.
std::vector<CraftedPropertyList> craftedPropertyLists()
{
    const QVariantMap nested{{"outer", QVariantMap{{"inner", QVariantMap{{"uid", qint64(7)}}}}}};
    return {
        {"binary string with a NUL", patchedBinary(QVariantMap{{"a", "xQy"}}, "xQy", QByteArray("x\0y", 3)),
         "Property list string holds a NUL character at \"a\""},
        {"binary key with a NUL",
         patchedBinary(QVariantMap{{"outer", QVariantMap{{"kQey", 1}}}}, "kQey", QByteArray("k\0ey", 4)),
         "Property list key \"outer.k\\0ey\" holds a NUL character"},
        {"binary UTF-16 key with a NUL",
         patchedBinary(QVariantMap{{QStringLiteral("é"), 1}}, QByteArray("\x00\xe9", 2), QByteArray(2, '\0')),
         "Property list key \"\\0\" holds a NUL character"},
        // libplist reads a set as an array: what it holds is checked as well.
        {"binary set holding a string with a NUL",
         patchedBinary(QVariantMap{{"s", QVariantList{"xQy"}}}, QByteArray("\xa1\x03\x53xQy", 6),
                       QByteArray("\xc1\x03\x53x\0y", 6)),
         "Property list string holds a NUL character at \"s[0]\""},
        {"XML string with a raw NUL", xml(QByteArray("<dict><key>a</key><string>x\0y</string></dict>", 45)),
         "Property list is malformed: a NUL byte at line 3, column 28"},
        {"XML key with a raw NUL", xml(QByteArray("<dict>\n<key>a\0b</key><true/></dict>", 35)),
         "Property list is malformed: a NUL byte at line 4, column 7"},
        {"binary date of 1900", binaryPropertyListDate(-3155673600.0), dateRange + "\"d\""},
        {"binary date of 2100", binaryPropertyListDate(3124137600.0), dateRange + "\"d\""},
        {"binary date that is not a number", binaryPropertyListDate(std::nan("")), dateRange + "\"d\""},
        {"XML date of 1900",
         xml("<dict><key>when</key><array><date>1900-01-01T00:00:00Z</date></array></dict>"),
         dateRange + "\"when[0]\""},
        {"XML date of 2100", xml("<date>2100-01-01T00:00:00Z</date>"), dateRange + "the root"},
        {"UID inside nested dictionaries", patchedBinary(nested, "\x10\x07", "\x80\x07"),
         "Property list holds a keyed-archive UID, which is not supported at \"outer.inner.uid\""},
    };
}
