#include "ContentRating.h"
#include "DecodingError.h"
#include "RejectionReason.h"
#include "SubmissionStatus.h"
#include "VistrelCategory.h"
#include "VistrelInterest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

// Raw values match exactly: the case name, the title or another letter case gives nothing.
TEST(RawEnumeration, RawValuesMatchExactly)
{
    EXPECT_EQ(fromRaw<VistrelCategory>("movies-tv"), VistrelCategory::moviesTv);
    EXPECT_EQ(fromRaw<VistrelInterest>("sci-fi"), VistrelInterest::scifi);
    EXPECT_EQ(fromRaw<ContentRating>("mild"), ContentRating::mild);
    EXPECT_EQ(fromRaw<ContentRating>("explicit"), ContentRating::explicit_);
    EXPECT_EQ(fromRaw<RejectionReason>("fileQuality"), RejectionReason::fileQuality);
    EXPECT_EQ(fromRaw<SubmissionStatus>("cancelled"), SubmissionStatus::cancelled);
    for (const char* text : {"Movies-TV", "moviesTv", "Movies & TV", ""}) {
        EXPECT_FALSE(fromRaw<VistrelCategory>(text)) << text;
    }
    for (const char* text : {"scifi", "Sci-Fi"}) {
        EXPECT_FALSE(fromRaw<VistrelInterest>(text)) << text;
    }
    EXPECT_FALSE(fromRaw<ContentRating>("Mild"));
    EXPECT_FALSE(fromRaw<ContentRating>("")) << "the empty default is no rating";
    EXPECT_FALSE(fromRaw<RejectionReason>("FileQuality"));
    EXPECT_FALSE(fromRaw<SubmissionStatus>("")) << "a submission without a status has none";
}

TEST(RawEnumeration, EveryCaseReadsBackFromItsRawValue)
{
    const auto roundTrips = [](auto cases) {
        for (const auto value : cases) {
            EXPECT_EQ(fromRaw<std::decay_t<decltype(value)>>(toRaw(value)), value)
                << toRaw(value).toStdString();
        }
    };
    roundTrips(allCases<VistrelCategory>());
    roundTrips(allCases<VistrelInterest>());
    roundTrips(allCases<ContentRating>());
    roundTrips(allCases<RejectionReason>());
    roundTrips(allCases<SubmissionStatus>());
}

TEST(VistrelCategory, TwelveCasesInOrderWithTheirTexts)
{
    QStringList raws;
    QStringList titles;
    for (const VistrelCategory category : allCases<VistrelCategory>()) {
        raws.append(toRaw(category));
        titles.append(title(category));
    }
    EXPECT_EQ(raws, (QStringList{"abstract", "anime", "gaming", "fantasy", "movies-tv", "music", "sci-fi",
                                 "animals", "landscape", "sports", "technology", "other"}));
    EXPECT_EQ(titles, (QStringList{"Abstract", "Anime", "Gaming", "Fantasy", "Movies & TV", "Music", "Sci-Fi",
                                   "Animals", "Landscape", "Sports", "Technology", "Other"}));
    EXPECT_EQ(symbol(VistrelCategory::landscape), "mountain.2");
    EXPECT_EQ(details(VistrelCategory::other), "Miscellaneous and uncategorized vistrels");
}

TEST(VistrelInterest, EightCasesInOrderWithTheirTexts)
{
    QStringList titles;
    for (const VistrelInterest interest : allCases<VistrelInterest>()) {
        titles.append(title(interest));
    }
    EXPECT_EQ(titles, (QStringList{"Cute", "Anime", "Gaming", "Fantasy", "Sci-Fi", "Nature", "Abstract",
                                   "Technology"}));
    EXPECT_EQ(symbol(VistrelInterest::technology), "cpu.fill");
    EXPECT_EQ(subtitle(VistrelInterest::scifi), "Futuristic, cyberpunk, space, and sci-fi visuals");
}

TEST(ContentRating, TextsEndWithoutAFullStopAndReasonsWithOne)
{
    for (const ContentRating rating : allCases<ContentRating>()) {
        EXPECT_FALSE(explanation(rating).endsWith('.')) << toRaw(rating).toStdString();
    }
    EXPECT_EQ(title(ContentRating::none), "None");
    EXPECT_EQ(title(ContentRating::explicit_), "Explicit");
    for (const RejectionReason reason : allCases<RejectionReason>()) {
        EXPECT_TRUE(explanation(reason).endsWith('.')) << toRaw(reason).toStdString();
        EXPECT_TRUE(advice(reason).endsWith('.')) << toRaw(reason).toStdString();
    }
    EXPECT_EQ(title(RejectionReason::contentQuality), "Content Quality");
}

TEST(ContentRating, CodesAsItsRawStringAlone)
{
    EXPECT_EQ(toJson(ContentRating::mild), QJsonValue("mild"));
    EXPECT_EQ(contentRatingFromJson(QJsonValue("mild")), ContentRating::mild);
    const auto kindOf = [](const QJsonValue& value) {
        try {
            contentRatingFromJson(value);
        } catch (const DecodingError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "decoded";
        return DecodingError::Kind::valueNotFound;
    };
    EXPECT_EQ(kindOf(QJsonValue("Mild")), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(kindOf(QJsonValue("severe")), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(kindOf(QJsonValue(1)), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(kindOf(QJsonObject{{"rawValue", "mild"}}), DecodingError::Kind::typeMismatch);
}
