#include "ScriptedCloudContainer.h"

ScriptedCloudContainer::ScriptedCloudContainer(const QString& folder, std::optional<QString> identifier)
    : embedded_(folder), faults_(embedded_, [](std::chrono::milliseconds) {}),
      identifier_(std::move(identifier))
{
}

CloudKitManager::ContainerFactory ScriptedCloudContainer::factory(const QString& folder,
                                                                  ScriptedCloudContainer*& made)
{
    return [folder, &made] {
        auto container = std::make_unique<ScriptedCloudContainer>(folder);
        made = container.get();
        return container;
    };
}

CloudKitManager::Sleeper ScriptedCloudContainer::noWait()
{
    return [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
}

void ScriptedCloudContainer::setAnswers(QList<Answer> answers)
{
    const std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
}

int ScriptedCloudContainer::statusRequests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

CloudAccountStatus ScriptedCloudContainer::accountStatus()
{
    Answer answer = CloudAccountStatus::available;
    {
        const std::lock_guard lock(mutex_);
        answer =
            answers_.size() > 1 ? answers_.takeFirst() : answers_.value(0, CloudAccountStatus::available);
        ++requests_;
    }
    if (const auto* error = std::get_if<CloudError>(&answer)) {
        throw *error;
    }
    return std::get<CloudAccountStatus>(answer);
}

CloudRecordID ScriptedCloudContainer::userRecordID()
{
    return embedded_.currentUserRecordID();
}
