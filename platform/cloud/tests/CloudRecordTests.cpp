#include "CloudRecord.h"

#include <gtest/gtest.h>

// Fields set in any order are found, replaced and removed by key, and listed in key order; stored values
// added out of order land in their place too.
TEST(CloudRecord, FieldsAreKeptInKeyOrderWhateverOrderTheyAreSetIn)
{
    struct Step {
        const char* key;
        std::optional<CloudValue> value;
        QStringList keysAfter;
    };
    const Step steps[] = {
        {"m", qint64(1), {"m"}},
        {"z", qint64(2), {"m", "z"}},
        {"a", qint64(3), {"a", "m", "z"}},
        {"n", qint64(4), {"a", "m", "n", "z"}},
        {"m", QStringLiteral("replaced"), {"a", "m", "n", "z"}},
        {"a", std::nullopt, {"m", "n", "z"}},
        {"b", std::nullopt, {"m", "n", "z"}},
        {"z", std::nullopt, {"m", "n"}},
    };
    CloudRecord record(QStringLiteral("Vistrel"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        record.setValue(step.key, step.value);
        EXPECT_EQ(record.allKeys(), step.keysAfter);
        EXPECT_EQ(record.value(step.key), step.value);
    }
    EXPECT_EQ(record.get<QString>("m"), QStringLiteral("replaced"));
    EXPECT_EQ(record.get<qint64>("n"), 4);
    EXPECT_EQ(record.get<QString>("n"), std::nullopt);
    EXPECT_EQ(record.changedKeys(), (QSet<QString>{"m", "z", "a", "n", "b"}));

    CloudRecord loaded(QStringLiteral("Vistrel"));
    loaded.reserveStoredValues(2);
    loaded.addStoredValue("b", qint64(1));
    loaded.addStoredValue("d", qint64(2));
    loaded.addStoredValue("a", qint64(3));
    loaded.addStoredValue("c", qint64(4));
    loaded.addStoredValue("d", qint64(5));
    EXPECT_EQ(loaded.allKeys(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(loaded.get<qint64>("a"), 3);
    EXPECT_EQ(loaded.get<qint64>("d"), 5);
    EXPECT_TRUE(loaded.changedKeys().isEmpty());
    EXPECT_EQ(loaded.keysWhere([](const CloudValue& value) { return std::get<qint64>(value) % 2 == 1; }),
              (QStringList{"a", "b", "d"}));

    // A copy is independent of its original.
    CloudRecord copied = loaded.copy();
    copied.setValue("b", std::nullopt);
    EXPECT_EQ(copied.allKeys(), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(loaded.allKeys(), (QStringList{"a", "b", "c", "d"}));
}
