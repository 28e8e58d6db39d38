#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

class VistrelEditor;

// The asset view's logic: which dropped file loads, and the window's subtitle.
class EditorAssetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY filenameChanged)

public:
    explicit EditorAssetViewModel(QObject* parent = nullptr);

    QObject* editor() const;
    void setEditor(QObject* editor);
    QString filename() const { return filename_; }

    // The first URL that names a local regular file whose content is a video, whatever its name says.
    static std::optional<QString> droppedMovie(const QList<QUrl>& urls);
    // Whether a drag carrying `urls` would load; the drop zone lights up only then.
    Q_INVOKABLE bool accepts(const QList<QUrl>& urls) const;
    // Loads the dropped movie; false (nothing loads) when the drop holds none.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);
    // The chooser, then the chosen movie.
    Q_INVOKABLE void browse();

signals:
    void editorChanged();
    void filenameChanged();

private:
    void followFileName();

    QPointer<VistrelEditor> editor_;
    QMetaObject::Connection fileNameConnection_;
    QString filename_;
};
