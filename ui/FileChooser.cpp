/*
 * Wraps a QFileDialog whose settings are taken from the properties at the moment open() builds it;
 * later property changes do not reach a dialog already shown. open() returns without waiting, and
 * the handler of the dialog's finished signal stores the choice and answers with accepted() or
 * rejected(). dialog_ is the state they share: it prevents a second dialog and decides
 * isVisible().
 */
#include "FileChooser.h"

#include "AppLogger.h"
#include "Appearance.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>

FileChooser::FileChooser(QObject* parent) : QObject(parent) {}

FileChooser::~FileChooser()
{
    // The dialog is created without a parent, so Qt's parent-child cleanup would not remove it
    // along with the chooser. Deleting null does nothing when no dialog is open.
    delete dialog_.data();
}

void FileChooser::setTitle(const QString& title)
{
    // An equal value emits nothing, which keeps two-way bindings from triggering each other; the
    // other setters follow the same rule.
    if (title != title_) {
        title_ = title;
        emit titleChanged();
    }
}

void FileChooser::setFileMode(FileMode mode)
{
    if (mode != fileMode_) {
        fileMode_ = mode;
        emit fileModeChanged();
    }
}

void FileChooser::setNameFilters(const QStringList& filters)
{
    if (filters != nameFilters_) {
        nameFilters_ = filters;
        emit nameFiltersChanged();
    }
}

void FileChooser::setAcceptLabel(const QString& label)
{
    if (label != acceptLabel_) {
        acceptLabel_ = label;
        emit acceptLabelChanged();
    }
}

void FileChooser::setCurrentFolder(const QUrl& folder)
{
    if (folder != currentFolder_) {
        currentFolder_ = folder;
        emit currentFolderChanged();
    }
}

void FileChooser::setSelectedFile(const QUrl& file)
{
    // An empty URL clears the selection instead of storing a list with one empty entry. Setting a
    // file replaces a multiple selection.
    const QList<QUrl> files = file.isEmpty() ? QList<QUrl>{} : QList<QUrl>{file};
    if (files != selectedFiles_) {
        selectedFiles_ = files;
        emit selectedFileChanged();
    }
}

void FileChooser::setParentWindow(QWindow* window)
{
    if (window != parentWindow_) {
        parentWindow_ = window;
        emit parentWindowChanged();
    }
}

QList<QUrl> FileChooser::places()
{
    QList<QUrl> urls{QUrl::fromLocalFile(QDir::homePath())};
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        const QUrl url = QUrl::fromLocalFile(folder);
        // The empty check is needed because QDir treats an empty path as the current directory,
        // which exists. The contains check lists a folder once when two locations resolve to the
        // same one.
        if (!folder.isEmpty() && QDir(folder).exists() && !urls.contains(url))
            urls.append(url);
    }
    urls.append(QUrl::fromLocalFile(QDir::rootPath()));
    // Drives a user mounted or plugged in; the system's own mounts (/boot, /run, …) stay out.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        const bool userDrive = root.startsWith(QLatin1String("/media/")) ||
                               root.startsWith(QLatin1String("/run/media/")) ||
                               root.startsWith(QLatin1String("/mnt/"));
        // Mounts not backed by a device node, such as a network share under /mnt, are left out.
        const bool drive = volume.device().startsWith("/dev/");
        if (userDrive && drive && volume.isValid() && volume.isReady() &&
            !urls.contains(QUrl::fromLocalFile(root)))
            urls.append(QUrl::fromLocalFile(root));
    }
    return urls;
}

