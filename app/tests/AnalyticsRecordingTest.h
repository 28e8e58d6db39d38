#pragma once

#include "Analytics.h"
#include "RecordingAnalyticsClient.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

// A test with its own folder whose analytics client records every call.
class AnalyticsRecordingTest : public TemporaryFolderTest {
protected:
    AnalyticsRecordingTest() { startRecording(suite_); }

public:
    // For tests with another base: the shared analytics client records from now on.
    static void startRecording(Preferences& suite)
    {
        Analytics::setClientFactory(
            [](const AnalyticsConfiguration&) { return std::make_unique<RecordingAnalyticsClient>(); });
        Analytics::configure({}, suite, std::nullopt);
        Analytics::setClientFactory({});
    }

    // The calls of one kind, in order.
    static QList<RecordingAnalyticsClient::Call> calls(RecordingAnalyticsClient::Call::Kind kind)
    {
        QList<RecordingAnalyticsClient::Call> matching;
        for (const RecordingAnalyticsClient::Call& call :
             dynamic_cast<RecordingAnalyticsClient&>(*Analytics::shared()).calls()) {
            if (call.kind == kind) {
                matching.append(call);
            }
        }
        return matching;
    }
    static QList<RecordingAnalyticsClient::Call> events()
    {
        return calls(RecordingAnalyticsClient::Call::Kind::event);
    }

    Preferences suite_{SharedSettings::suiteName()};
};
