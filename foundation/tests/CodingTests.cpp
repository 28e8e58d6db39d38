#include "CodableDictionary.h"
#include "CodableIgnored.h"
#include "DictionaryDecoder.h"
#include "DictionaryEncoder.h"
#include "PropertyList.h"

#include <QJsonDocument>
#include <QUrl>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Part {
    QString title;
    QByteArray payload;

    bool operator==(const Part&) const = default;

    QJsonObject toJson() const
    {
        QJsonObject object;
        encodeField(object, QStringLiteral("title"), title);
        encodeField(object, QStringLiteral("payload"), payload);
        return object;
    }
    static Part fromJson(const QJsonObject& object, const QString& codingPath)
    {
        return {decodeField<QString>(object, QStringLiteral("title"), codingPath),
                decodeField<QByteArray>(object, QStringLiteral("payload"), codingPath)};
    }
};

struct Sample {
    QString name;
    qint64 count = 0;
    double ratio = 0;
    bool enabled = false;
    QDateTime created;
    std::optional<QString> note;
    QList<Part> parts;
    CodableDictionary extras;
    CodableIgnored<QString> cache;

    bool operator==(const Sample&) const = default;

    QJsonObject toJson() const
    {
        QJsonObject object;
        encodeField(object, QStringLiteral("name"), name);
        encodeField(object, QStringLiteral("count"), count);
        encodeField(object, QStringLiteral("ratio"), ratio);
        encodeField(object, QStringLiteral("enabled"), enabled);
        encodeField(object, QStringLiteral("created"), created);
        encodeField(object, QStringLiteral("note"), note);
        encodeField(object, QStringLiteral("parts"), parts);
        encodeField(object, QStringLiteral("extras"), extras);
        encodeField(object, QStringLiteral("cache"), cache);
        return object;
    }
    static Sample fromJson(const QJsonObject& object)
    {
        return {decodeField<QString>(object, QStringLiteral("name")),
                decodeField<qint64>(object, QStringLiteral("count")),
                decodeField<double>(object, QStringLiteral("ratio")),
                decodeField<bool>(object, QStringLiteral("enabled")),
                decodeField<QDateTime>(object, QStringLiteral("created")),
                decodeField<std::optional<QString>>(object, QStringLiteral("note")),
                decodeField<QList<Part>>(object, QStringLiteral("parts")),
                decodeField<CodableDictionary>(object, QStringLiteral("extras")),
                decodeField<CodableIgnored<QString>>(object, QStringLiteral("cache"))};
    }
};

Sample sample()
{
    return {QStringLiteral("Dunes"),
            42,
            0.5,
            true,
            QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 250), Qt::UTC),
            QStringLiteral("calm"),
            {{QStringLiteral("intro"), QByteArray("\x00\xff", 2)}, {QStringLiteral("loop"), QByteArray()}},
            CodableDictionary({{QStringLiteral("depth"), 3}}),
            {QStringLiteral("never stored")}};
}

// The byte string inside a coded CodableDictionary, parsed back into JSON.
QJsonObject markedJson(const CodableDictionary& dictionary)
{
    const QByteArray text = QByteArray::fromBase64(dictionary.toJson().toString().toLatin1());
    return QJsonDocument::fromJson(text).object();
}

CodableDictionary fromText(const QByteArray& text)
{
    return CodableDictionary::fromJson(QString::fromLatin1(text.toBase64()));
}

} // namespace

TEST(DictionaryCoding, RoundTripsNestedValuesDatesDataAndOptionals)
{
    const QVariantMap map = DictionaryEncoder().encode(sample());

    EXPECT_EQ(map.value("created"), QVariant(86400.25)); // seconds since 2001-01-01 UTC
    EXPECT_EQ(map.value("count").typeId(), QMetaType::LongLong);
    const QVariantList parts = map.value("parts").toList();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toMap().value("payload"), QVariant(QStringLiteral("AP8="))); // Base64, not a marker
    EXPECT_FALSE(map.contains("cache"));

    Sample expected = sample();
    expected.cache = {};
    EXPECT_EQ(DictionaryDecoder().decode<Sample>(map), expected);

    // The map is a property list as it stands.
    const QVariant stored = PropertyList::fromData(PropertyList::toData(map, PropertyList::Format::binary));
    EXPECT_EQ(DictionaryDecoder().decode<Sample>(stored.toMap()), expected);

    Sample withoutNote = sample();
    withoutNote.note.reset();
    const QVariantMap sparse = DictionaryEncoder().encode(withoutNote);
    EXPECT_FALSE(sparse.contains("note"));
    QVariantMap nullNote = sparse;
    nullNote.insert("note", QVariant::fromValue(nullptr));
    EXPECT_EQ(DictionaryDecoder().decode<Sample>(sparse).note, std::nullopt);
    EXPECT_EQ(DictionaryDecoder().decode<Sample>(nullNote).note, std::nullopt);
}

