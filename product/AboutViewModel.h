#pragma once

#include "Bundle.h"

#include <QObject>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <memory>

class AboutWindow;

// What one AboutView shows and does: the bundle's name, version and icon, the rights notice, the
// acknowledgements resource once the view has appeared, and the acknowledgements window it made (one
// per view, shown and centred again on every use).
class AboutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The bundle read; the main bundle when empty.
    Q_PROPERTY(QString bundlePath READ bundlePath WRITE setBundlePath NOTIFY bundleChanged)
    Q_PROPERTY(QString applicationName READ applicationName NOTIFY bundleChanged)
    // Empty unless the bundle has both a version and a build.
    Q_PROPERTY(QString versionText READ versionText NOTIFY bundleChanged)
    // Empty when the bundle has no icon.
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY bundleChanged)
    Q_PROPERTY(QString rightsNotice READ rightsNotice CONSTANT)
    // Empty until appear() has found the resource.
    Q_PROPERTY(QUrl acknowledgementsUrl READ acknowledgementsUrl NOTIFY acknowledgementsUrlChanged)

public:
    explicit AboutViewModel(QObject* parent = nullptr);
    ~AboutViewModel() override;

    QString bundlePath() const { return bundlePath_; }
    void setBundlePath(const QString& path);
    QString applicationName() const { return applicationName(bundle()); }
    QString versionText() const { return versionText(bundle().info()); }
    QUrl iconSource() const;
    QString rightsNotice() const;
    QUrl acknowledgementsUrl() const { return acknowledgementsUrl_; }

    // "CFBundleName", or "Unknown".
    static QString applicationName(const Bundle& bundle);
    // "Version 1.2 (7)" with both a version and a build; empty otherwise.
    static QString versionText(const Bundle::Info& info);

    // The view came on screen: looks up the acknowledgements resource.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void showAcknowledgements();
    Q_INVOKABLE void visitWebsite() const;
    // A press on the view's background: the window manager moves `window` from here.
    Q_INVOKABLE bool startWindowMove(QWindow* window) const;

    AboutWindow* acknowledgementsWindow() const { return acknowledgementsWindow_.get(); }

signals:
    void bundleChanged();
    void acknowledgementsUrlChanged();

private:
    Bundle bundle() const;
    QString resource(const QString& name) const;

    QString bundlePath_;
    QUrl acknowledgementsUrl_;
    std::unique_ptr<AboutWindow> acknowledgementsWindow_;
};
