#include "DownloadVistrelButtonModel.h"

#include "AppLogger.h"
#include "AppServices.h"
#include "CatalogManager.h"
#include "DisplayOrdering.h"
#include "DownloadManager.h"
#include "Error.h"
#include "FetchController.h"
#include "Library.h"
#include "PlayerManager.h"
#include "Vistrel.h"

#include <algorithm>
#include <cmath>

DownloadVistrelButtonModel::DownloadVistrelButtonModel(QObject* parent) : QObject(parent) {}

DownloadVistrelButtonModel::~DownloadVistrelButtonModel() = default;

void DownloadVistrelButtonModel::setServices(AppServices* services)
{
    if (services_ == services) {
        return;
    }
    services_ = services;
    emit servicesChanged();
    follow();
}

void DownloadVistrelButtonModel::setVistrelId(const QString& vistrelId)
{
    if (vistrelId_ == vistrelId) {
        return;
    }
    vistrelId_ = vistrelId;
    emit vistrelIdChanged();
    follow();
}

void DownloadVistrelButtonModel::setCatalogVersion(qint64 catalogVersion)
{
    if (catalogVersion_ == catalogVersion) {
        return;
    }
    catalogVersion_ = catalogVersion;
    emit catalogVersionChanged();
    emit stateChanged();
}

void DownloadVistrelButtonModel::follow()
{
    for (const QMetaObject::Connection& connection : followed_) {
        disconnect(connection);
    }
    followed_.clear();
    fetchController_.reset();
    if (!services_ || vistrelId_.isEmpty()) {
        emit stateChanged();
        return;
    }
    // No sorts: the wrapper keeps the store's row order, so the first copy is the oldest.
    const FetchRequest request =
        FetchRequest::of(Vistrel::entityName(), Predicate::equal(QStringLiteral("recordID"), vistrelId_));
    fetchController_ = std::make_unique<FetchController>(request, services_->library().dataStore().context());
    followed_.append(connect(fetchController_.get(), &FetchController::resultsChanged, this,
                             &DownloadVistrelButtonModel::stateChanged));
    PlayerManager& players = services_->playerManager();
    playerArrangement_ = players.current();
    followed_.append(
        connect(&players, &PlayerManager::currentChanged, this, [this](const PlayerArrangement& current) {
            playerArrangement_ = current;
            emit stateChanged();
        }));
    followed_.append(connect(&services_->catalogManager().downloadManager(),
                             &DownloadManager::downloadsChanged, this,
                             &DownloadVistrelButtonModel::followOperation));
    followOperation();
    if (appeared_) {
        fetchController_->performFetch(Vistrel::entityName());
    }
    emit stateChanged();
}

void DownloadVistrelButtonModel::followOperation()
{
    DownloadOperation* operation =
        services_ ? services_->catalogManager().downloadManager().downloads().value(vistrelId_) : nullptr;
    if (operation == operation_) {
        return;
    }
    if (operation_) {
        disconnect(operation_, nullptr, this, nullptr);
    }
    operation_ = operation;
    // The ring keeps the last value until the next download reports its own.
    if (operation) {
        connect(operation, &DownloadOperation::fractionCompletedChanged, this,
                &DownloadVistrelButtonModel::report);
        if (const std::optional<double> fraction = operation->fractionCompleted()) {
            report(*fraction);
        }
    }
    emit stateChanged();
}

void DownloadVistrelButtonModel::report(double fraction)
{
    const std::optional<double> accepted = acceptedProgress(progress_, fraction);
    if (accepted != progress_) {
        progress_ = accepted;
        emit progressChanged();
    }
}

std::optional<double> DownloadVistrelButtonModel::acceptedProgress(const std::optional<double>& previous,
                                                                   double reported)
{
    if (!std::isfinite(reported)) {
        return previous;
    }
    return std::clamp(reported, 0.0, 1.0);
}

void DownloadVistrelButtonModel::appear()
{
    appeared_ = true;
    if (fetchController_) {
        fetchController_->performFetch(Vistrel::entityName());
    }
}

Vistrel* DownloadVistrelButtonModel::localCopy() const
{
    if (!fetchController_ || fetchController_->results().isEmpty()) {
        return nullptr;
    }
    return static_cast<Vistrel*>(fetchController_->results().first());
}

DownloadVistrelButtonModel::State DownloadVistrelButtonModel::state() const
{
    if (operation_) {
        return State::Downloading;
    }
    const Vistrel* local = localCopy();
    if (!local) {
        return State::NotDownloaded;
    }
    return local->version() < catalogVersion_ ? State::Outdated : State::Ready;
}

QString DownloadVistrelButtonModel::label() const
{
    switch (state()) {
    case State::Downloading:
        return QStringLiteral("Cancel");
    case State::NotDownloaded:
        return QStringLiteral("Download");
    case State::Outdated:
        return QStringLiteral("Update");
    case State::Ready:
        return QStringLiteral("Play Vistrel");
    }
    return {};
}

QString DownloadVistrelButtonModel::symbol() const
{
    switch (state()) {
    case State::Downloading:
        return QStringLiteral("stop.fill");
    case State::NotDownloaded:
        return QStringLiteral("arrowshape.down.fill");
    case State::Outdated:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case State::Ready:
        return QStringLiteral("play.fill");
    }
    return {};
}

QVariantList DownloadVistrelButtonModel::displays() const
{
    const QList<PlayerItem>* items = playerArrangement_.individualItems();
    if (state() != State::Ready || !items || items->size() < 2) {
        return {};
    }
    // By the names the user knows the displays by, as every other display menu lists them.
    QVariantList entries;
    for (const PlayerItem& item : inDisplayOrder(*items)) {
        entries.append(QVariantMap{{QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces)},
                                   {QStringLiteral("title"), item.screen.shownName()}});
    }
    return entries;
}

void DownloadVistrelButtonModel::press()
{
    if (!services_) {
        return;
    }
    switch (state()) {
    case State::Downloading:
        services_->catalogManager().downloadManager().cancelDownload(vistrelId_);
        return;
    case State::NotDownloaded:
        if (onDownload_ && !onDownload_()) {
            return;
        }
        startDownload();
        return;
    case State::Outdated:
        startDownload();
        return;
    case State::Ready:
        play(std::nullopt);
        return;
    }
}

void DownloadVistrelButtonModel::playOn(const QString& playerId)
{
    const QUuid id = QUuid::fromString(playerId);
    if (!id.isNull() && state() == State::Ready) {
        play(id);
    }
}

void DownloadVistrelButtonModel::startDownload()
{
    // The catalog manager owns the download, its progress and its failure alert.
    services_->catalogManager().startDownload(vistrelId_);
}

void DownloadVistrelButtonModel::play(const std::optional<QUuid>& player)
{
    Vistrel* local = localCopy();
    if (!services_ || !local) {
        return;
    }
    try {
        services_->library().play(*local, player);
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to play vistrel: ") + error.localizedDescription());
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("Failed to play vistrel: ") + QString::fromUtf8(error.what()));
    }
}
