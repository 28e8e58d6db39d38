/*
 * Checks record classes against hand-written tables: tables() builds one ClassTable per record
 * class, holding a FieldRow per field that pairs the expected key and default with closures over
 * the real getter and setter. Schema<C>::field deduces the value type from the getter and uses it
 * to pick the sample, its stored form and a value of the wrong kind. The tests then walk the rows
 * through QVariant and CloudValue without knowing the concrete types. They rely on a model built
 * from a CloudRecord writing through to that record, because the closures create a short-lived
 * model and the tests afterwards inspect the record they passed in.
 */
#include "AssetRecord.h"
#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "CategoryRecord.h"
#include "CuratedListRecord.h"
#include "PeriodStatsRecord.h"
#include "ResolutionRecord.h"
#include "SearchIndexRecord.h"
#include "ShelfSectionRecord.h"
#include "SubmissionRecord.h"
#include "ThumbnailRecord.h"
#include "TrendingHistoryRecord.h"
#include "UserProfileRecord.h"
#include "VistrelRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Every record class against its schema: labels in declaration order, keys, defaults, and the
// read and write rules of each accessor.

namespace {

const CloudReference sampleReference{CloudRecordID{QStringLiteral("REF")}};

// Declared without a body, so a field whose type has no specialisation below breaks the build
// instead of being tested with a meaningless value. Each sample must differ from the defaults of
// the fields that use it: 42 is neither 0 nor 1, the two integer defaults in the tables. Otherwise
// a getter that ignored the stored value would still pass the round trip.
template <typename T> T sample();
template <> QString sample()
{
    return QStringLiteral("sample");
}
template <> qint64 sample()
{
    return 42;
}
template <> bool sample()
{
    // With true here, reading back isPublic would succeed even if the setter had stored nothing.
    return false;
} // the one Bool field defaults to true
template <> double sample()
{
    // 2.5 has an exact binary representation, so the round trip can be compared for plain
    // equality.
    return 2.5;
}
template <> QByteArray sample()
{
    return QByteArrayLiteral("bytes");
}
template <> QList<QString> sample()
{
    // Two different entries, so that a coding which dropped, repeated or swapped elements would
    // fail the comparison.
    return {QStringLiteral("a"), QStringLiteral("b")};
}
template <> CloudAsset sample()
{
    // No test here creates this file, so an asset has to be storable and comparable without one on
    // disk.
    return CloudAsset{QStringLiteral("/tmp/sample.heic")};
}
template <> CloudReference sample()
{
    return sampleReference;
}
template <> QList<CloudReference> sample()
{
    return {sampleReference, CloudReference{CloudRecordID{"REF2"}}};
}

// A stored value of another kind than T.
template <typename T> CloudValue wrongKind()
{
    // Text is the wrong kind for the other value types, so just QString needs a different one. A
    // list of strings also gets the single text "wrong", which checks that a lone string is not
    // taken for a one-element list.
    if constexpr (std::is_same_v<T, QString>) {
        return qint64(7);
    } else {
        return QStringLiteral("wrong");
    }
}

// Strips the optional from a getter's return type: std::optional<QString> gives QString, while
// qint64 stays qint64. Comparing a type with its unwrapped form is how box() and Schema::field
// tell optional fields from those with a default.
template <typename T> struct Unwrapped {
    using type = T;
};
template <typename T> struct Unwrapped<std::optional<T>> {
    using type = T;
};

// Turns a getter's result into the form the rows hold: a plain value is wrapped as it is, a filled
// optional is wrapped by its content, and an empty optional becomes an invalid QVariant. A filled
// optional therefore compares equal to the plain sample, and an empty one to none.
template <typename G> QVariant box(const G& value)
{
    // The choice has to be made at compile time, since the other branch dereferences the value and
    // would not compile for a type such as qint64.
    if constexpr (std::is_same_v<G, typename Unwrapped<G>::type>) {
        return QVariant::fromValue(value);
    } else {
        return value ? QVariant::fromValue(*value) : QVariant();
    }
}

// One field's expectations with its accessors hidden behind std::function, so rows of different
// value types fit in one list. Schema::field fills this by position, so reordering the members
// means reordering that initialiser too.
struct FieldRow {
    QString name;
    QString key;
    QVariant expectedDefault; // invalid: an optional field, which reads as nothing
    std::function<QVariant(const CloudRecord&)> read;
    // Takes the record as const because the write goes through a model built from it; the change
    // is expected to show in the caller's record.
    std::function<void(const CloudRecord&)> writeSample;
    std::function<void(const CloudRecord&)> writeNothing; // empty for fields with a default
    QVariant sample;
    // The raw value the setter should leave in the record, produced by RecordValueCoding rather
    // than by the accessor under test.
    CloudValue storedSample;
    CloudValue wrongKind;
};

// The test parameter for one record class. expectedRecordType is the literal typed in tables(),
// while recordType is what the class itself reports; they are kept apart so that a test can
// compare them.
struct ClassTable {
    std::string className;
    QString expectedRecordType;
    QString recordType;
    // Hands the model back as its CKModel base, which lets the tests ask for labels and fields
    // without naming the record class.
    std::function<std::unique_ptr<CKModel>(const CloudRecord&)> wrap;
    QList<FieldRow> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ClassTable. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ClassTable& table, std::ostream* out)
{
    *out << table.className;
}

// Rows for the record class C, whose accessors may be declared by a base M.
template <typename C> struct Schema {
    // M is deduced separately from C because the address of an inherited accessor has the base
    // class in its type, and deduction would fail if C were demanded there. Getter and setter must
    // be declared in the same class, as both determine M. S is independent of G, so a setter may
    // take its argument by value or by const reference.
    template <typename M, typename G, typename S>
    static FieldRow field(const QString& name, const QString& key, const QVariant& expectedDefault,
                          G (M::*get)() const, void (M::*set)(S))
    {
        using T = typename Unwrapped<G>::type;
        // The three empty braces stand for read, writeSample and writeNothing, which are assigned
        // below. The remaining values all come from T, the type without its optional, so an
        // optional text field and a plain one share the same sample.
        FieldRow row{name,
                     key,
                     expectedDefault,
                     {},
                     {},
                     {},
                     QVariant::fromValue(sample<T>()),
                     RecordValueCoding<T>::write(sample<T>()),
                     wrongKind<T>()};
        // The member pointer is captured by value, because the closure outlives this call. A fresh
        // model is built on each read, so the result has to come from the record and not from
        // state kept in a model used for writing.
        row.read = [get](const CloudRecord& record) { return box((C(record).*get)()); };
        row.writeSample = [set](const CloudRecord& record) {
            C model(record);
            (model.*set)(sample<T>());
        };
        // Compiled just for optional fields, since a setter taking a plain value would not accept
        // std::nullopt. For the others writeNothing stays an empty function, which the write test
        // checks before calling it.
        if constexpr (!std::is_same_v<G, T>) {
            row.writeNothing = [set](const CloudRecord& record) {
                C model(record);
                (model.*set)(std::nullopt);
            };
        }
        return row;
    }

    // Shorthand for a field whose accessor name is also its key. The longer form is needed when
    // they differ, as for isPublic, which is stored under "public".
    template <typename M, typename G, typename S>
    static FieldRow field(const QString& key, const QVariant& expectedDefault, G (M::*get)() const,
                          void (M::*set)(S))
    {
        return field(key, key, expectedDefault, get, set);
    }

    // Takes the expected type as a literal but asks C for the actual one, so renaming a record
    // type in the class alone makes the schema test fail.
    static ClassTable table(std::string className, const QString& expectedRecordType, QList<FieldRow> rows)
    {
        return {std::move(className), expectedRecordType, C::recordType(),
                [](const CloudRecord& record) { return std::make_unique<C>(record); }, std::move(rows)};
    }
};

// An invalid QVariant, matching what box() gives for an empty optional. It differs from emptyText,
// which is a valid variant holding an empty string, so a row also fixes whether its field is
// optional.
const QVariant none;
// These defaults are built with fromValue from the getter's own value type, so that the variants
// compared in the tests hold the same type on both sides.
const QVariant emptyText = QVariant::fromValue(QString());
const QVariant zero = QVariant::fromValue(qint64(0));
const QVariant zeroReal = QVariant::fromValue(0.0);
const QVariant emptyStrings = QVariant::fromValue(QList<QString>());
const QVariant emptyReferences = QVariant::fromValue(QList<CloudReference>());

// Row order is part of the expectation: it must follow the order in which the class lists its
// fields, because the schema test compares whole lists. Adding a field to a record class means
// adding its row at the same position here.
QList<ClassTable> tables()
{
    using V = Schema<VistrelRecord>;
    using S = Schema<SubmissionRecord>;
    using P = Schema<UserProfileRecord>;
    using R = VistrelRecord;
    using Sub = SubmissionRecord;
    using U = UserProfileRecord;
    // The default column has to agree with the getter's type. A field returning an optional takes
    // none, and one returning a plain value takes the value it reads when its key is absent. That
    // is usually empty or zero, but version starts at 1 in both VistrelRecord and
    // SubmissionRecord, and isPublic starts as true.
    return {
        V::table(
            "VistrelRecord", "Vistrel",
            {
                V::field("appVersion", emptyText, &R::appVersion, &R::setAppVersion),
                V::field("version", QVariant::fromValue(qint64(1)), &R::version, &R::setVersion),
                V::field("asset", none, &R::asset, &R::setAsset),
                V::field("author", none, &R::author, &R::setAuthor),
                V::field("bitrate", zero, &R::bitrate, &R::setBitrate),
                V::field("categoryIdentifier", none, &R::categoryIdentifier, &R::setCategoryIdentifier),
                V::field("checksum", emptyText, &R::checksum, &R::setChecksum),
                V::field("contentRating", emptyText, &R::contentRating, &R::setContentRating),
                V::field("details", emptyText, &R::details, &R::setDetails),
                V::field("duration", zeroReal, &R::duration, &R::setDuration),
                V::field("fileSize", zero, &R::fileSize, &R::setFileSize),
                V::field("height", zero, &R::height, &R::setHeight),
                V::field("sourceChecksum", emptyText, &R::sourceChecksum, &R::setSourceChecksum),
                V::field("tags", emptyStrings, &R::tags, &R::setTags),
                V::field("thumbnail", none, &R::thumbnail, &R::setThumbnail),
                V::field("largeThumbnail", none, &R::largeThumbnail, &R::setLargeThumbnail),
                V::field("preview", none, &R::preview, &R::setPreview),
                V::field("largePreview", none, &R::largePreview, &R::setLargePreview),
                V::field("title", none, &R::title, &R::setTitle),
                V::field("type", emptyText, &R::type, &R::setType),
                V::field("width", zero, &R::width, &R::setWidth),
                V::field("thumbnailTimestamp", zeroReal, &R::thumbnailTimestamp, &R::setThumbnailTimestamp),
                V::field("submission", none, &R::submission, &R::setSubmission),
                V::field("colors", emptyStrings, &R::colors, &R::setColors),
                V::field("keywords", emptyStrings, &R::keywords, &R::setKeywords),
                V::field("linkURL", none, &R::linkURL, &R::setLinkURL),
                V::field("linkTitle", none, &R::linkTitle, &R::setLinkTitle),
                V::field("popularityScore", zero, &R::popularityScore, &R::setPopularityScore),
                V::field("resolutionTier", none, &R::resolutionTier, &R::setResolutionTier),
                V::field("aspectRatio", none, &R::aspectRatio, &R::setAspectRatio),
                V::field("motionLevel", none, &R::motionLevel, &R::setMotionLevel),
                V::field("qualityScore", none, &R::qualityScore, &R::setQualityScore),
            }),
        Schema<AssetRecord>::table("AssetRecord", "Asset",
                                   {Schema<AssetRecord>::field("resource", none, &AssetRecord::resource,
                                                               &AssetRecord::setResource)}),
        Schema<ResolutionRecord>::table(
            "ResolutionRecord", "Resolution",
            {
                Schema<ResolutionRecord>::field("name", emptyText, &ResolutionRecord::name,
                                                &ResolutionRecord::setName),
                Schema<ResolutionRecord>::field("symbol", emptyText, &ResolutionRecord::symbol,
                                                &ResolutionRecord::setSymbol),
                Schema<ResolutionRecord>::field("identifier", emptyText, &ResolutionRecord::identifier,
                                                &ResolutionRecord::setIdentifier),
                Schema<ResolutionRecord>::field("minWidth", zero, &ResolutionRecord::minWidth,
                                                &ResolutionRecord::setMinWidth),
                Schema<ResolutionRecord>::field("minHeight", zero, &ResolutionRecord::minHeight,
                                                &ResolutionRecord::setMinHeight),
                Schema<ResolutionRecord>::field("displayOrder", zero, &ResolutionRecord::displayOrder,
                                                &ResolutionRecord::setDisplayOrder),
            }),
        Schema<CatalogRecord>::table(
            "CatalogRecord", "Catalog",
            {
                Schema<CatalogRecord>::field("pages", emptyReferences, &CatalogRecord::pages,
                                             &CatalogRecord::setPages),
                Schema<CatalogRecord>::field("identifier", emptyText, &CatalogRecord::identifier,
                                             &CatalogRecord::setIdentifier),
            }),
        Schema<CatalogPageRecord>::table(
            "CatalogPageRecord", "CatalogPage",
            {
                Schema<CatalogPageRecord>::field("identifier", emptyText, &CatalogPageRecord::identifier,
                                                 &CatalogPageRecord::setIdentifier),
                Schema<CatalogPageRecord>::field("sections", emptyReferences, &CatalogPageRecord::sections,
                                                 &CatalogPageRecord::setSections),
                Schema<CatalogPageRecord>::field("title", emptyText, &CatalogPageRecord::title,
                                                 &CatalogPageRecord::setTitle),
                Schema<CatalogPageRecord>::field("symbol", emptyText, &CatalogPageRecord::symbol,
                                                 &CatalogPageRecord::setSymbol),
                Schema<CatalogPageRecord>::field("localizedTitleKey", emptyText,
                                                 &CatalogPageRecord::localizedTitleKey,
                                                 &CatalogPageRecord::setLocalizedTitleKey),
                Schema<CatalogPageRecord>::field("matchingInterests", emptyStrings,
                                                 &CatalogPageRecord::matchingInterests,
                                                 &CatalogPageRecord::setMatchingInterests),
            }),
        Schema<ShelfSectionRecord>::table(
            "ShelfSectionRecord", "ShelfSection",
            {
                Schema<ShelfSectionRecord>::field("identifier", emptyText, &ShelfSectionRecord::identifier,
                                                  &ShelfSectionRecord::setIdentifier),
                Schema<ShelfSectionRecord>::field("title", emptyText, &ShelfSectionRecord::title,
                                                  &ShelfSectionRecord::setTitle),
                Schema<ShelfSectionRecord>::field("style", emptyText, &ShelfSectionRecord::style,
                                                  &ShelfSectionRecord::setStyle),
                Schema<ShelfSectionRecord>::field("detailRoute", none, &ShelfSectionRecord::detailRoute,
                                                  &ShelfSectionRecord::setDetailRoute),
                Schema<ShelfSectionRecord>::field("detailTitle", none, &ShelfSectionRecord::detailTitle,
                                                  &ShelfSectionRecord::setDetailTitle),
                Schema<ShelfSectionRecord>::field("items", none, &ShelfSectionRecord::items,
                                                  &ShelfSectionRecord::setItems),
                Schema<ShelfSectionRecord>::field("vistrels", emptyReferences, &ShelfSectionRecord::vistrels,
                                                  &ShelfSectionRecord::setVistrels),
            }),
        Schema<CategoryRecord>::table(
            "CategoryRecord", "Category",
            {
                Schema<CategoryRecord>::field("name", emptyText, &CategoryRecord::name,
                                              &CategoryRecord::setName),
                Schema<CategoryRecord>::field("symbol", emptyText, &CategoryRecord::symbol,
                                              &CategoryRecord::setSymbol),
                Schema<CategoryRecord>::field("identifier", emptyText, &CategoryRecord::identifier,
                                              &CategoryRecord::setIdentifier),
            }),
        Schema<CuratedListRecord>::table(
            "CuratedListRecord", "CuratedList",
            {
                Schema<CuratedListRecord>::field("identifier", emptyText, &CuratedListRecord::identifier,
                                                 &CuratedListRecord::setIdentifier),
                Schema<CuratedListRecord>::field("title", emptyText, &CuratedListRecord::title,
                                                 &CuratedListRecord::setTitle),
                Schema<CuratedListRecord>::field("vistrels", emptyReferences, &CuratedListRecord::vistrels,
                                                 &CuratedListRecord::setVistrels),
            }),
        Schema<SearchIndexRecord>::table(
            "SearchIndexRecord", "SearchIndex",
            {
                Schema<SearchIndexRecord>::field("keyword", emptyText, &SearchIndexRecord::keyword,
                                                 &SearchIndexRecord::setKeyword),
                Schema<SearchIndexRecord>::field("tokens", emptyStrings, &SearchIndexRecord::tokens,
                                                 &SearchIndexRecord::setTokens),
                Schema<SearchIndexRecord>::field("count", zero, &SearchIndexRecord::count,
                                                 &SearchIndexRecord::setCount),
            }),
        Schema<PeriodStatsRecord>::table(
            "PeriodStatsRecord", "PeriodStats",
            {Schema<PeriodStatsRecord>::field("data", none, &PeriodStatsRecord::data,
                                              &PeriodStatsRecord::setData),
             Schema<PeriodStatsRecord>::field("dataFile", none, &PeriodStatsRecord::dataFile,
                                              &PeriodStatsRecord::setDataFile)}),
        S::table(
            "SubmissionRecord", "Submission",
            {
                S::field("author", none, &Sub::author, &Sub::setAuthor),
                S::field("title", emptyText, &Sub::title, &Sub::setTitle),
                S::field("appVersion", emptyText, &Sub::appVersion, &Sub::setAppVersion),
                S::field("version", QVariant::fromValue(qint64(1)), &Sub::version, &Sub::setVersion),
                S::field("asset", none, &Sub::asset, &Sub::setAsset),
                S::field("vistrel", none, &Sub::vistrel, &Sub::setVistrel),
                S::field("categoryIdentifier", none, &Sub::categoryIdentifier, &Sub::setCategoryIdentifier),
                S::field("bitrate", zero, &Sub::bitrate, &Sub::setBitrate),
                S::field("checksum", emptyText, &Sub::checksum, &Sub::setChecksum),
                S::field("contentRating", emptyText, &Sub::contentRating, &Sub::setContentRating),
                S::field("details", emptyText, &Sub::details, &Sub::setDetails),
                S::field("duration", zeroReal, &Sub::duration, &Sub::setDuration),
                S::field("fileSize", zero, &Sub::fileSize, &Sub::setFileSize),
                S::field("sourceChecksum", emptyText, &Sub::sourceChecksum, &Sub::setSourceChecksum),
                S::field("status", emptyText, &Sub::status, &Sub::setStatus),
                S::field("tags", emptyStrings, &Sub::tags, &Sub::setTags),
                S::field("thumbnail", none, &Sub::thumbnail, &Sub::setThumbnail),
                S::field("largeThumbnail", none, &Sub::largeThumbnail, &Sub::setLargeThumbnail),
                S::field("preview", none, &Sub::preview, &Sub::setPreview),
                S::field("largePreview", none, &Sub::largePreview, &Sub::setLargePreview),
                S::field("type", emptyText, &Sub::type, &Sub::setType),
                S::field("width", zero, &Sub::width, &Sub::setWidth),
                S::field("height", zero, &Sub::height, &Sub::setHeight),
                S::field("thumbnailTimestamp", zeroReal, &Sub::thumbnailTimestamp,
                         &Sub::setThumbnailTimestamp),
                S::field("rejectionReason", none, &Sub::rejectionReason, &Sub::setRejectionReason),
                S::field("linkURL", none, &Sub::linkURL, &Sub::setLinkURL),
                S::field("linkTitle", none, &Sub::linkTitle, &Sub::setLinkTitle),
            }),
        P::table("UserProfileRecord", "UserProfile",
                 {
                     P::field("user", none, &U::user, &U::setUser),
                     P::field("library", emptyReferences, &U::library, &U::setLibrary),
                     P::field("favorites", emptyReferences, &U::favorites, &U::setFavorites),
                     P::field("displayName", none, &U::displayName, &U::setDisplayName),
                     P::field("avatarSmall", none, &U::avatarSmall, &U::setAvatarSmall),
                     P::field("avatarLarge", none, &U::avatarLarge, &U::setAvatarLarge),
                     P::field("isPublic", "public", QVariant::fromValue(true), &U::isPublic, &U::setIsPublic),
                     P::field("submissionCount", zero, &U::submissionCount, &U::setSubmissionCount),
                     P::field("bio", none, &U::bio, &U::setBio),
                     P::field("website", none, &U::website, &U::setWebsite),
                     P::field("interests", emptyStrings, &U::interests, &U::setInterests),
                 }),
        Schema<ThumbnailRecord>::table("ThumbnailRecord", "Thumbnail",
                                       {Schema<ThumbnailRecord>::field("image", none, &ThumbnailRecord::image,
                                                                       &ThumbnailRecord::setImage)}),
        Schema<TrendingHistoryRecord>::table(
            "TrendingHistoryRecord", "TrendingHistory",
            {Schema<TrendingHistoryRecord>::field("vistrels", emptyReferences,
                                                  &TrendingHistoryRecord::vistrels,
                                                  &TrendingHistoryRecord::setVistrels)}),
    };
}

} // namespace

