#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTest>

// The application's file dialog titled `title` while it is shown, or null.
inline QFileDialog* shownFileDialog(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title) {
            return dialog;
        }
    }
    return nullptr;
}

// Gives `dialog` the keyboard, as the window manager does with a window that opens; the test's screen has
// none. Until then the dialog's field has no focus, and the dialog takes each folder that a path typed
// there passes through as chosen.
inline bool activateFileDialog(QFileDialog& dialog)
{
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}
