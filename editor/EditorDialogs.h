#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// What the editor asks of the person through the application's windows: a movie to open and warnings
// to read. The application implements it with its file chooser and alerts; tests answer with doubles.
class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;

    // The path of the movie chosen in "Select Video File", or nothing when the chooser was cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseVideoFile() = 0;
    // A modal warning with one button; finishes when it is dismissed.
    virtual QCoro::Task<void> showWarning(const QString& message, const QString& informativeText) = 0;
    // A modal question; the index of the button pressed.
    virtual QCoro::Task<int> ask(const QString& message, const QString& informativeText,
                                 const QStringList& buttons) = 0;
    // Where to save a QuickTime movie, proposing `proposedName`; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(const QString& title, const QString& message,
                                                               const QString& proposedName) = 0;
    // One folder (new ones may be made); nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(const QString& title,
                                                             const QString& message) = 0;
    // Shows the folder in the file manager.
    virtual void showFolder(const QString& path) = 0;
};
