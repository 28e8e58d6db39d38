/*
 * Checks the labels, raw strings and JSON forms of the shared player value types, mostly through
 * tables of cases. The json() helper turns a literal into a value for the decoders, and compact()
 * turns encoded values back into text for comparison. Decoders report bad input by throwing
 * DecodingError, whereas the raw-string and UUID parsers return an empty optional. A playlist is
 * more forgiving than its items: it drops an entry that the item decoder would reject and reports
 * it in a list.
 */
#include "DisplayMode.h"
#include "SharedJson.h"
#include "PlaybackMode.h"
#include "PlaybackState.h"
#include "PlaybackStates.h"
#include "Playlist.h"
#include "ScalingMode.h"
#include "VistrelType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// Wrapping the text in a one-element array lets bare strings and numbers through, as a JSON
// document is built around an array or object. Text that does not parse gives an empty array, and
// so an Undefined value.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// The reverse of json(): the value is written inside an array and the outer brackets are cut off,
// so [2] becomes 2. QJsonObject keeps its keys sorted, which makes the text stable enough to
// compare.
QString compact(const QJsonValue& value)
{
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

TEST(PlaybackModeTest, LabelsFollowTheTableWithExactMatching)
{
    // A QString rather than a plain literal, so that the + in the table joins strings.
    const QString x = QStringLiteral("\u00D7");
    // Special wording applies to exact values only. 90 seconds divides down to 1 whole minute but
    // keeps the plural, and 7200 stays in minutes because only 3600 reads as an hour. Below a
    // minute the two labels part: 45 gives a title of 0 minutes but a short label of 45s.
    const struct {
        PlaybackMode mode;
        QString title;
        std::optional<QString> shortLabel;
        QString symbol;
    } cases[] = {
        {PlaybackMode::loops(1), "Once", std::nullopt, "arrow.trianglehead.clockwise"},
        {PlaybackMode::loops(2), "Twice", "2" + x, "repeat.1.circle"},
        {PlaybackMode::loops(5), "5" + x, "5" + x, "repeat"},
        {PlaybackMode::loops(-3), "-3" + x, "-3" + x, "repeat"},
        {PlaybackMode::duration(30), "30 seconds", "30s", "30.arrow.trianglehead.clockwise"},
        {PlaybackMode::duration(60), "1 minute", "1m", "60.arrow.trianglehead.clockwise"},
        {PlaybackMode::duration(300), "5 minutes", "5m", "timer"},
        {PlaybackMode::duration(900), "15 minutes", "15m", "timer"},
        {PlaybackMode::duration(1800), "30 minutes", "30m", "timer"},
        {PlaybackMode::duration(3600), "1 hour", "1h", "timer"},
        {PlaybackMode::duration(90), "1 minutes", "1m", "timer"},
        {PlaybackMode::duration(45), "0 minutes", "45s", "timer"},
        {PlaybackMode::duration(30.5), "0 minutes", "30s", "timer"},
        {PlaybackMode::duration(7200), "120 minutes", "120m", "timer"},
    };
    for (const auto& c : cases) {
        // The coded form names the failing row and tells a loop count from a duration with the
        // same number.
        const std::string name = compact(c.mode.toJson()).toStdString();
        EXPECT_EQ(c.mode.title(), c.title) << name;
        EXPECT_EQ(c.mode.shortLabel(), c.shortLabel) << name;
        EXPECT_EQ(c.mode.symbolName(), c.symbol) << name;
    }
    // Labels of a payload JSON cannot hold still give text rather than undefined arithmetic.
    EXPECT_FALSE(PlaybackMode::duration(std::nan("")).title().isEmpty());
}

TEST(PlaybackModeTest, CodedFormsAndDecoding)
{
    EXPECT_EQ(compact(PlaybackMode::loops(2).toJson()), QStringLiteral("{\"type\":\"loops\",\"value\":2}"));
    EXPECT_EQ(compact(PlaybackMode::duration(30.5).toJson()),
              QStringLiteral("{\"type\":\"duration\",\"value\":30.5}"));

    // An empty optional means decoding must throw. An unknown type string falls back to one loop
    // without its value mattering, and matching is case-sensitive, so Loops takes that path too. A
    // known type needs a value of the right kind: 3.0 passes as a whole number, 2.5 does not.
    const struct {
        const char* json;
        std::optional<PlaybackMode> decoded;
    } cases[] = {
        {R"({"type":"loops","value":3})", PlaybackMode::loops(3)},
        {R"({"type":"loops","value":3.0})", PlaybackMode::loops(3)},
        {R"({"type":"duration","value":60})", PlaybackMode::duration(60)},
        {R"({"type":"shuffle","value":"anything"})", PlaybackMode::loops(1)},
        {R"({"type":"Loops"})", PlaybackMode::loops(1)},
        {R"({"type":"loops","value":2.5})", std::nullopt},
        {R"({"type":"loops"})", std::nullopt},
        {R"({"type":"duration","value":"60"})", std::nullopt},
        {R"({"value":2})", std::nullopt},
        {R"({"type":7,"value":2})", std::nullopt},
        {R"("loops")", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.decoded) {
            EXPECT_EQ(PlaybackMode::fromJson(json(c.json)), *c.decoded) << c.json;
        } else {
            EXPECT_THROW(PlaybackMode::fromJson(json(c.json)), DecodingError) << c.json;
        }
    }
}

TEST(PlaybackModeTest, EqualityAndHashCompareNumbers)
{
    EXPECT_EQ(PlaybackMode::duration(0.0), PlaybackMode::duration(-0.0));
    // The two zeros compare equal, so their hashes have to agree or a hash lookup could miss an
    // equal key.
    EXPECT_EQ(qHash(PlaybackMode::duration(0.0)), qHash(PlaybackMode::duration(-0.0)));
    // NaN is unequal even to itself, so a mode holding it never matches another.
    EXPECT_NE(PlaybackMode::duration(std::nan("")), PlaybackMode::duration(std::nan("")));
    EXPECT_NE(PlaybackMode::loops(30), PlaybackMode::duration(30));
    // Unequal values may share a hash in general; this pair shows that the kind of mode counts,
    // not just the number.
    EXPECT_NE(qHash(PlaybackMode::loops(1)), qHash(PlaybackMode::duration(1)));
}

TEST(DisplayModeTest, CodedFormsAndDecoding)
{
    // The case name is the key and its payload is an empty object.
    EXPECT_EQ(compact(toJson(DisplayMode::mirrored)), QStringLiteral("{\"mirrored\":{}}"));
    EXPECT_EQ(compact(toJson(DisplayMode::individual)), QStringLiteral("{\"individual\":{}}"));

    // Only recognised keys are counted: an extra unknown key is ignored, while an unknown key
    // alone counts as none and fails like an empty object. Rows without a message just have to
    // throw, such as one whose payload is not an object.
    const struct {
        const char* json;
        std::optional<DisplayMode> decoded;
        const char* message;
    } cases[] = {
        {R"({"mirrored":{}})", DisplayMode::mirrored, nullptr},
        {R"({"individual":{"ignored":1}})", DisplayMode::individual, nullptr},
        {R"({"mirrored":{},"other":true})", DisplayMode::mirrored, nullptr},
        {R"({"mirrored":{},"individual":{}})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"other":{}})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"mirrored":true})", std::nullopt, nullptr},
        {R"("mirrored")", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        if (c.decoded) {
            EXPECT_EQ(displayModeFromJson(json(c.json)), *c.decoded) << c.json;
            continue;
        }
        // Caught by hand because the kind and text of the error are checked, which EXPECT_THROW
        // would not allow. ADD_FAILURE lets the remaining rows run.
        try {
            displayModeFromJson(json(c.json));
            ADD_FAILURE() << c.json << " decoded";
        } catch (const DecodingError& error) {
            if (c.message) {
                EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
                EXPECT_THAT(error.description().toStdString(), HasSubstr(c.message));
            }
        }
    }
    EXPECT_EQ(title(DisplayMode::individual), QStringLiteral("Per Display"));
    EXPECT_EQ(title(DisplayMode::mirrored), QStringLiteral("Mirrored"));
    // List equality covers the order as well, with individual first.
    EXPECT_EQ(allDisplayModes(), (QList<DisplayMode>{DisplayMode::individual, DisplayMode::mirrored}));
}

TEST(RawValueTest, RawStringsMatchExactly)
{
    EXPECT_EQ(playbackStateFromRaw("playing"), PlaybackState::playing);
    EXPECT_EQ(playbackStateFromRaw("stopped"), PlaybackState::stopped);
    EXPECT_EQ(vistrelTypeFromRaw("video"), VistrelType::video);
    EXPECT_EQ(scalingModeFromRaw("fill"), ScalingMode::fill);
    EXPECT_EQ(scalingModeFromRaw("fit"), ScalingMode::fit);
    // Each string goes to all three parsers, and a match in a single one fails the row. Neither
    // case nor surrounding space is forgiven.
    for (const char* raw : {"Playing", "STOPPED", "Video", "Fill", "FIT", "", " fill"}) {
        EXPECT_FALSE(playbackStateFromRaw(raw) || vistrelTypeFromRaw(raw) || scalingModeFromRaw(raw)) << raw;
    }
    // Where the raw parsers return an empty optional, the JSON decoders throw, both for a wrong
    // string and for a value that is no string.
    EXPECT_THROW(scalingModeFromJson(json("\"Fit\"")), DecodingError);
    EXPECT_THROW(playbackStateFromJson(json("1")), DecodingError);
    EXPECT_EQ(compact(toJson(ScalingMode::fit)), QStringLiteral("\"fit\""));
    EXPECT_EQ(title(ScalingMode::fill), QStringLiteral("Fill Screen"));
    EXPECT_EQ(title(ScalingMode::fit), QStringLiteral("Fit to Screen"));
    EXPECT_EQ(allScalingModes(), (QList<ScalingMode>{ScalingMode::fill, ScalingMode::fit}));
}

TEST(PlaybackStatesTest, BothKeysAreRequired)
{
    // The empty value still has a mirrored state, and it is playing rather than stopped.
    EXPECT_EQ(PlaybackStates::empty().mirrored, PlaybackState::playing);
    EXPECT_TRUE(PlaybackStates::empty().displays.isEmpty());
    PlaybackStates states;
    states.displays.insert(QUuid::createUuid(), PlaybackState::stopped);
    EXPECT_EQ(PlaybackStates::fromJson(states.toJson()), states);
    // Each of these two inputs lacks one key, so neither may be filled in from empty().
    EXPECT_THROW(PlaybackStates::fromJson(json(R"({"mirrored":"playing"})")), DecodingError);
    EXPECT_THROW(PlaybackStates::fromJson(json(R"({"displays":{}})")), DecodingError);
}

// Holds the required fields only, so tests can add, remove or replace one field at a time.
// Adjacent literals are joined into one string.
const char* const itemJson = R"({"vistrelId":"v1","title":"Waves","url":"file:///library/v1.mov",)"
                             R"("thumbnailUrl":"file:///library/v1.jpg","type":"video","appVersion":"2.0"})";

TEST(PlaylistItemTest, OptionalFieldsAreLeftOutWhenAbsent)
{
    const PlaylistItem item = PlaylistItem::fromJson(json(itemJson));
    EXPECT_EQ(item.vistrelId, QStringLiteral("v1"));
    EXPECT_EQ(item.url, QUrl(QStringLiteral("file:///library/v1.mov")));
    EXPECT_EQ(item.checksum, std::nullopt);
    EXPECT_EQ(item.duration, std::nullopt);
    const QJsonObject coded = item.toJson();
    EXPECT_FALSE(coded.contains(QStringLiteral("checksum")));
    EXPECT_FALSE(coded.contains(QStringLiteral("duration")));
    // Comparing whole objects also rules out absent fields being written as null.
    EXPECT_EQ(coded, json(itemJson).toObject());

    PlaylistItem full = item;
    full.checksum = QStringLiteral("abc");
    full.duration = 12.5;
    EXPECT_EQ(PlaylistItem::fromJson(full.toJson()), full);
    // Items differing only in an optional field are unequal.
    EXPECT_NE(full, item);
}

TEST(PlaylistItemTest, DecodingIsStrict)
{
    // Copied afresh for each row, so one row's change cannot affect the next.
    QJsonObject base = json(itemJson).toObject();
    // Null counts as absent for the optional fields, but a value of the wrong type is refused even
    // there. An Undefined value marks a key to be removed.
    const struct {
        const char* key;
        QJsonValue value;
        bool decodes;
    } cases[] = {
        {"duration", QJsonValue::Null, true},
        {"checksum", QJsonValue::Null, true},
        {"type", "image", false},
        {"type", "Video", false},
        {"title", QJsonValue::Undefined, false},
        {"title", 5, false},
        {"url", "", false},
        {"url", "not a url with spaces", false},
        {"duration", "12", false},
        {"checksum", 7, false},
    };
    for (const auto& c : cases) {
        QJsonObject object = base;
        if (c.value.isUndefined()) {
            object.remove(QString::fromLatin1(c.key));
        } else {
            object.insert(QString::fromLatin1(c.key), c.value);
        }
        if (c.decodes) {
            EXPECT_NO_THROW(PlaylistItem::fromJson(object)) << c.key;
        } else {
            EXPECT_THROW(PlaylistItem::fromJson(object), DecodingError)
                << c.key << " " << compact(c.value).toStdString();
        }
    }
}

TEST(PlaylistTest, CodedFormAndLenientFields)
{
    // Leaves out isFavorite and artworkURL to show that decoding manages without them.
    const QString text = QStringLiteral(R"({"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","name":"Calm",)"
                                        R"("items":[%1],"createdAt":700000000.5})")
                             .arg(QString::fromUtf8(itemJson));
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while json() reads it.
    const Playlist playlist = Playlist::fromJson(json(text.toUtf8().constData()));
    EXPECT_FALSE(playlist.isFavorite);
    EXPECT_EQ(playlist.artworkURL, std::nullopt);
    // Dates are seconds since the start of 2001 in UTC: 700000000.5 is 8101 days and 73600.5
    // seconds, which gives 20:26:40.500 on 8 March 2023.
    EXPECT_EQ(playlist.createdAt, QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 500), Qt::UTC));
    const QJsonObject coded = playlist.toJson();
    EXPECT_EQ(coded.value(QStringLiteral("id")).toString(),
              QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_EQ(coded.value(QStringLiteral("createdAt")).toDouble(), 700000000.5);
    // A missing flag is read as false and then written out, while a missing artwork URL stays left
    // out.
    EXPECT_EQ(coded.value(QStringLiteral("isFavorite")), QJsonValue(false));
    EXPECT_FALSE(coded.contains(QStringLiteral("artworkURL")));
    EXPECT_EQ(Playlist::fromJson(coded), playlist);

    // Leniency covers absence only: a flag that is present with the wrong type still throws, and
    // the id has no default.
    QJsonObject favourite = coded;
    favourite.insert(QStringLiteral("isFavorite"), QStringLiteral("yes"));
    EXPECT_THROW(Playlist::fromJson(favourite), DecodingError);
    QJsonObject noId = coded;
    noId.remove(QStringLiteral("id"));
    EXPECT_THROW(Playlist::fromJson(noId), DecodingError);
}

TEST(PlaylistTest, AnItemThatDoesNotDecodeIsLeftOutAlone)
{
    QJsonObject bad = json(itemJson).toObject();
    bad.remove(QStringLiteral("title"));
    Playlist playlist(QStringLiteral("Mixed"), {PlaylistItem::fromJson(json(itemJson))});
    QJsonObject coded = playlist.toJson();
    // The broken entry is put in after encoding, since a Playlist holds only decoded items. It
    // comes first, so items[0] in the report is its place in the input.
    coded.insert(QStringLiteral("items"), QJsonArray{bad, json(itemJson)});
    QStringList problems;
    const Playlist decoded = Playlist::fromJson(coded, {}, &problems);
    EXPECT_EQ(decoded.items.size(), 1);
    // Asserted rather than expected, because problems[0] is read next.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_THAT(problems[0].toStdString(), HasSubstr("items[0]"));
}

// Name and items match, so only the id made for each new playlist sets them apart; equality
// therefore does not mean equal content.
TEST(PlaylistTest, NewPlaylistsAreDistinct)
{
    const Playlist first(QStringLiteral("Same"), {});
    const Playlist second(QStringLiteral("Same"), {});
    EXPECT_NE(first, second);
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.isFavorite);
}

TEST(SharedJsonTest, UuidsReadInEitherCaseAndWriteInUpperCase)
{
    const QUuid uuid = *SharedJson::parseUuid(QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789"));
    EXPECT_EQ(SharedJson::uuidString(uuid), QStringLiteral("ABCDEF01-2345-6789-ABCD-EF0123456789"));
    // QUuid's own parser accepts braces, but this one takes only the plain form with hyphens.
    for (const char* bad :
         {"{abcdef01-2345-6789-abcd-ef0123456789}", "abcdef0123456789abcdef0123456789", "", "x"}) {
        EXPECT_EQ(SharedJson::parseUuid(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
}

} // namespace
