#include "AnyAsset.h"
#include "DecodingError.h"
#include "LayoutMode.h"
#include "VideoAsset.h"
#include "VideoInfo.h"
#include "VistrelDraft.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Another kind of asset, to show that AnyAsset compares only url and checksum.
class StillAsset : public Asset {
public:
    StillAsset(QUrl url, QString checksum) : url_(std::move(url)), checksum_(std::move(checksum)) {}
    QUrl url() const override { return url_; }
    QString checksum() const override { return checksum_; }

private:
    QUrl url_;
    QString checksum_;
};

const QUrl videoUrl = QUrl::fromLocalFile(QStringLiteral("/tmp/editor/video.mov"));

VideoAsset video(VideoInfo info = {1920, 1080, 10.5, 1000000, 800000}, QString sourceChecksum = "source")
{
    return VideoAsset(videoUrl, info, QStringLiteral("abc123"), std::move(sourceChecksum));
}

} // namespace

TEST(VistrelDraft, StartsEmptyAndEmptyDraftsAreEqual)
{
    const VistrelDraft draft;
    EXPECT_FALSE(draft.identifier);
    EXPECT_FALSE(draft.category);
    EXPECT_FALSE(draft.asset);
    EXPECT_FALSE(draft.thumbnail);
    for (const QString& text : {draft.title, draft.details, draft.tags, draft.linkTitle, draft.linkURL}) {
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_EQ(draft, VistrelDraft{});
    EXPECT_NE(draft, VistrelDraft{.identifier = QString()}); // an empty identifier is not a missing one
    EXPECT_NE(draft, VistrelDraft{.category = VistrelCategory::landscape});
}

TEST(VistrelDraft, ComparesAssetsByUrlAndChecksumOnly)
{
    const AnyAsset first(video());
    const AnyAsset second(video({1280, 720, 3, 5, 6}, "other source"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, AnyAsset(StillAsset(videoUrl, "abc123")));
    EXPECT_NE(first, AnyAsset(StillAsset(videoUrl, "abc124")));
    EXPECT_NE(first, AnyAsset(StillAsset(QUrl::fromLocalFile("/tmp/other.mov"), "abc123")));

    const VistrelDraft a{.title = "Waves", .asset = first};
    const VistrelDraft b{.title = "Waves", .asset = second};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, (VistrelDraft{.title = "Waves"}));
}

TEST(VistrelDraft, GivesBackTheConcreteAsset)
{
    const AnyAsset asset(video());
    const std::optional<VideoAsset> back = asset.asset<VideoAsset>();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, video());
    EXPECT_EQ(back->info().width, 1920);
    EXPECT_FALSE(asset.asset<StillAsset>());
    EXPECT_EQ(asset.url(), videoUrl);
    EXPECT_EQ(asset.checksum(), "abc123");
    EXPECT_NE(video(), video({1920, 1080, 10.5, 1000000, 800000}, "another source"));
}

TEST(VistrelDraft, ThumbnailsCompareBytesNotBuffers)
{
    const QByteArray small("small heic");
    const VistrelDraft::Thumbnail thumbnail{small, "large heic", 2.5};
    const VistrelDraft::Thumbnail copy{QByteArray(small.constData(), small.size()), "large heic", 2.5};
    EXPECT_NE(thumbnail.data.constData(), copy.data.constData());
    EXPECT_EQ(thumbnail, copy);
    EXPECT_FALSE(thumbnail.previewURL);
    VistrelDraft::Thumbnail withPreview = copy;
    withPreview.previewURL = QUrl::fromLocalFile("/tmp/preview.mov");
    EXPECT_NE(thumbnail, withPreview);
    EXPECT_NE(thumbnail, (VistrelDraft::Thumbnail{small, "large heic", 2.75}));
}

TEST(VideoInfo, ANotANumberDurationEqualsNothing)
{
    const VideoInfo info{1, 2, std::numeric_limits<double>::quiet_NaN(), 3, 4};
    EXPECT_FALSE(info == info);
    EXPECT_EQ((VideoInfo{1, 2, 3.5, 4, 5}), (VideoInfo{1, 2, 3.5, 4, 5}));
}

TEST(VideoInfo, CodesAllFiveFieldsStrictly)
{
    const VideoInfo info{3840, 2160, 12.25, 123456789012, 40000000};
    const QJsonObject json = info.toJson();
    EXPECT_EQ(json.keys(), (QStringList{"bitrate", "duration", "fileSize", "height", "width"}));
    EXPECT_EQ(VideoInfo::fromJson(json), info);

    struct Broken {
        const char* key;
        QJsonValue value; // undefined: the key is left out
        DecodingError::Kind kind;
    };
    for (const Broken& broken : {Broken{"width", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
                                 Broken{"duration", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
                                 Broken{"height", "2160", DecodingError::Kind::typeMismatch},
                                 Broken{"bitrate", QJsonValue::Null, DecodingError::Kind::valueNotFound},
                                 Broken{"fileSize", 1.5, DecodingError::Kind::dataCorrupted}}) {
        QJsonObject changed = json;
        if (broken.value.isUndefined()) {
            changed.remove(broken.key);
        } else {
            changed.insert(broken.key, broken.value);
        }
        try {
            VideoInfo::fromJson(changed);
            ADD_FAILURE() << "decoded without " << broken.key;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), broken.kind) << broken.key;
            EXPECT_EQ(error.codingPath(), broken.key);
        }
    }
}

TEST(LayoutMode, HasThreeCasesWithRawValuesAndTitles)
{
    struct Expected {
        LayoutMode mode;
        const char* raw;
        const char* title;
    };
    const Expected expected[] = {{LayoutMode::aspectFill, "aspectFill", "Fill Screen"},
                                 {LayoutMode::aspectFit, "aspectFit", "Fit to Screen"},
                                 {LayoutMode::stretch, "stretch", "Stretch to Fill Screen"}};
    ASSERT_EQ(allCases<LayoutMode>().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(allCases<LayoutMode>()[i], e.mode);
        EXPECT_EQ(toRaw(e.mode), e.raw);
        EXPECT_EQ(title(e.mode), e.title);
        EXPECT_EQ(fromRaw<LayoutMode>(e.raw), e.mode);
        // Coded as the bare string.
        const QByteArray coded = QJsonDocument::fromVariant(QVariantList{toJson(e.mode).toVariant()})
                                     .toJson(QJsonDocument::Compact);
        EXPECT_EQ(coded, QByteArray("[\"") + e.raw + "\"]");
        EXPECT_EQ(layoutModeFromJson(QJsonDocument::fromJson(coded).array().first()), e.mode);
    }
    EXPECT_EQ(QSet<LayoutMode>({LayoutMode::stretch, LayoutMode::stretch, LayoutMode::aspectFit}).size(), 2);
}

TEST(LayoutMode, RefusesAnyOtherText)
{
    for (const char* raw : {"AspectFill", "aspectfit", "STRETCH", "", " stretch", "fill"}) {
        EXPECT_FALSE(fromRaw<LayoutMode>(raw)) << raw;
        EXPECT_THROW(layoutModeFromJson(QJsonValue(raw)), DecodingError) << raw;
    }
    EXPECT_THROW(layoutModeFromJson(QJsonValue(1)), DecodingError);
    EXPECT_THROW(layoutModeFromJson(QJsonObject{{"rawValue", "stretch"}}), DecodingError);
}
