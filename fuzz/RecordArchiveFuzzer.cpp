// Record archives ("recordData"): a damaged archive is refused; one that reads archives again to the
// same bytes every time, and those read back to the same record (compared by its archive: CloudRecord's
// own == compares identity).
#include "CloudRecordArchive.h"
#include "CloudRecordArchiveError.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    std::optional<CloudRecord> record;
    try {
        record = CloudRecordArchive::unarchive(data);
    } catch (const CloudRecordArchiveError&) {
        return 0;
    }
    const QByteArray archived = CloudRecordArchive::archive(*record);
    fuzzCheck(CloudRecordArchive::archive(*record) == archived, "record archive bytes");
    fuzzCheck(CloudRecordArchive::archive(CloudRecordArchive::unarchive(archived)) == archived,
              "record archive");
    return 0;
}
