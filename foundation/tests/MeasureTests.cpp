#include "AppLogger.h"
#include "Measure.h"
#include "SimpleError.h"
#include "WeakObjectContainer.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(Measure, ReportShowsTheExponentAsAPowerOfTen)
{
    const struct {
        std::optional<QString> name;
        double mean;
        int tests;
        const char* report;
    } cases[] = {
        {text("Decode"), 0.000012, 10,
         "Decode ▿\n\tExecution time: 1.2 × 10^-05s\n\tNumber of tests: 10\n\n"},
        {std::nullopt, 0.000012, 10, "Execution time: 1.2 × 10^-05s\nNumber of tests: 10\n\n"},
        {std::nullopt, 0.25, 3, "Execution time: 0.25s\nNumber of tests: 3\n\n"},
        {text("Big"), 2.5e17, 1, "Big ▿\n\tExecution time: 2.5 × 10^+17s\n\tNumber of tests: 1\n\n"},
        {text("100% %1 %3"), 0.5, 2, "100% %1 %3 ▿\n\tExecution time: 0.5s\n\tNumber of tests: 2\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(measurementReport(c.name, c.mean, c.tests), text(c.report)) << c.report;
    }
}

TEST(Measure, RunsSetupAndBlockOncePerTestAndPrintsOnlyWhenAsked)
{
    int setups = 0;
    int blocks = 0;
    const auto setup = [&] {
        EXPECT_EQ(setups, blocks) << "setup runs before each block";
        ++setups;
    };
    const auto block = [&] { ++blocks; };

    testing::internal::CaptureStdout();
    const double quiet = measure(text("quiet"), 1, false, setup, block);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(blocks, 1);
    EXPECT_GE(quiet, 0.0);

    testing::internal::CaptureStdout();
    const double mean = measure(text("loud"), 4, true, setup, block);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()),
              measurementReport(text("loud"), mean, 4));
    EXPECT_EQ(setups, 5);
    EXPECT_EQ(blocks, 5);
}

TEST(Measure, NeedsAtLeastOneTest)
{
    for (int tests : {0, -3}) {
        int runs = 0;
        try {
            measure(
                std::nullopt, tests, true, [] {}, [&] { ++runs; });
            ADD_FAILURE() << tests << " tests accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Number of tests must be greater than 0");
        }
        EXPECT_EQ(runs, 0);
    }
}

TEST(SimpleError, IsItsMessage)
{
    for (const char* message : {"", "The vistrel could not be saved."}) {
        const SimpleError error(text(message));
        EXPECT_EQ(error.localizedDescription(), text(message));
        EXPECT_STREQ(error.what(), message);
    }
    EXPECT_EQ(AppLogger::errorMessage(SimpleError(text("Nope"))),
              text("SimpleError: error(\"Nope\") – Nope"));
}

TEST(WeakObjectContainer, ReadsNullOnceItsObjectIsGone)
{
    auto held = std::make_unique<QTimer>();
    const WeakObjectContainer<QTimer> container(held.get());
    EXPECT_EQ(container.object(), held.get());
    held.reset();
    EXPECT_EQ(container.object(), nullptr);
}