QPalette FileChooser::palette(bool dark)
{
    // One blue for both schemes: white on it reads at about 5.9:1.
    const QColor highlight(0x2a, 0x62, 0xb8);
    const QColor window = dark ? QColor(0x2d, 0x2d, 0x2d) : QColor(0xf2, 0xf2, 0xf2);
    const QColor base = dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white);
    const QColor alternate = dark ? QColor(0x26, 0x26, 0x26) : QColor(0xf5, 0xf5, 0xf5);
    const QColor text = dark ? QColor(0xec, 0xec, 0xec) : QColor(0x1d, 0x1d, 0x1f);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3a) : QColor(0xfa, 0xfa, 0xfa);
    const QColor muted = dark ? QColor(0x8c, 0x8c, 0x8c) : QColor(0x76, 0x76, 0x7a);
    // Derives a full palette, including the shades not set below, from these two colours; the
    // calls that follow override single roles in all colour groups.
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    // As link text on the dark base the highlight blue would reach only about 2.8:1, so the dark
    // scheme takes a lighter one.
    palette.setColor(QPalette::Link, dark ? QColor(0x6c, 0xa6, 0xf5) : highlight);
    // The highlighted row looks the same whether or not its list has the focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // Must follow the calls without a group, which write the disabled group too and would
    // overwrite the muted colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

// An explicitly set window wins; otherwise the nearest Quick item or window among the QObject
// ancestors decides.
QWindow* FileChooser::transientParent() const
{
    if (parentWindow_)
        return parentWindow_;
    for (QObject* object = parent(); object; object = object->parent()) {
        // The walk ends at the first item, even if that item is in no window yet and the result is
        // null.
        if (auto* item = qobject_cast<QQuickItem*>(object))
            return item->window();
        if (auto* window = qobject_cast<QWindow*>(object))
            return window;
    }
    return nullptr;
}

void FileChooser::open()
{
    if (dialog_) {
        dialog_->raise();
        return;
    }
    // Creating a widget without a QApplication aborts the process, so this check has to come
    // before the dialog is built.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        AppLogger::error(QStringLiteral("The file chooser could not be shown: no widget application"));
        emit rejected();
        return;
    }
    auto* dialog = new QFileDialog(nullptr, title_);
    // The dialog deletes itself once closed, so each showing builds a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    switch (fileMode_) {
    case OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case OpenFiles:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case SaveFile:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case OpenFolder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!nameFilters_.isEmpty())
        dialog->setNameFilters(nameFilters_);
    if (!acceptLabel_.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, acceptLabel_);
    // An empty or remote URL leaves the dialog in its default folder.
    if (currentFolder_.isLocalFile())
        dialog->setDirectory(currentFolder_.toLocalFile());
    // Only saving proposes the stored selection; after an accepted save, the next one starts from
    // that file unless the selection is changed.
    if (fileMode_ == SaveFile && selectedFile().isLocalFile())
        dialog->selectFile(selectedFile().toLocalFile());
    // What follows only shows in the toolkit's dialog; a desktop's own chooser has its places and colours.
    dialog->setSidebarUrls(places());
    dialog->setPalette(palette(Appearance::shared().isDark()));
    dialog->resize(860, 540);
    // The name belongs to the inside of Qt's dialog and is no public API, hence the null check.
    // The sizes add up to the width of 860.
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({190, 670});
    if (QWindow* parent = transientParent()) {
        // Forces the native window into existence; before that, windowHandle() returns null for a
        // widget that was never shown.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(parent);
    }
    dialog_ = dialog;
    connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        // Accepting without any URL counts as a rejection, and a rejection leaves the previous
        // selection untouched.
        const bool chosen = result == QDialog::Accepted && !dialog->selectedUrls().isEmpty();
        if (chosen) {
            selectedFiles_ = dialog->selectedUrls();
            emit selectedFileChanged();
        }
        // Cleared before the answer is emitted, so a receiver sees the chooser as closed and can
        // call open() again. The selection is stored earlier still, so that accepted() finds the
        // new files.
        dialog_ = nullptr;
        if (chosen)
            emit accepted();
        else
            emit rejected();
        // Last: a waiting caller may let go of the chooser here.
        emit visibleChanged();
    });
    // Shows the dialog window-modal and returns at once.
    dialog->open();
    emit visibleChanged();
}

void FileChooser::close()
{
    // Rejecting runs the finished handler, so closing an open dialog also ends in rejected().
    if (dialog_)
        dialog_->reject();
}
