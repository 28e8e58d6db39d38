#pragma once

#include "AwaitTask.h"
#include "CloudFixtureBuilder.h"
#include "CloudKitManager.h"
#include "ScriptedCloudContainer.h"
#include "TemporaryFolderTest.h"

#include <chrono>
#include <memory>

// A manager over a scripted container on an embedded database in the test's folder, with the account
// checked as available, and a fixture builder over the same database.
class CloudServicesTest : public TemporaryFolderTest {
protected:
    CloudServicesTest()
        : manager_(
              [this] {
                  auto made = std::make_unique<ScriptedCloudContainer>(path(QStringLiteral("cloud")));
                  container_ = made.get();
                  return made;
              },
              [this](std::chrono::milliseconds wait) -> QCoro::Task<> {
                  waits_.append(wait.count());
                  co_return;
              })
    {
        manager_.container();
        builder_ = std::make_unique<CloudFixtureBuilder>(container_->embedded());
    }

    void signInAvailable(const QString& user = QStringLiteral("_alice"))
    {
        container_->signIn(user);
        container_->setAnswers({CloudAccountStatus::available});
        awaitTask(manager_.checkAvailability(1));
        ASSERT_TRUE(manager_.isAvailable());
    }

    void signOut()
    {
        container_->setAnswers({CloudAccountStatus::noAccount});
        awaitTask(manager_.checkAvailability(1));
        ASSERT_FALSE(manager_.isAvailable());
    }

    ScriptedCloudContainer* container_ = nullptr;
    QList<qint64> waits_;
    CloudKitManager manager_;
    std::unique_ptr<CloudFixtureBuilder> builder_;
};
