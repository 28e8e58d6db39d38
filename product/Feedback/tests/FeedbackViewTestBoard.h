#pragma once

#include "AppLogger.h"
#include "BackendStandIn.h"
#include "EventWait.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackManager.h"
#include "FeedbackTestBoard.h"
#include "ManualClock.h"
#include "Preferences.h"
#include "TemporaryFolderTest.h"

#include <memory>

// A configured feedback manager over the stand-in backend, for the view models' tests.
class FeedbackViewTest : public TemporaryFolderTest {
protected:
    FeedbackViewTest()
    {
        EXPECT_TRUE(standIn_.listen());
        preferences_.setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            lines_.append(entry.line);
            entries_.append(entry);
            errorLines_ += entry.type == AppLogger::LogType::error ? 1 : 0;
        });
        manager_ = std::make_unique<FeedbackManager>(preferences_, clock_);
        manager_->setDeviceIdentifier([] { return std::optional<QString>("DEVICE-ID"); });
        manager_->configure(config());
    }
    // The sink captures this fixture, so it is replaced here, before the members it writes to are
    // destroyed.
    ~FeedbackViewTest() override { AppLogger::setSink({}); }

    static FeedbackManagerConfig config()
    {
        return {Api::local, "vistrel", std::nullopt, "subsystem BEGINSWITH \"com.norvane.Vistrel\"",
                2,          800,       100000,       {}};
    }
    int requestsTo(const QByteArray& function) const
    {
        int count = 0;
        for (const BackendStandIn::Request& request : standIn_.requests()) {
            // The slash makes the match cover the whole last segment: asking for "send" does not
            // count a path ending in "/resend".
            count += request.path.endsWith("/" + function) ? 1 : 0;
        }
        return count;
    }
    std::optional<BackendStandIn::Request> lastRequestTo(const QByteArray& function) const
    {
        std::optional<BackendStandIn::Request> last;
        for (const BackendStandIn::Request& request : standIn_.requests()) {
            if (request.path.endsWith("/" + function)) {
                // Later matches overwrite earlier ones; without a match the result stays nullopt.
                last = request;
            }
        }
        return last;
    }
    void failWith500(const QString& function) { standIn_.setReply(function, {500, "busy"}); }

    BackendStandIn standIn_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    ManualClock clock_;
    QStringList lines_;
    QList<AppLogger::Entry> entries_;
    int errorLines_ = 0;
    std::unique_ptr<FeedbackManager> manager_;
};
