// Property lists of either format: reading never aborts; what reads writes back and reads back equal.
#include "FuzzCheck.h"
#include "PropertyList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    // FUZZ_BINARY is set for the binary harness: each harness keeps to its own format.
    if (data.startsWith("bplist00") != bool(FUZZ_BINARY)) {
        return -1;
    }
    QVariant value;
    PropertyList::Format format{};
    try {
        value = PropertyList::fromData(data, &format);
    } catch (const PropertyListError&) {
        return 0;
    }
    for (const auto written : {PropertyList::Format::xml, PropertyList::Format::binary}) {
        QByteArray encoded;
        try {
            encoded = PropertyList::toData(value, written);
        } catch (const PropertyListError&) {
            continue; // e.g. a date that libplist cannot write
        }
        fuzzCheck(sameValue(PropertyList::fromData(encoded), value), "property list");
    }
    return 0;
}