TEST(DictionaryCoding, RefusesNumbersThatAreNotFinite)
{
    for (const double number :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(number);
        Sample value = sample();
        value.ratio = number;
        EXPECT_THROW(DictionaryEncoder().encode(value), EncodingError);

        QVariantMap map = DictionaryEncoder().encode(sample());
        map.insert("ratio", number);
        EXPECT_THROW(DictionaryDecoder().decode<Sample>(map), EncodingError);
    }
}

TEST(DictionaryCoding, RefusesMapValuesThatJsonCannotHold)
{
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"date", QDateTime::currentDateTimeUtc()},
        {"url", QUrl(QStringLiteral("https://example.com"))},
        {"bytes", QByteArray("raw")},
        {"nested date", QVariantMap{{"at", QDateTime::currentDateTimeUtc()}}},
        {"invalid", QVariant()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        QVariantMap map = DictionaryEncoder().encode(sample());
        map.insert("name", value);
        EXPECT_THROW(DictionaryDecoder().decode<Sample>(map), EncodingError);
    }
}

TEST(DictionaryCoding, DecodingErrorsNameTheKindAndPath)
{
    struct Case {
        const char* name;
        std::function<void(QVariantMap&)> change;
        DecodingError::Kind kind;
        QString codingPath;
    };
    const std::vector<Case> cases = {
        {"string expected", [](QVariantMap& map) { map.insert("name", 5); },
         DecodingError::Kind::typeMismatch, "name"},
        {"bool expected", [](QVariantMap& map) { map.insert("enabled", "yes"); },
         DecodingError::Kind::typeMismatch, "enabled"},
        {"required key missing", [](QVariantMap& map) { map.remove("count"); },
         DecodingError::Kind::keyNotFound, "count"},
        {"null for a required value",
         [](QVariantMap& map) { map.insert("name", QVariant::fromValue(nullptr)); },
         DecodingError::Kind::valueNotFound, "name"},
        {"fraction for an integer", [](QVariantMap& map) { map.insert("count", 3.5); },
         DecodingError::Kind::dataCorrupted, "count"},
        {"date as text", [](QVariantMap& map) { map.insert("created", "2001-01-01"); },
         DecodingError::Kind::typeMismatch, "created"},
        {"nested field",
         [](QVariantMap& map) {
             QVariantList parts = map.value("parts").toList();
             QVariantMap second = parts[1].toMap();
             second.insert("title", QVariantList{});
             parts[1] = second;
             map.insert("parts", parts);
         },
         DecodingError::Kind::typeMismatch, "parts[1].title"},
        {"bad Base64",
         [](QVariantMap& map) {
             map.insert("parts", QVariantList{QVariantMap{{"title", "t"}, {"payload", "A*=="}}});
         },
         DecodingError::Kind::dataCorrupted, "parts[0].payload"},
        {"Base64 without padding",
         [](QVariantMap& map) {
             map.insert("parts", QVariantList{QVariantMap{{"title", "t"}, {"payload", "AP8"}}});
         },
         DecodingError::Kind::dataCorrupted, "parts[0].payload"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QVariantMap map = DictionaryEncoder().encode(sample());
        testCase.change(map);
        try {
            DictionaryDecoder().decode<Sample>(map);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), testCase.kind);
            EXPECT_EQ(error.codingPath(), testCase.codingPath);
        }
    }
}

TEST(DictionaryCoding, EncoderRefusesValuesThatAreNotObjects)
{
    EXPECT_THROW(DictionaryEncoder().encode(QList<qint64>{1, 2}), EncodingError);
    EXPECT_THROW(DictionaryEncoder().encode(QStringLiteral("bare")), EncodingError);
}

TEST(CodableDictionary, MarksByteStringsAtEveryDepth)
{
    const CodableDictionary dictionary{
        {"number", 7},
        {"list", QVariantList{QByteArray("ab"), QStringLiteral("text")}},
        {"nested", QVariantMap{{"blob", QByteArray("\x01\x02\x03", 3)}}},
    };
    const QJsonObject marked = markedJson(dictionary);
    EXPECT_EQ(marked.value("number"), QJsonValue(7));
    EXPECT_EQ(marked.value("list"),
              QJsonValue(QJsonArray{QJsonObject{{"type", "data"}, {"base64", "YWI="}}, QJsonValue("text")}));
    EXPECT_EQ(marked.value("nested"),
              QJsonValue(QJsonObject{{"blob", QJsonObject{{"type", "data"}, {"base64", "AQID"}}}}));

    EXPECT_EQ(CodableDictionary::fromJson(dictionary.toJson()), dictionary);
}

