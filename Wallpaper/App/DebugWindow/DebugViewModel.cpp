#include "DebugViewModel.h"

#include "AppLogger.h"
#include "Bundle.h"
#include "DaemonCoordinating.h"
#include "DaemonManaging.h"
#include "DebugViewStyle.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "ScreenProvider.h"
#include "SharedSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <unistd.h>

namespace {

QVariantMap line(const QString& text, const QString& color)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("color"), color}};
}

} // namespace

DebugViewModel::DebugViewModel(Services services, QObject* parent)
    : QObject(parent), coordinator_(services.coordinator), playerManager_(services.playerManager),
      daemonCoordinator_(services.daemonCoordinator), suite_(services.suite), screens_(services.screens),
      clock_(services.clock)
{
    setupCoordinatorObservers();
    setupDaemonObservers();
    startLogStream(services.logCommand);
    AppLogger::info(QStringLiteral("Debug system initialized with real-time logging"));
}

DebugViewModel::~DebugViewModel()
{
    if (usesLogSink_) {
        AppLogger::setSink({});
    }
    if (logProcess_) {
        logProcess_->disconnect(this);
        logProcess_->kill();
        logProcess_->waitForFinished(1000);
    }
}

QStringList DebugViewModel::journalCommand()
{
    return {QStringLiteral("journalctl"),
            QStringLiteral("--follow"),
            QStringLiteral("--lines=0"),
            QStringLiteral("--output=cat"),
            QStringLiteral("--no-pager"),
            QStringLiteral("SYSLOG_IDENTIFIER=") + Bundle::main().bundleIdentifier().value_or(QString()),
            QStringLiteral("_PID=%1").arg(::getpid())};
}

// --- Observers

void DebugViewModel::setupCoordinatorObservers()
{
    auto playersArrived = [this] {
        playersCount_ = int(coordinator_.players().size());
        setupPlayerObservers();
    };
    auto modelsArrived = [this] {
        playingPlayersCount_ = int(std::count_if(
            coordinator_.playerModels().begin(), coordinator_.playerModels().end(), [](const auto& model) {
                return model->globalPlaybackState() == PlaybackState::playing &&
                       !model->isIndividuallyDisabled();
            }));
        updatePlayerDetails();
    };
    connect(&coordinator_, &PlayerCoordinator::playersChanged, this, playersArrived);
    connect(&coordinator_, &PlayerCoordinator::playerModelsChanged, this, modelsArrived);
    playersArrived();
    modelsArrived();
    orchestratorState_ = QStringLiteral("active");
    currentSystemState_ = QStringLiteral("PlayerCoordinator running with global playback state");
    emit changed();
}

void DebugViewModel::setupPlayerObservers()
{
    playerCancellables_ = std::make_unique<QObject>();
    QObject* context = playerCancellables_.get();
    auto lastState = std::make_shared<PlaybackState>(playerManager_.configuration().playbackState);
    connect(&playerManager_, &PlayerManager::configurationChanged, context,
            [this, lastState](const PlayerConfiguration& configuration) {
                if (std::exchange(*lastState, configuration.playbackState) != configuration.playbackState) {
                    updatePlayerDetails();
                }
            });
    const QMap<QUuid, WallpaperPlaying*> players = coordinator_.players();
    for (auto it = players.cbegin(); it != players.cend(); ++it) {
        const QUuid id = it.key();
        WallpaperPlaying* player = it.value();
        playerOcclusionStates_.insert(id, player->isOccluded());
        playerActualStates_.insert(id, {player->actualPlaybackState(), player->actualIsPaused()});
        connect(player, &WallpaperPlaying::isOccludedChanged, context, [this, id](bool occluded) {
            if (playerOcclusionStates_.value(id) != occluded) {
                playerOcclusionStates_.insert(id, occluded);
                updatePlayerDetails();
            }
        });
        connect(player, &WallpaperPlaying::actualPlaybackStateChanged, context,
                [this, id](PlaybackState state) {
                    auto& entry = playerActualStates_[id];
                    if (entry.first != state) {
                        entry.first = state;
                        updatePlayerDetails();
                    }
                });
        connect(player, &WallpaperPlaying::actualIsPausedChanged, context, [this, id](bool paused) {
            auto& entry = playerActualStates_[id];
            if (entry.second != paused) {
                entry.second = paused;
                updatePlayerDetails();
            }
        });
    }
    updatePlayerDetails();
}

