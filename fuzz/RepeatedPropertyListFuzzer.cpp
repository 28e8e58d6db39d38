// Large binary property lists made from a small fuzzed one: its value repeated in one array until the
// list takes some megabytes or holds some hundred thousand values (as a large preferences file or
// record does), written, then read back. Reading must finish within the harness's timeout and give the
// same value.
#include "FuzzCheck.h"
#include "PropertyList.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr qsizetype targetBytes = 3 * 1000 * 1000;
constexpr qsizetype mostValues = 200 * 1000;

qsizetype valueCount(const QVariant& value)
{
    qsizetype count = 1;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList()) {
            count += valueCount(item);
        }
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            count += 1 + valueCount(it.value());
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QVariant value;
    try {
        value = PropertyList::fromData(data);
    } catch (const PropertyListError&) {
        return 0;
    }
    QByteArray single;
    try {
        single = PropertyList::toData(value, PropertyList::Format::binary);
    } catch (const PropertyListError&) {
        return 0; // e.g. a date that libplist cannot write
    }
    const qsizetype copies =
        std::max<qsizetype>(1, std::min(targetBytes / single.size(), mostValues / valueCount(value)));
    const QVariantList repeated(copies, value);
    const QByteArray large = PropertyList::toData(repeated, PropertyList::Format::binary);
    fuzzCheck(sameValue(PropertyList::fromData(large), QVariant(repeated)), "repeated property list");
    return 0;
}
