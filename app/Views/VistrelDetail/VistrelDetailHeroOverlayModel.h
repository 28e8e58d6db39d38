#pragma once

#include "AppServices.h"
#include "UserProfileRecord.h"
#include "VistrelRecord.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class ProfileManager;

// What the overlay of one hero page shows: the vistrel's title, description, facts and author, its web
// link and what its buttons get. On its first appearance it loads the author's public profile and the
// record again from the public database; the fresh record then replaces the page's copy on screen. Main
// thread.
class VistrelDetailHeroOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // The page's VistrelRecord; set once.
    Q_PROPERTY(QVariant vistrel READ vistrelValue WRITE setVistrel NOTIFY displayedChanged)
    Q_PROPERTY(QObject* profileManager READ profileManagerObject NOTIFY servicesChanged)
    Q_PROPERTY(QString vistrelId READ vistrelId NOTIFY displayedChanged)
    Q_PROPERTY(qint64 version READ version NOTIFY displayedChanged)
    Q_PROPERTY(QString title READ title NOTIFY displayedChanged)
    Q_PROPERTY(QString details READ details NOTIFY displayedChanged)
    // The facts joined by " · "; empty without facts.
    Q_PROPERTY(QString facts READ facts NOTIFY displayedChanged)
    Q_PROPERTY(bool hasAuthor READ hasAuthor NOTIFY displayedChanged)
    Q_PROPERTY(AuthorState authorState READ authorState NOTIFY authorChanged)
    Q_PROPERTY(QString authorName READ authorName NOTIFY authorChanged)
    // The public author's loaded avatar; empty for the "avatar-small" placeholder.
    Q_PROPERTY(QUrl authorAvatar READ authorAvatar NOTIFY authorChanged)
    // Empty when there is no link to offer.
    Q_PROPERTY(QUrl linkURL READ linkURLValue NOTIFY displayedChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY displayedChanged)
    // True while the fresh record takes the page copy's place, so that the views animate what it changes.
    Q_PROPERTY(bool freshArriving READ freshArriving NOTIFY freshArrivingChanged)

public:
    enum class AuthorState { Loading, Loaded, Failed };
    Q_ENUM(AuthorState)

    explicit VistrelDetailHeroOverlayModel(QObject* parent = nullptr);

    AppServices* services() const { return services_; }
    void setServices(AppServices* services);
    void setVistrel(const QVariant& vistrel);
    void setVistrel(const VistrelRecord& vistrel);
    // Where the link goes; the application's opener unless a test sets another.
    void setLinkOpener(std::function<void(const QUrl&)> opener) { openURL_ = std::move(opener); }

    std::optional<VistrelRecord> displayedVistrel() const { return freshVistrel_ ? freshVistrel_ : vistrel_; }
    ProfileManager* profileManager() const;
    QString vistrelId() const;
    qint64 version() const;
    QString title() const;
    QString details() const;
    QString facts() const { return factItems().join(QStringLiteral(" · ")); }
    QStringList factItems() const;
    bool hasAuthor() const;
    AuthorState authorState() const;
    QString authorName() const;
    QUrl authorAvatar() const;
    std::optional<QUrl> linkURL() const;
    QString linkTitle() const;
    bool hasLoadedPageData() const { return hasLoadedPageData_; }
    bool freshArriving() const { return freshArriving_; }

    // Resolution ("QHD (2560 × 1440)"), file size and duration, each only when the record has it.
    static QStringList factItems(const VistrelRecord& vistrel);
    // The trimmed address when it is an http or https URL with a host; nothing otherwise.
    static std::optional<QUrl> linkURL(const std::optional<QString>& text);
    // The public profile's display name, else "Vistrel User".
    static QString authorName(const UserProfileRecord& profile);

    // Starts the author and record loads on the first appearance only.
    Q_INVOKABLE void appear();
    // Pushes the author's profile page and records the page view.
    Q_INVOKABLE void openAuthorProfile();
    Q_INVOKABLE void openLink();

signals:
    void servicesChanged();
    void displayedChanged();
    void authorChanged();
    void freshArrivingChanged();

private:
    QCoro::Task<> loadAuthor(const CloudReference& author);
    QCoro::Task<> refreshVistrel(const CloudRecordID& recordID);
    QVariant vistrelValue() const;
    QUrl linkURLValue() const { return linkURL().value_or(QUrl()); }
    QObject* profileManagerObject() const;

    QPointer<AppServices> services_;
    std::optional<VistrelRecord> vistrel_;
    std::optional<VistrelRecord> freshVistrel_;
    std::optional<UserProfileRecord> authorProfile_;
    QUrl authorAvatar_;
    bool authorProfileFailed_ = false;
    bool hasLoadedPageData_ = false;
    bool freshArriving_ = false;
    std::function<void(const QUrl&)> openURL_;
};
