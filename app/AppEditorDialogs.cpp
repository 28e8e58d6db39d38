#include "AppEditorDialogs.h"

#include "Alert.h"
#include "AlertPresenter.h"
#include "AppLogger.h"
#include "UrlOpener.h"

#include <QCoroSignal>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

namespace {

// Turns a dialog's accepted() and rejected() into one signal a coroutine can wait for.
class DialogOutcome : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void accept() { emit finished(true); }
    void reject() { emit finished(false); }

signals:
    void finished(bool accepted);
};

} // namespace

AppEditorDialogs::AppEditorDialogs(UrlOpener& opener) : opener_(opener) {}

AppEditorDialogs& AppEditorDialogs::shared()
{
    static AppEditorDialogs dialogs(UrlOpener::shared());
    return dialogs;
}

QCoro::Task<std::optional<QString>>
AppEditorDialogs::runDialog(const QString& type, const QVariantMap& properties, const QString& resultProperty)
{
    const QString dialogType = type;
    const QVariantMap values = properties;
    const QString result = resultProperty;
    const QPointer<QQuickView> window = window_;
    if (!window || !window->engine()) {
        co_return std::nullopt;
    }
    QQmlComponent component(window->engine());
    component.setData(QStringLiteral("import QtQuick.Dialogs\n%1 {}\n").arg(dialogType).toUtf8(), QUrl());
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(values));
    if (!dialog) {
        AppLogger::error(
            QStringLiteral("The %1 could not be shown: %2").arg(dialogType, component.errorString()));
        co_return std::nullopt;
    }
    dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow*>(window.data())));
    DialogOutcome outcome;
    QObject::connect(dialog.get(), SIGNAL(accepted()), &outcome, SLOT(accept()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), &outcome, SLOT(reject()));
    QMetaObject::invokeMethod(dialog.get(), "open");
    auto finished = qCoro(&outcome, &DialogOutcome::finished);
    const bool accepted = co_await finished;
    if (!accepted) {
        co_return std::nullopt;
    }
    const QUrl chosen = dialog->property(result.toUtf8().constData()).toUrl();
    if (!chosen.isLocalFile()) {
        co_return std::nullopt;
    }
    co_return chosen.toLocalFile();
}

QCoro::Task<std::optional<QString>> AppEditorDialogs::chooseVideoFile()
{
    return runDialog(QStringLiteral("FileDialog"),
                     {{QStringLiteral("title"), QStringLiteral("Select Video File")},
                      {QStringLiteral("currentFolder"), QUrl::fromLocalFile(QDir::homePath())},
                      {QStringLiteral("nameFilters"),
                       QStringList{QStringLiteral("Movies (*.mov *.mp4 *.m4v *.mkv *.webm)")}}},
                     QStringLiteral("selectedFile"));
}

QCoro::Task<void> AppEditorDialogs::showWarning(const QString& message, const QString& informativeText)
{
    Alert alert{Alert::Style::warning, message, informativeText, {QStringLiteral("OK")}};
    QCoro::Task<int> shown = AlertPresenter::shared()->run(alert);
    co_await shown;
}

QCoro::Task<int> AppEditorDialogs::ask(const QString& message, const QString& informativeText,
                                       const QStringList& buttons)
{
    return AlertPresenter::shared()->run(
        Alert{Alert::Style::informational, message, informativeText, buttons});
}

QCoro::Task<std::optional<QString>>
AppEditorDialogs::chooseSaveFile(const QString& title, const QString& message, const QString& proposedName)
{
    // 2: FileDialog.SaveFile.
    return runDialog(
        QStringLiteral("FileDialog"),
        {{QStringLiteral("title"), title.isEmpty() ? message : title},
         {QStringLiteral("fileMode"), 2},
         {QStringLiteral("nameFilters"), QStringList{QStringLiteral("QuickTime movie (*.mov)")}},
         {QStringLiteral("currentFolder"), QUrl::fromLocalFile(QDir::homePath())},
         {QStringLiteral("selectedFile"), QUrl::fromLocalFile(QDir::home().filePath(proposedName))}},
        QStringLiteral("selectedFile"));
}

QCoro::Task<std::optional<QString>> AppEditorDialogs::chooseFolder(const QString& title,
                                                                   const QString& message)
{
    return runDialog(QStringLiteral("FolderDialog"),
                     {{QStringLiteral("title"), title.isEmpty() ? message : title},
                      {QStringLiteral("currentFolder"), QUrl::fromLocalFile(QDir::homePath())}},
                     QStringLiteral("selectedFolder"));
}

void AppEditorDialogs::showFolder(const QString& path)
{
    opener_.showFolder(path);
}

#include "AppEditorDialogs.moc"
