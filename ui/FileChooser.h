#pragma once

#include <QFileDialog>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QWindow>

// The application's file chooser: the desktop's own (the portal's) where the platform theme offers one,
// otherwise the toolkit's dialog with the places a user looks in, a path field and the application's
// colours. Needs a widget application; without one, open() answers rejected().
class FileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(FileMode fileMode READ fileMode WRITE setFileMode NOTIFY fileModeChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(QString acceptLabel READ acceptLabel WRITE setAcceptLabel NOTIFY acceptLabelChanged)
    Q_PROPERTY(QUrl currentFolder READ currentFolder WRITE setCurrentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(QUrl selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectedFileChanged)
    Q_PROPERTY(QList<QUrl> selectedFiles READ selectedFiles NOTIFY selectedFileChanged)
    Q_PROPERTY(QWindow* parentWindow READ parentWindow WRITE setParentWindow NOTIFY parentWindowChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    enum FileMode { OpenFile, OpenFiles, SaveFile, OpenFolder };
    Q_ENUM(FileMode)

    explicit FileChooser(QObject* parent = nullptr);
    ~FileChooser() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    FileMode fileMode() const { return fileMode_; }
    void setFileMode(FileMode mode);
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList& filters);
    QString acceptLabel() const { return acceptLabel_; }
    void setAcceptLabel(const QString& label);
    QUrl currentFolder() const { return currentFolder_; }
    void setCurrentFolder(const QUrl& folder);
    QUrl selectedFile() const { return selectedFiles_.value(0); }
    void setSelectedFile(const QUrl& file);
    QList<QUrl> selectedFiles() const { return selectedFiles_; }
    QWindow* parentWindow() const { return parentWindow_; }
    void setParentWindow(QWindow* window);
    bool isVisible() const { return dialog_ != nullptr; }

    // The places the toolkit's dialog lists: home, desktop, documents, pictures, videos (those that
    // exist), the file system and the mounted drives.
    static QList<QUrl> places();
    // Colours of the toolkit's dialog in the light or dark appearance: the highlighted row's text
    // keeps a contrast of at least 4.5 against its highlight.
    static QPalette palette(bool dark);
    // The dialog while it is open (for the tests and the portal check).
    QFileDialog* dialog() const { return dialog_; }

public slots:
    void open();
    void close();

signals:
    void titleChanged();
    void fileModeChanged();
    void nameFiltersChanged();
    void acceptLabelChanged();
    void currentFolderChanged();
    void selectedFileChanged();
    void parentWindowChanged();
    void visibleChanged();
    void accepted();
    void rejected();

private:
    QWindow* transientParent() const;

    QString title_;
    FileMode fileMode_ = OpenFile;
    QStringList nameFilters_;
    QString acceptLabel_;
    QUrl currentFolder_;
    QList<QUrl> selectedFiles_;
    QPointer<QWindow> parentWindow_;
    QPointer<QFileDialog> dialog_;
};
