#include "AppEditorDialogs.h"

#include "Alert.h"
#include "AlertPresenter.h"
#include "UrlOpener.h"

#include <QCoroSignal>
#include <QDir>
#include <memory>

AppEditorDialogs::AppEditorDialogs(UrlOpener& opener) : opener_(opener) {}

AppEditorDialogs& AppEditorDialogs::shared()
{
    static AppEditorDialogs dialogs(UrlOpener::shared());
    return dialogs;
}

QCoro::Task<std::optional<QString>> AppEditorDialogs::runChooser(FileChooser::FileMode mode,
                                                                 const QString& title,
                                                                 const QStringList& nameFilters,
                                                                 const QString& proposedName)
{
    const QPointer<QQuickView> window = window_;
    if (!window) {
        co_return std::nullopt;
    }
    // Let go of by the event loop: the chooser may still be inside its own signal when this ends.
    const std::unique_ptr<FileChooser, void (*)(FileChooser*)> chooser(
        new FileChooser, [](FileChooser* c) { c->deleteLater(); });
    chooser->setTitle(title);
    chooser->setFileMode(mode);
    chooser->setNameFilters(nameFilters);
    chooser->setCurrentFolder(QUrl::fromLocalFile(QDir::homePath()));
    if (!proposedName.isEmpty()) {
        chooser->setSelectedFile(QUrl::fromLocalFile(QDir::home().filePath(proposedName)));
    }
    chooser->setParentWindow(window.data());
    bool accepted = false;
    QObject::connect(chooser.get(), &FileChooser::accepted, chooser.get(), [&accepted] { accepted = true; });
    chooser->open();
    if (chooser->isVisible()) {
        co_await qCoro(chooser.get(), &FileChooser::visibleChanged);
    }
    if (!accepted || !chooser->selectedFile().isLocalFile()) {
        co_return std::nullopt;
    }
    co_return chooser->selectedFile().toLocalFile();
}

QCoro::Task<std::optional<QString>> AppEditorDialogs::chooseVideoFile()
{
    return runChooser(FileChooser::OpenFile, QStringLiteral("Select Video File"),
                      {QStringLiteral("Movies (*.mov *.mp4 *.m4v *.mkv *.webm)")});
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
    return runChooser(FileChooser::SaveFile, title.isEmpty() ? message : title,
                      {QStringLiteral("QuickTime movie (*.mov)")}, proposedName);
}

QCoro::Task<std::optional<QString>> AppEditorDialogs::chooseFolder(const QString& title,
                                                                   const QString& message)
{
    return runChooser(FileChooser::OpenFolder, title.isEmpty() ? message : title, {});
}

void AppEditorDialogs::showFolder(const QString& path)
{
    opener_.showFolder(path);
}