void DebugViewModel::updatePlayerDetails()
{
    const QList<ScreenInfo> screens = screens_.screens();
    const PlayerArrangement arrangement = playerManager_.current();
    const QList<PlayerItem> items =
        arrangement.isMirrored() ? QList<PlayerItem>() : arrangement.items(screens_);
    const QString configured = toRaw(playerManager_.configuration().playbackState);

    QList<PlayerDebugInfo> details;
    const QMap<QUuid, WallpaperPlaying*> players = coordinator_.players();
    for (auto it = players.cbegin(); it != players.cend(); ++it) {
        const QUuid id = it.key();
        const WallpaperPlaying* player = it.value();
        const ScreenInfo screen = player->currentScreen();
        PlayerDebugInfo info;
        info.id = id;
        info.screenName = screen.name;
        info.screenFrame = screen.frame;
        info.screenIndex = -1;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (screens[i].name == screen.name) {
                info.screenIndex = int(i);
                break;
            }
        }
        const std::shared_ptr<PlayerModel> model = coordinator_.playerModels().value(id);
        info.contentTitle = model ? model->originalContent().title : QStringLiteral("None");
        bool hasItem = false;
        if (const MirroredPlayerItem* mirrored = arrangement.mirroredItem()) {
            hasItem = mirrored->state.currentItem.has_value();
        } else {
            hasItem = std::any_of(items.begin(), items.end(), [&](const PlayerItem& item) {
                return item.id == id && item.state.currentItem.has_value();
            });
        }
        info.contentType = hasItem ? QStringLiteral("video") : QStringLiteral("None");
        info.playbackState = configured;
        const auto actual = playerActualStates_.constFind(id);
        info.actualPlaybackState =
            actual != playerActualStates_.cend() ? toRaw(actual->first) : QStringLiteral("stopped");
        info.actualIsPaused = actual != playerActualStates_.cend() && actual->second;
        info.windowFrame = player->windowFrame();
        info.isOccluded = playerOcclusionStates_.value(id, false);
        details.append(info);
    }
    std::stable_sort(details.begin(), details.end(), [](const PlayerDebugInfo& a, const PlayerDebugInfo& b) {
        return a.screenIndex < b.screenIndex;
    });
    playerDetails_ = details;
    emit changed();
}

void DebugViewModel::setupDaemonObservers()
{
    connect(&daemonCoordinator_, &DaemonCoordinating::daemonManagerChanged, this,
            &DebugViewModel::handleDaemonManagerChange);
    handleDaemonManagerChange(daemonCoordinator_.daemonManager());
    setupLockScreenObserver();
}

void DebugViewModel::handleDaemonManagerChange(DaemonManaging* manager)
{
    disconnect(daemonCancellable_);
    if (!manager) {
        daemonStatus_ = DaemonStatus::notFound;
        AppLogger::info(QStringLiteral("DaemonManager not available - daemon functionality disabled"));
        emit changed();
        return;
    }
    daemonStatus_ = manager->status();
    AppLogger::info(
        QStringLiteral("DaemonManager became available - daemon functionality enabled, initial status: ") +
        toRaw(daemonStatus_));
    QPointer<DebugViewModel> self(this);
    daemonCancellable_ = manager->subscribeStatus(this, [self](DaemonStatus status) {
        const DaemonStatus old = self ? self->daemonStatus_ : DaemonStatus::notFound;
        if (self) {
            self->daemonStatus_ = status;
            emit self->changed();
        }
        AppLogger::info(
            QStringLiteral("Daemon status changed from %1 to: %2").arg(toRaw(old), toRaw(status)));
    });
    emit changed();
}