// Runs each test below once per ClassTable; the 14 tables and four tests give 56 cases.
class RecordSchema : public ::testing::TestWithParam<ClassTable> {};

// Compares complete lists, so a field that is missing, extra or out of place on either side fails,
// not just one with a misspelt key.
TEST_P(RecordSchema, ListsItsFieldsInDeclarationOrderWithTheirKeys)
{
    const ClassTable& table = GetParam();
    EXPECT_EQ(table.recordType, table.expectedRecordType);
    // An empty record is enough, because labels and keys come from the class and not from stored
    // values.
    const std::unique_ptr<CKModel> model = table.wrap(CloudRecord(table.recordType));
    QStringList labels;
    QStringList keys;
    for (const FieldRow& row : table.rows) {
        // Labels carry a leading underscore and follow the accessor name, not the key: isPublic is
        // expected as "_isPublic" in labels and as "public" in keys.
        labels.append(QLatin1Char('_') + row.name);
        keys.append(row.key);
    }
    EXPECT_EQ(model->propertyLabels(), labels);
    QStringList declaredKeys;
    for (const RecordField* field : model->fields()) {
        declaredKeys.append(field->key);
    }
    EXPECT_EQ(declaredKeys, keys);
}

// One record serves the whole loop, so the key check after it covers the getters together: if one
// of them stored its default while reading, a key would remain.
TEST_P(RecordSchema, AnEmptyRecordReadsEveryDefault)
{
    const ClassTable& table = GetParam();
    const CloudRecord record(table.recordType);
    for (const FieldRow& row : table.rows) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the streamed name
        // tells which row failed.
        EXPECT_EQ(row.read(record), row.expectedDefault) << row.name.toStdString();
    }
    EXPECT_TRUE(record.allKeys().isEmpty()) << "reading writes nothing";
}

