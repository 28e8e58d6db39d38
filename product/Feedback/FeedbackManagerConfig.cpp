#include "FeedbackManagerConfig.h"

FeedbackManagerConfig FeedbackManagerConfig::application(Api api, const QList<AttachmentProvider>& providers)
{
    return {api,
            QStringLiteral("vistrel"),
            std::nullopt,
            QStringLiteral("(subsystem BEGINSWITH \"com.norvane.Vistrel\" OR subsystem BEGINSWITH "
                           "\"com.norvane.Vistrel.Wallpaper\" OR process BEGINSWITH \"VistrelDaemon\")"),
            2,
            800,
            2000000,
            providers};
}