void DebugViewModel::setupLockScreenObserver()
{
    suite_.observe(SharedSettings::enableAerialCreation(), this,
                   std::function<void(const bool&, const bool&)>([this](const bool&, const bool& value) {
                       isLockScreenEnabled_ = value;
                       emit changed();
                   }));
    isLockScreenEnabled_ = suite_.get(SharedSettings::enableAerialCreation());
    emit changed();
}

// --- Log stream

void DebugViewModel::startLogStream(const QStringList& command)
{
    if (command.isEmpty()) {
        return;
    }
    logProcess_ = std::make_unique<QProcess>();
    logProcess_->setProgram(command.first());
    logProcess_->setArguments(command.mid(1));
    logProcess_->setStandardInputFile(QProcess::nullDevice());
    logProcess_->setStandardErrorFile(QProcess::nullDevice());
    connect(logProcess_.get(), &QProcess::readyReadStandardOutput, this, &DebugViewModel::readLogOutput);
    connect(logProcess_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || usesLogSink_) {
            return;
        }
        // No journal to follow: the lines of this process's own logger instead. They then reach only
        // standard error, where a client without a journal writes them anyway.
        usesLogSink_ = true;
        QPointer<DebugViewModel> self(this);
        AppLogger::setSink([self](const AppLogger::Entry& entry) {
            const QByteArray text = entry.line.toUtf8() + '\n';
            [[maybe_unused]] const ssize_t written =
                ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
            QMetaObject::invokeMethod(
                qApp,
                [self, line = entry.line] {
                    if (self) {
                        self->appendLog(line);
                    }
                },
                Qt::QueuedConnection);
        });
    });
    logProcess_->start();
}

void DebugViewModel::readLogOutput()
{
    const QByteArray data = logProcess_->readAllStandardOutput();
    if (data.isEmpty()) {
        return;
    }
    const QString text = logDecoder_.decode(data);
    if (logDecoder_.hasError()) {
        // Start over clean with the next chunk.
        logDecoder_ = QStringDecoder(QStringDecoder::Utf8);
        partialLogLine_.clear();
        return;
    }
    // A chunk may end inside a line; the rest of it comes with the next.
    QStringList pieces = (partialLogLine_ + text).split(QLatin1Char('\n'));
    partialLogLine_ = pieces.takeLast();
    for (const QString& piece : pieces) {
        if (!piece.isEmpty()) {
            appendLog(piece);
        }
    }
}

void DebugViewModel::appendLog(const QString& line)
{
    if (isPaused_) {
        return;
    }
    static const QRegularExpression tag(QStringLiteral("\\[com\\.norvane\\.Vistrel\\.Wallpaper:main\\]\\s*"));
    QString cleaned = line;
    cleaned.remove(tag);
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    cleaned.remove(blanks);
    logMessages_.append(cleaned);
    if (logMessages_.size() > maxLogMessages) {
        logMessages_.erase(logMessages_.begin(), logMessages_.end() - maxLogMessages);
    }
    logText_ = logMessages_.join(QLatin1Char('\n'));
    emit changed();
}

void DebugViewModel::togglePause()
{
    isPaused_ = !isPaused_;
    emit changed();
    AppLogger::info(isPaused_ ? QStringLiteral("Logging paused") : QStringLiteral("Logging resumed"));
}

void DebugViewModel::clearLogs()
{
    logMessages_.clear();
    logText_.clear();
    emit changed();
    AppLogger::info(QStringLiteral("Logs cleared"));
}

