#include "PreviewPlayerModel.h"

#include "Error.h"

#include <cstdio>

PreviewPlayerModel::PreviewPlayerModel(QObject* parent) : QObject(parent) {}

PreviewPlayerModel::~PreviewPlayerModel()
{
    PreviewManager::releasePlayer(player_);
}

void PreviewPlayerModel::setManager(PreviewManager* manager)
{
    if (manager_ == manager) {
        return;
    }
    manager_ = manager;
    emit managerChanged();
}

void PreviewPlayerModel::setRecordID(const QString& recordID)
{
    if (recordID_ == recordID) {
        return;
    }
    recordID_ = recordID;
    emit recordIDChanged();
    stopPreview();
    if (!recordID.isEmpty()) {
        loadPreview(recordID, generation_);
    }
}

void PreviewPlayerModel::setAutoPlay(bool autoPlay)
{
    if (autoPlay_ == autoPlay) {
        return;
    }
    autoPlay_ = autoPlay;
    emit autoPlayChanged();
}

void PreviewPlayerModel::stopPreview()
{
    ++generation_;
    VideoPlayer* shown = player_;
    attach(nullptr);
    PreviewManager::releasePlayer(shown);
}

QCoro::Task<> PreviewPlayerModel::loadPreview(const QString& recordID, quint64 generation)
{
    const QPointer<PreviewPlayerModel> self = this;
    const QString record = recordID;
    const quint64 mine = generation;
    PreviewManager& previews = manager_ ? *manager_ : PreviewManager::shared();
    try {
        QCoro::Task<VideoPlayer*> loading = previews.player(record);
        VideoPlayer* made = co_await loading;
        if (!self || self->generation_ != mine || self->recordID_ != record) {
            PreviewManager::releasePlayer(made);
            co_return;
        }
        self->attach(made);
        if (self->autoPlay_) {
            made->rewind();
            made->play();
        }
    } catch (const std::exception& error) {
        if (self && self->generation_ == mine) {
            const auto* described = dynamic_cast<const Error*>(&error);
            const QString text = described ? described->description() : QString::fromUtf8(error.what());
            std::printf("Failed to load preview: %s\n", text.toUtf8().constData());
            std::fflush(stdout);
        }
    }
}

void PreviewPlayerModel::attach(VideoPlayer* player)
{
    if (player_ == player) {
        return;
    }
    player_ = player;
    emit playerChanged();
    if (player) {
        emit playerReady(player);
    }
}
