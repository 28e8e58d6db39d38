/*
 * Answers the About view's questions from a bundle that is looked up again on each read, so
 * changing the path only has to emit one signal for the properties that depend on it. appear()
 * finds the acknowledgements file, and showAcknowledgements() needs that address before it can
 * make its window. Web links and window moves are passed on to the shared AboutWindowController.
 */
#include "AboutViewModel.h"

#include "AboutWindow.h"
#include "AboutWindowController.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>

AboutViewModel::AboutViewModel(QObject* parent) : QObject(parent) {}

// Defined here because destroying the unique_ptr needs the complete AboutWindow, which the header
// only declares.
AboutViewModel::~AboutViewModel() = default;

void AboutViewModel::setBundlePath(const QString& path)
{
    if (path == bundlePath_) {
        return;
    }
    bundlePath_ = path;
    emit bundleChanged();
}

Bundle AboutViewModel::bundle() const
{
    return bundlePath_.isEmpty() ? Bundle::main() : Bundle(bundlePath_);
}

// Gives an empty string for a resource that does not exist, which the callers turn into an empty
// URL.
QString AboutViewModel::resource(const QString& name) const
{
    const QString path = QDir(bundle().resourcePath()).filePath(name);
    return QFileInfo::exists(path) ? path : QString();
}

QString AboutViewModel::applicationName(const Bundle& bundle)
{
    return bundle.bundleName().value_or(QStringLiteral("Unknown"));
}

QString AboutViewModel::versionText(const Bundle::Info& info)
{
    if (!info.version || !info.build) {
        return {};
    }
    return tr("Version %1 (%2)").arg(*info.version, *info.build);
}

QUrl AboutViewModel::iconSource() const
{
    const QString path = resource(QStringLiteral("AppIcon.png"));
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString AboutViewModel::rightsNotice() const
{
    return tr("© %1 Norvane. All rights reserved.").arg(QDate::currentDate().year());
}

void AboutViewModel::appear()
{
    const QString path = resource(QStringLiteral("Acknowledgements.md"));
    const QUrl url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    if (url != acknowledgementsUrl_) {
        acknowledgementsUrl_ = url;
        emit acknowledgementsUrlChanged();
    }
}

void AboutViewModel::showAcknowledgements()
{
    if (!acknowledgementsWindow_) {
        // Null when this object was not created by a QML engine; no window can be made then.
        QQmlEngine* engine = qmlEngine(this);
        if (!engine || acknowledgementsUrl_.isEmpty()) {
            return;
        }
        auto window = std::make_unique<AboutWindow>(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint,
                                                    tr("Acknowledgements"));
        QQmlComponent component(engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/AcknowledgementsView.qml")));
        if (!window->setContent(component, {{QStringLiteral("url"), acknowledgementsUrl_}})) {
            return;
        }
        // Kept only once its content exists, so a failed attempt leaves the member null and the
        // next call tries again.
        acknowledgementsWindow_ = std::move(window);
    }
    acknowledgementsWindow_->showCentred();
}

void AboutViewModel::visitWebsite() const
{
    AboutWindowController::shared().openUrl(AboutWindowController::websiteUrl());
}

bool AboutViewModel::startWindowMove(QWindow* window) const
{
    return window && AboutWindowController::shared().startSystemMove(*window);
}