QString DebugViewModel::exportLogs() const
{
    const QString generated = clock_.now().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    return QStringLiteral("Vistrel Wallpaper Debug Log Export\nGenerated: ") + generated +
           QStringLiteral("\nSystem State: ") + currentSystemState_ +
           QStringLiteral("\nOrchestrator State: ") + orchestratorState_ + QStringLiteral("\nPlayers: ") +
           QString::number(playersCount_) + QStringLiteral(" total, ") +
           QString::number(playingPlayersCount_) + QStringLiteral(" playing\nDaemon Status: ") +
           toRaw(daemonStatus_) + QStringLiteral("\nSystem Wallpaper Stores: ") +
           (isLockScreenEnabled_ ? QStringLiteral("Enabled") : QStringLiteral("Disabled")) +
           QStringLiteral("\nLast Daemon Ping: ") + lastDaemonPing_ +
           QStringLiteral("\n\n=== SYSTEM LOGS ===\n") + logText_;
}

void DebugViewModel::copyToClipboard(const QString& text) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// --- Daemon connection test

void DebugViewModel::setIsTestingDaemon(bool testing)
{
    isTestingDaemon_ = testing;
    emit changed();
}

void DebugViewModel::startDaemonConnectionTest()
{
    setIsTestingDaemon(true);
    testDaemonConnection();
}

QCoro::Task<> DebugViewModel::testDaemonConnection()
{
    QPointer<DebugViewModel> self(this);
    DaemonManaging* manager = daemonCoordinator_.daemonManager();
    if (!manager) {
        daemonStatus_ = DaemonStatus::notFound;
        lastDaemonPing_ = currentTime();
        AppLogger::info(QStringLiteral("Daemon connection test: ERROR - DaemonManager not available (Lock "
                                       "Screen Support may be disabled)"));
        setIsTestingDaemon(false);
        co_return;
    }

    auto decided = std::make_shared<bool>(false);
    std::unique_ptr<ScheduledCall> timeout =
        clock_.schedule(daemonTestTimeoutMilliseconds, this, [self, decided] {
            if (!self || std::exchange(*decided, true)) {
                return;
            }
            self->lastDaemonPing_ = self->currentTime();
            AppLogger::info(QStringLiteral("Daemon connection test: ERROR - Connection test timed out"));
            self->setIsTestingDaemon(false);
        });
    co_await manager->updateStatus();
    if (!self || std::exchange(*decided, true)) {
        co_return;
    }
    timeout.reset();
    const DaemonStatus status = manager->status();
    daemonStatus_ = status;
    lastDaemonPing_ = currentTime();
    static const QHash<DaemonStatus, QString> lines{
        {DaemonStatus::loading, QStringLiteral("Daemon connection test: STATUS - Daemon is loading")},
        {DaemonStatus::notRegistered,
         QStringLiteral("Daemon connection test: ERROR - Daemon not registered")},
        {DaemonStatus::insecure,
         QStringLiteral("Daemon connection test: WARNING - Daemon connection is insecure")},
        {DaemonStatus::requiresApproval,
         QStringLiteral("Daemon connection test: PENDING - Daemon requires user approval")},
        {DaemonStatus::notFound, QStringLiteral("Daemon connection test: ERROR - Daemon not found")},
        {DaemonStatus::connected,
         QStringLiteral("Daemon connection test: SUCCESS - Daemon is connected and responsive")},
    };
    AppLogger::info(lines.value(status));
    setIsTestingDaemon(false);
}

QString DebugViewModel::currentTime() const
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QLocale::system().toString(clock_.now().toLocalTime().time(), format);
}

// --- What the view shows

