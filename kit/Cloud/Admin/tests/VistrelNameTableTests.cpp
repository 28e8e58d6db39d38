#include "VistrelNameTable.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Names that differ only in their length, their case or their last character, and an empty one.
const QStringList nearNames{QStringLiteral("v-0001"), QStringLiteral("v-000"),  QStringLiteral("v-00010"),
                            QStringLiteral("V-0001"), QStringLiteral("v-0002"), QString(),
                            QStringLiteral("v-0001 ")};

} // namespace

TEST(VistrelNameTable, NumbersEachNameOnceInTheOrderFirstSeenAcrossItsGrowth)
{
    // Enough names for the table to grow many times, each named again after the growth.
    QStringList names = nearNames;
    for (int i = 0; i < 20000; ++i) {
        names << QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    VistrelNameTable table;
    for (qsizetype i = 0; i < names.size(); ++i) {
        ASSERT_EQ(table.intern(names[i]), i) << names[i].toStdString();
    }
    // A copy made apart from the caller's strings is found as the same name.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        EXPECT_EQ(table.intern(QString(names[i].constData(), names[i].size())), i) << i;
    }
    ASSERT_EQ(table.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(table.name(qint32(i)), names[i]);
    }
}

TEST(VistrelNameTable, ACopyKeepsItsNamesAfterTheOriginalAndTheCallersStringsAreGone)
{
    std::optional<VistrelNameTable> original(std::in_place);
    {
        QStringList names = nearNames;
        for (const QString& name : std::as_const(names)) {
            original->intern(name);
        }
    }
    VistrelNameTable copy = *original;
    original.reset();
    // Added to after the copy: the stored names are still found, and a new one is numbered next.
    EXPECT_EQ(copy.intern(QStringLiteral("v-0003")), nearNames.size());
    for (qsizetype i = 0; i < nearNames.size(); ++i) {
        EXPECT_EQ(copy.intern(nearNames[i]), i) << nearNames[i].toStdString();
    }
    EXPECT_EQ(copy.size(), nearNames.size() + 1);
}
