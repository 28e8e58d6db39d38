#include "ManualClock.h"
#include "WithStateModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(WithStateModel, IncomingValuesRefreshWithoutReportingEdits)
{
    ManualClock clock;
    WithStateModel model(clock);
    QSignalSpy edits(&model, &WithStateModel::edited);
    QSignalSpy values(&model, &WithStateModel::valueChanged);
    model.setInitialValue(1);
    EXPECT_EQ(model.value(), QVariant(1));

    // The first value at once; an equal one writes nothing.
    model.setSource(1);
    EXPECT_EQ(values.count(), 1);
    model.setSource(2);
    model.setSource(3);
    clock.advance(99);
    EXPECT_EQ(model.value(), QVariant(1));
    clock.advance(1);
    EXPECT_EQ(model.value(), QVariant(3));
    EXPECT_EQ(edits.count(), 0);

    model.edit(8);
    EXPECT_EQ(model.value(), QVariant(8));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0), QVariant(8));
    // A late initial value does not replace what arrived or was edited.
    model.setInitialValue(0);
    EXPECT_EQ(model.value(), QVariant(8));
}

TEST(WithStateModel, WithoutASourceTheInitialValueStays)
{
    ManualClock clock;
    WithStateModel model(clock);
    model.setInitialValue(QStringLiteral("start"));
    clock.advance(500);
    EXPECT_EQ(model.value(), QVariant(QStringLiteral("start")));
}