QVariantList DebugViewModel::playerDetailsForView() const
{
    QVariantList list;
    for (qsizetype i = 0; i < playerDetails_.size(); ++i) {
        const PlayerDebugInfo& info = playerDetails_[i];
        const bool hasContent = info.contentTitle != QStringLiteral("None");
        QString actual = info.actualPlaybackState;
        if (info.actualIsPaused) {
            actual += QStringLiteral(" (paused)");
        }
        list.append(QVariantMap{
            {QStringLiteral("screenName"), info.screenName},
            {QStringLiteral("headline"),
             QStringLiteral("Screen %1: %2").arg(qint64(info.screenIndex) + 1).arg(info.screenName)},
            {QStringLiteral("shouldExist"), hasContent},
            {QStringLiteral("shouldBeVisible"),
             hasContent && info.playbackState == QStringLiteral("playing")},
            {QStringLiteral("contentTitle"), info.contentTitle},
            {QStringLiteral("contentType"), info.contentType},
            {QStringLiteral("isPlaying"), info.playbackState == QStringLiteral("playing")},
            {QStringLiteral("sizeText"), DebugViewStyle::sizeText(info.screenFrame)},
            {QStringLiteral("configText"), QStringLiteral("Config: ") + info.playbackState},
            {QStringLiteral("configColor"), DebugViewStyle::stateColor(info.playbackState)},
            {QStringLiteral("actualText"), QStringLiteral("Actual: ") + actual},
            {QStringLiteral("actualColor"), info.actualIsPaused
                                                ? QStringLiteral("orange")
                                                : DebugViewStyle::stateColor(info.actualPlaybackState)},
            {QStringLiteral("isOccluded"), info.isOccluded},
            {QStringLiteral("screenText"),
             QStringLiteral("Screen: ") + DebugViewStyle::frameText(info.screenFrame)},
            {QStringLiteral("windowText"),
             QStringLiteral("Window: ") + DebugViewStyle::frameText(info.windowFrame)},
            {QStringLiteral("isLast"), i == playerDetails_.size() - 1},
        });
    }
    return list;
}

QString DebugViewModel::daemonStatusLabel() const
{
    return DebugViewStyle::daemonStatusLabel(daemonStatus_);
}

QString DebugViewModel::daemonStatusColor() const
{
    return DebugViewStyle::daemonStatusColor(daemonStatus_);
}

QString DebugViewModel::lastUpdate() const
{
    return currentTime();
}

QString DebugViewModel::displayModeText() const
{
    return QStringLiteral("Display Mode: ") + (playerManager_.configuration().mode == DisplayMode::mirrored
                                                   ? QStringLiteral("Mirrored")
                                                   : QStringLiteral("Per Display"));
}

QString DebugViewModel::globalPlaybackText() const
{
    return QStringLiteral("Global Playback: ") + toRaw(playerManager_.configuration().playbackState);
}

QString DebugViewModel::autoWallpaperText() const
{
    return QStringLiteral("Auto Wallpaper: ") +
           (suite_.get(SharedSettings::autoSetWallpaper()) ? QStringLiteral("On") : QStringLiteral("Off"));
}

QString DebugViewModel::aerialCreationText() const
{
    return QStringLiteral("Aerial Creation: ") + (suite_.get(SharedSettings::enableAerialCreation())
                                                      ? QStringLiteral("On")
                                                      : QStringLiteral("Off"));
}

QVariantList DebugViewModel::arrangementLines() const
{
    QVariantList lines;
    const PlayerArrangement arrangement = playerManager_.current();
    if (const MirroredPlayerItem* mirrored = arrangement.mirroredItem()) {
        lines.append(line(QStringLiteral("Arrangement: Mirrored (%1 screens)").arg(screens_.screens().size()),
                          QStringLiteral("blue")));
        if (mirrored->state.currentItem) {
            lines.append(line(QStringLiteral("Mirrored Content: ") + mirrored->state.currentItem->title,
                              QStringLiteral("blue")));
        }
        return lines;
    }
    const QList<PlayerItem> items = arrangement.items(screens_);
    lines.append(line(QStringLiteral("Arrangement: Individual (%1 players)").arg(items.size()),
                      QStringLiteral("orange")));
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].state.currentItem) {
            lines.append(
                line(QStringLiteral("Player %1: %2").arg(i + 1).arg(items[i].state.currentItem->title),
                     QStringLiteral("orange")));
        } else {
            lines.append(
                line(QStringLiteral("Player %1: No content").arg(i + 1), QStringLiteral("secondary")));
        }
    }
    return lines;
}

QString DebugViewModel::orchestratorStateText() const
{
    return DebugViewStyle::capitalized(orchestratorState_);
}

QString DebugViewModel::orchestratorStateColor() const
{
    return DebugViewStyle::orchestratorStateColor(orchestratorState_);
}
