#include "FetchController.h"
#include "ServicesTest.h"
#include "Vistrel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class FetchControllerTest : public ServicesTest {
public:
    Vistrel* add(const QString& identifier)
    {
        Vistrel* vistrel = dataStore().context().insert<Vistrel>();
        vistrel->setIdentifier(identifier);
        vistrel->setTitle(identifier);
        return vistrel;
    }

    static QStringList identifiers(const FetchController& controller)
    {
        QStringList ids;
        for (const Vistrel* vistrel : controller.resultsAs<Vistrel>()) {
            ids.append(vistrel->identifier().value_or(QString()));
        }
        return ids;
    }

    static void turn()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(FetchControllerTest, makingOneFetchesNothingAndTheFetchPublishesInRowOrderWithoutSorts)
{
    add(QStringLiteral("b"));
    add(QStringLiteral("a"));
    dataStore().context().save();
    FetchController controller(Vistrel::fetchRequest(), dataStore().context());
    EXPECT_TRUE(controller.results().isEmpty());
    QSignalSpy published(&controller, &FetchController::resultsChanged);
    controller.performFetch(QStringLiteral("Vistrel"));
    EXPECT_EQ(identifiers(controller), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    turn();
    EXPECT_EQ(published.count(), 1);

    FetchController sorted(FetchRequest::of(Vistrel::entityName(), std::nullopt, {{QStringLiteral("title"), true}}),
                           dataStore().context());
    sorted.performFetch(QStringLiteral("Vistrel"));
    EXPECT_EQ(identifiers(sorted), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(FetchControllerTest, eachChangeIsRepublishedWholeOnALaterTurn)
{
    FetchController controller(Vistrel::fetchRequest(), dataStore().context());
    controller.performFetch(QStringLiteral("Vistrel"));
    QSignalSpy published(&controller, &FetchController::resultsChanged);

    add(QStringLiteral("one"));
    dataStore().context().save();
    // The store has told its model; the controller's list follows on a later turn.
    EXPECT_TRUE(controller.results().isEmpty());
    turn();
    EXPECT_EQ(identifiers(controller), QStringList{QStringLiteral("one")});

    add(QStringLiteral("two"));
    dataStore().context().save();
    turn();
    EXPECT_EQ(identifiers(controller), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(published.count(), 2);
}

TEST_F(FetchControllerTest, aFailedFetchPrintsOneLineAndKeepsTheResults)
{
    add(QStringLiteral("kept"));
    dataStore().context().save();
    FetchController controller(
        FetchRequest::of(Vistrel::entityName(), std::nullopt, {{QStringLiteral("noSuchKey"), true}}),
        dataStore().context());
    controller.setResults({nullptr});
    ::testing::internal::CaptureStdout();
    controller.performFetch(QStringLiteral("Vistrel"));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Failed to fetch Vistrel: Unknown sort key noSuchKey of entity Vistrel\n");
    EXPECT_EQ(controller.results(), QList<ManagedObject*>{nullptr});
}

} // namespace
