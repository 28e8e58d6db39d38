#pragma once

#include "EditorDialogs.h"
#include "FileChooser.h"

#include <QPointer>
#include <QQuickView>

class UrlOpener;

// The editor's questions in the main window: the application's file and folder chooser for the window, the
// toolkit's alerts for warnings and questions, and the shell's opener to show a folder. Before the
// window is set the choosers answer nothing.
class AppEditorDialogs : public EditorDialogs {
public:
    explicit AppEditorDialogs(UrlOpener& opener);

    static AppEditorDialogs& shared();
    void setWindow(QQuickView* window) { window_ = window; }

    QCoro::Task<std::optional<QString>> chooseVideoFile() override;
    QCoro::Task<void> showWarning(const QString& message, const QString& informativeText) override;
    QCoro::Task<int> ask(const QString& message, const QString& informativeText,
                         const QStringList& buttons) override;
    QCoro::Task<std::optional<QString>> chooseSaveFile(const QString& title, const QString& message,
                                                       const QString& proposedName) override;
    QCoro::Task<std::optional<QString>> chooseFolder(const QString& title, const QString& message) override;
    void showFolder(const QString& path) override;

private:
    // Opens the application's chooser for the window, in the home folder; the local path chosen, nothing
    // when cancelled or without a window.
    QCoro::Task<std::optional<QString>> runChooser(FileChooser::FileMode mode, const QString& title,
                                                   const QStringList& nameFilters,
                                                   const QString& proposedName = {});

    UrlOpener& opener_;
    QPointer<QQuickView> window_;
};