TEST(CodableDictionary, DecodesMarkerObjects)
{
    struct Case {
        const char* name;
        QByteArray text;
        QVariantMap expected;
    };
    const std::vector<Case> cases = {
        {"a caller's marker-shaped dictionary becomes bytes",
         R"({"m":{"type":"data","base64":"YWI=","x":1}})",
         {{"m", QByteArray("ab")}}},
        {"a marker with broken Base64 stays a dictionary",
         R"({"m":{"type":"data","base64":"Y*I="}})",
         {{"m", QVariantMap{{"type", "data"}, {"base64", "Y*I="}}}}},
        {"a marker whose type is not data stays a dictionary",
         R"({"m":{"type":"text","base64":"YWI="}})",
         {{"m", QVariantMap{{"type", "text"}, {"base64", "YWI="}}}}},
        {"empty", "{}", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(fromText(testCase.text).dict, testCase.expected);
    }
    EXPECT_EQ(markedJson(CodableDictionary()), QJsonObject());
    EXPECT_EQ(QByteArray::fromBase64(CodableDictionary().toJson().toString().toLatin1()), "{}");
}

TEST(CodableDictionary, RefusesTextThatIsNotAnObject)
{
    for (const QByteArray& text : {QByteArray("[1,2]"), QByteArray("\"text\""), QByteArray("3")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            fromText(text);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_TRUE(error.description().contains("Expected top-level JSON object"))
                << error.description().toStdString();
        }
    }
    EXPECT_THROW(fromText("{broken"), DecodingError);
}

TEST(CodableDictionary, RefusesValuesJsonCannotHold)
{
    EXPECT_THROW(CodableDictionary({{"at", QDateTime::currentDateTimeUtc()}}).toJson(), EncodingError);
    EXPECT_THROW(CodableDictionary({{"x", QVariantList{std::nan("")}}}).toJson(), EncodingError);
}

TEST(CodableDictionaryDeathTest, DuplicateLiteralKeysStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CodableDictionary({{"k", 1}, {"k", 2}}), "Duplicate values for key: 'k'");
}

namespace {

struct Counter {
    QProperty<int> count;
    int plain = 0;

    QJsonObject toJson() const
    {
        QJsonObject object;
        encodeField(object, QStringLiteral("count"), count);
        encodeField(object, QStringLiteral("plain"), plain);
        return object;
    }
    static Counter fromJson(const QJsonObject& object)
    {
        return {decodeField<QProperty<int>>(object, QStringLiteral("count")),
                decodeField<int>(object, QStringLiteral("plain"))};
    }
};

} // namespace

TEST(PublishedCoding, IsTheBareValue)
{
    Counter counter;
    counter.count = 5;
    counter.plain = 5;
    EXPECT_EQ(JsonCoding<QProperty<int>>::encode(counter.count), QJsonValue(5));
    const QJsonObject object = counter.toJson();
    EXPECT_EQ(object.value("count"), object.value("plain"));

    // Observers attached before the change do not hide it.
    int notified = 0;
    const auto observer = counter.count.onValueChanged([&] { ++notified; });
    counter.count = 9;
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(counter.toJson().value("count"), QJsonValue(9));

    const Counter decoded = Counter::fromJson(counter.toJson());
    EXPECT_EQ(decoded.count.value(), 9);
}

TEST(PublishedCoding, WrongTypeFailsWithTheValueTypesMismatch)
{
    try {
        Counter::fromJson(QJsonObject{{"count", "five"}, {"plain", 1}});
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.codingPath(), "count");
        EXPECT_TRUE(error.description().contains("Expected to decode Int but found a string instead."));
    }
}

TEST(CodableIgnored, IsNeverWrittenAndAlwaysReadsAsNone)
{
    const QJsonObject written = sample().toJson();
    EXPECT_FALSE(written.contains("cache"));
    EXPECT_EQ(JsonCoding<CodableIgnored<QString>>::encode({QStringLiteral("x")}),
              QJsonValue(QJsonValue::Undefined));

    for (const QJsonValue& stored : {QJsonValue(QJsonValue::Undefined), QJsonValue("right type"),
                                     QJsonValue(12), QJsonValue(QJsonArray{1})}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{stored}).toJson().toStdString());
        QJsonObject object = written;
        if (!stored.isUndefined()) {
            object.insert("cache", stored);
        }
        EXPECT_EQ(Sample::fromJson(object).cache.wrappedValue, std::nullopt);
    }
}
