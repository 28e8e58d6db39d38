#include "PreviewSource.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const QUrl sunset = QUrl::fromLocalFile(QStringLiteral("/home/u/Vistrels/Previews/sunset-large.mov"));
const QUrl harbour = QUrl::fromLocalFile(QStringLiteral("/home/u/Vistrels/Previews/harbour-large.mov"));

} // namespace

TEST(PreviewSourceTest, EqualityAndHashing)
{
    const CloudRecordID record{QStringLiteral("sunset-preview")};
    struct Case {
        const char* name;
        PreviewSource a;
        PreviewSource b;
        bool equal;
    };
    const QList<Case> cases{
        {"two sources of the same file", PreviewSource::localURL(sunset), PreviewSource::localURL(QUrl(sunset.toString())),
         true},
        {"two files", PreviewSource::localURL(sunset), PreviewSource::localURL(harbour), false},
        {"equal record identities made apart", PreviewSource::cloudKit(record),
         PreviewSource::cloudKit(CloudRecordID{QStringLiteral("sunset-preview")}), true},
        {"another record", PreviewSource::cloudKit(record),
         PreviewSource::cloudKit(CloudRecordID{QStringLiteral("harbour-preview")}), false},
        {"the same name in another zone", PreviewSource::cloudKit(record),
         PreviewSource::cloudKit(CloudRecordID{QStringLiteral("sunset-preview"), QStringLiteral("Other")}), false},
        {"a file and a record of the same vistrel", PreviewSource::localURL(sunset), PreviewSource::cloudKit(record),
         false},
        {"an empty file and an empty record name", PreviewSource::localURL(QUrl()),
         PreviewSource::cloudKit(CloudRecordID{QString()}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        if (c.equal) {
            EXPECT_EQ(qHash(c.a), qHash(c.b));
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
        }
    }
    // As identities in a set: equal sources are one entry.
    const QSet<PreviewSource> identities{PreviewSource::localURL(sunset), PreviewSource::localURL(sunset),
                                         PreviewSource::cloudKit(record), PreviewSource::cloudKit(record)};
    EXPECT_EQ(identities.size(), 2);
}

TEST(PreviewSourceTest, LogTextNamesOnlyTheFileOrTheRecord)
{
    EXPECT_EQ(PreviewSource::localURL(sunset).logDescription(), QStringLiteral("source=local file=sunset-large.mov"));
    EXPECT_EQ(PreviewSource::cloudKit(CloudRecordID{QStringLiteral("r-1"), QStringLiteral("Zone")}).logDescription(),
              QStringLiteral("source=cloudKit recordID=r-1"));
    EXPECT_TRUE(PreviewSource::localURL(sunset).isLocal());
    EXPECT_EQ(PreviewSource::cloudKit(CloudRecordID{QStringLiteral("r-1")}).localFile(), QUrl());
    EXPECT_EQ(PreviewSource::localURL(sunset).cloudRecord().recordName, QString());
}
