#pragma once

#include "CatalogTest.h"
#include "ManualClock.h"
#include "PreviewClipEncoder.h"
#include "PublishController.h"
#include "SimpleError.h"
#include "StatusOverlay.h"
#include "SubmissionService.h"

#include <QFile>

// Writes each clip as a small file and keeps the calls; fails while `failure` is set.
class FixtureClipEncoder : public PreviewClipEncoder {
public:
    struct Call {
        QString video;
        QString output;
        bool isLarge = false;
        double startTime = 0;
        QSize size;
    };

    QCoro::Task<> generatePreview(const QString& videoPath, const QString& outputPath, bool isLarge,
                                  double startTime, const QSize& size) override
    {
        calls.append({videoPath, outputPath, isLarge, startTime, size});
        if (failure) {
            throw SimpleError(*failure);
        }
        QFile out(outputPath);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("clip");
        }
        co_return;
    }

    QList<Call> calls;
    std::optional<QString> failure;
};

// A signed-in embedded cloud, a library with one stored vistrel "v1" of the current format with every
// file but the two preview clips, and a publish controller over them.
class PublishFixture : public CatalogTest {
public:
    PublishFixture()
    {
        Vistrel* vistrel = dataStore().context().insert<Vistrel>();
        vistrel->setIdentifier(QStringLiteral("v1"));
        vistrel->setAppVersion(QStringLiteral("3"));
        vistrel->setChecksum(QStringLiteral("c0ffee"));
        vistrel->setTitle(QStringLiteral("Dawn"));
        vistrel->setThumbnailTimestamp(-4);
        dataStore().context().save();
        writeFile(QStringLiteral("data/Library/Assets/v1.mov"), "video");
        writeFile(QStringLiteral("data/Library/Thumbnails/v1.heic"), "thumb");
        writeFile(QStringLiteral("data/Library/Thumbnails/v1-large.heic"), "large");
        // A playable copy as new as the video, so no unscrambling is needed.
        writeFile(QStringLiteral("data/Library/.cache/v1.mov"), "video");
    }

    PublishController::Fields fields() const
    {
        return {QStringLiteral("  Dawn  "),
                VistrelCategory::scifi,
                QStringLiteral("sky,sea"),
                QStringLiteral("Morning"),
                QString(),
                QStringLiteral("https://a.com")};
    }

    QString clipPath(const QString& suffix) const
    {
        return root() + QStringLiteral("/Library/Thumbnails/v1") + suffix;
    }

    ManualClock clock_;
    StatusOverlay overlay_{clock_};
    SubmissionService submissions_{cloud_};
    FixtureClipEncoder encoder_;
    QString routed_ = QStringLiteral("v1");
    PublishController controller_{{*library_, submissions_, overlay_, encoder_, [this] { return routed_; },
                                   [this] { routed_.clear(); }}};
};
