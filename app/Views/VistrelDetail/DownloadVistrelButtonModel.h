#pragma once

#include "AppServices.h"
#include "DownloadOperation.h"
#include "PlayerArrangement.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class FetchController;
class Vistrel;

// What the download button of one catalog vistrel shows and does, worked out from the library's copies
// of it, the running downloads and the players: Download, Update (an older copy), Cancel (a download
// runs) or Play Vistrel, the last as a menu of the displays when two or more play individually. It
// writes nothing itself: downloads go through the catalog manager, playing through the library.
class DownloadVistrelButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString vistrelId READ vistrelId WRITE setVistrelId NOTIFY vistrelIdChanged)
    Q_PROPERTY(qint64 catalogVersion READ catalogVersion WRITE setCatalogVersion NOTIFY catalogVersionChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString label READ label NOTIFY stateChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY stateChanged)
    // Each entry {id, title}: the displays to play on, by name; empty for the plain button.
    Q_PROPERTY(QVariantList displays READ displays NOTIFY stateChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progressValue NOTIFY progressChanged)

public:
    enum class State { Downloading, NotDownloaded, Outdated, Ready };
    Q_ENUM(State)

    explicit DownloadVistrelButtonModel(QObject* parent = nullptr);
    ~DownloadVistrelButtonModel() override;

    AppServices* services() const { return services_; }
    void setServices(AppServices* services);
    QString vistrelId() const { return vistrelId_; }
    void setVistrelId(const QString& vistrelId);
    qint64 catalogVersion() const { return catalogVersion_; }
    void setCatalogVersion(qint64 catalogVersion);
    // Asked before a first download (not an update); false starts nothing.
    void setOnDownload(std::function<bool()> onDownload) { onDownload_ = std::move(onDownload); }

    State state() const;
    QString label() const;
    QString symbol() const;
    bool isDownloading() const { return operation_ != nullptr; }
    QVariantList displays() const;
    bool hasProgress() const { return progress_.has_value(); }
    double progressValue() const { return progress_.value_or(0); }
    // A report kept for the ring: clamped to 0…1; a value that is not finite is ignored.
    static std::optional<double> acceptedProgress(const std::optional<double>& previous, double reported);

    // Fetches the library's copies, as each time the button comes on screen.
    Q_INVOKABLE void appear();
    // The plain button's action for the current state.
    Q_INVOKABLE void press();
    // A display menu entry: plays the library's copy on that display's player.
    Q_INVOKABLE void playOn(const QString& playerId);

signals:
    void servicesChanged();
    void vistrelIdChanged();
    void catalogVersionChanged();
    void stateChanged();
    void progressChanged();

private:
    Vistrel* localCopy() const;
    void follow();
    void followOperation();
    void report(double fraction);
    void play(const std::optional<QUuid>& player);
    void startDownload();

    QPointer<AppServices> services_;
    QString vistrelId_;
    qint64 catalogVersion_ = 0;
    std::function<bool()> onDownload_;
    std::unique_ptr<FetchController> fetchController_;
    // A controller made again after the button appeared (another vistrel, the services set late) fetches at
    // once: one never fetched reports no changes, and the button would keep its first label for good.
    bool appeared_ = false;
    QPointer<DownloadOperation> operation_;
    std::optional<double> progress_;
    PlayerArrangement playerArrangement_ = PlayerArrangement::individual({});
    QList<QMetaObject::Connection> followed_;
};
