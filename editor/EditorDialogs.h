#pragma once

#include <QCoroTask>
#include <QString>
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
};