TEST_P(RecordSchema, EachAccessorWritesAndReadsItsOwnKey)
{
    const ClassTable& table = GetParam();
    for (const FieldRow& row : table.rows) {
        // A new record per row keeps earlier writes out, so the key list can be required to hold
        // exactly this row's key. A setter that wrote to a neighbour's key, or to a second one as
        // well, fails here.
        const CloudRecord record(table.recordType);
        row.writeSample(record);
        EXPECT_EQ(record.allKeys(), QStringList{row.key}) << row.name.toStdString();
        // Looks at the raw value past the getter. A getter and setter that agreed on some other
        // representation would pass the round trip below but not this check.
        EXPECT_TRUE(record.value(row.key) == row.storedSample) << row.name.toStdString();
        EXPECT_EQ(row.read(record), row.sample) << row.name.toStdString();
        // An empty std::function tests as false, so fields with a default skip this part.
        if (row.writeNothing) {
            // Runs on the record that already holds the sample, so it shows that setting nothing
            // removes an existing key. An empty key list is required afterwards, which a stored
            // null placeholder would not satisfy.
            row.writeNothing(record);
            EXPECT_TRUE(record.allKeys().isEmpty()) << row.name.toStdString();
            EXPECT_FALSE(row.read(record).isValid()) << row.name.toStdString();
        }
    }
}

// A mismatched value must neither be converted nor reach the caller: the text "wrong" under
// duration reads as 0.0 and under version as 1, while the number 7 under an optional title reads
// as nothing.
TEST_P(RecordSchema, AValueOfAnotherKindReadsAsTheDefault)
{
    const ClassTable& table = GetParam();
    for (const FieldRow& row : table.rows) {
        CloudRecord record(table.recordType);
        // Stores through the record itself, because the typed setters could not produce a value of
        // the wrong kind.
        record.setValue(row.key, row.wrongKind);
        EXPECT_EQ(row.read(record), row.expectedDefault) << row.name.toStdString();
    }
}

// The last argument names each case after its class, giving names such as
// AllClasses/RecordSchema.AnEmptyRecordReadsEveryDefault/AssetRecord instead of a numeric suffix.
// GoogleTest requires these suffixes to be unique and made of letters, digits and underscores, so
// className in tables() has to meet that too.
INSTANTIATE_TEST_SUITE_P(AllClasses, RecordSchema, ::testing::ValuesIn(tables()),
                         [](const ::testing::TestParamInfo<ClassTable>& info) {
                             return info.param.className;
                         });
