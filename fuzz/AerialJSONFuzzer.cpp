// The aerial stores' JSON: malformed text is a DecodingError; what parses prints and parses back equal.
#include "AerialJSONValue.h"
#include "DecodingError.h"
#include "FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    AerialJSONValue value;
    try {
        value = AerialJSONValue::parse(data);
    } catch (const DecodingError&) {
        return 0;
    }
    fuzzCheck(AerialJSONValue::parse(value.toPrettyJson()) == value, "aerial JSON");
    return 0;
}
