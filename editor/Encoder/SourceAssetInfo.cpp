#include "SourceAssetInfo.h"

void SourceAssetInfo::reset()
{
    setUrl({});
    setFileName({});
    setFileSize(0);
    setDuration(0);
    setWidth(0);
    setHeight(0);
    setFrameRate(0);
    setCodecType({});
    setHasAudio(false);
    setBitrate(0);
    setIsAnalyzed(false);
    setAnalysisError(std::nullopt);
}
