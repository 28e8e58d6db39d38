#include "RejectionReason.h"

namespace {

struct Texts {
    const char* raw;
    const char* title;
    const char* explanation;
    const char* advice;
};

constexpr Texts texts[] = {
    {"fileQuality", "File Quality", "The submission does not meet our file quality standards.",
     "Please ensure the file is of high quality, free from encoding artifacts, and has smooth playback."},
    {"contentQuality", "Content Quality", "The submission does not meet our content quality standards.",
     "Please submit content that is a good fit for Vistrel, and likely to be valued by the community."},
    {"copyright", "Copyright", "The submission may contain copyrighted or unauthorized material.",
     "Ensure that the submission does not contain copyright notices or any content that may infringe on "
     "intellectual property rights."},
    {"duplicate", "Duplicate", "The submission is a duplicate of another submission.",
     "This content is already available on Vistrel. Please ensure that your submission is unique."},
};
static_assert(std::size(texts) == EnumerationCases<RejectionReason>::values.size());

} // namespace

QString toRaw(RejectionReason reason)
{
    return QString::fromUtf8(texts[int(reason)].raw);
}

QString title(RejectionReason reason)
{
    return QString::fromUtf8(texts[int(reason)].title);
}

QString explanation(RejectionReason reason)
{
    return QString::fromUtf8(texts[int(reason)].explanation);
}

QString advice(RejectionReason reason)
{
    return QString::fromUtf8(texts[int(reason)].advice);
}
