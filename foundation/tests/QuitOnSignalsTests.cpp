#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(QuitOnSignalsTest, ASignalEndsTheLoopAsAQuitWouldAndTheOldHandlerComesBack)
{
    struct sigaction before {};
    sigaction(SIGUSR2, nullptr, &before);
    {
        QuitOnSignals quitter({SIGUSR2});
        QSignalSpy received(&quitter, &QuitOnSignals::received);
        bool aboutToQuit = false;
        const QMetaObject::Connection connection = QObject::connect(
            QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [&] { aboutToQuit = true; });
        QTimer::singleShot(0, [] { std::raise(SIGUSR2); });
        // Should the signal never arrive, the loop still ends, and the checks below fail.
        QTimer fallback;
        fallback.setSingleShot(true);
        bool fellBack = false;
        QObject::connect(&fallback, &QTimer::timeout, [&] {
            fellBack = true;
            QCoreApplication::exit(1);
        });
        fallback.start(30000);
        const int code = QCoreApplication::exec();
        QObject::disconnect(connection);
        EXPECT_FALSE(fellBack);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(aboutToQuit) << "what is tied to quitting runs";
        ASSERT_EQ(received.count(), 1);
        EXPECT_EQ(received.first().first().toInt(), SIGUSR2);
    }
    struct sigaction after {};
    sigaction(SIGUSR2, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
