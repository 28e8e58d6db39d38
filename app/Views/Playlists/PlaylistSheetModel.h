#pragma once

#include "Playlist.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The state of the sheet that creates a playlist or edits one: the typed name, the artwork the well
// shows and whether the user changed it. Images decode off the GUI thread, the latest request winning;
// a file that is no image leaves the well as it was. Saving hands the trimmed name and the image to the
// playlist manager, once per presentation.
class PlaylistSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Empty for a new playlist, else the id of the playlist to edit; read once, when set.
    Q_PROPERTY(QString editingId READ editingId WRITE setEditingId NOTIFY editingChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editingChanged)
    Q_PROPERTY(QString title READ title NOTIFY editingChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY editingChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QImage artwork READ artwork NOTIFY artworkChanged)
    Q_PROPERTY(bool artworkEdited READ artworkEdited NOTIFY artworkChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)

public:
    // The largest image the well decodes, in megabytes of pixels.
    static constexpr int allocationLimitMegabytes = 256;

    explicit PlaylistSheetModel(QObject* parent = nullptr);

    QString editingId() const { return editing_ ? editing_->id.toString(QUuid::WithoutBraces) : QString(); }
    void setEditingId(const QString& id);
    bool isEditing() const { return editing_.has_value(); }
    QString title() const;
    QString confirmTitle() const;
    QString name() const { return name_; }
    void setName(const QString& name);
    bool canSave() const;
    bool hasArtwork() const { return hasArtwork_; }
    QImage artwork() const { return artwork_; }
    bool artworkEdited() const { return artworkEdited_; }
    bool isLoading() const { return pendingRequest_ != 0; }

    // A file chosen in the open panel, or a local file dropped on the well.
    Q_INVOKABLE void chooseFile(const QUrl& url);
    // Image data dropped on the well.
    Q_INVOKABLE void dropImage(const QImage& image);
    Q_INVOKABLE void removeArtwork();
    // False, storing nothing, for an empty trimmed name or a second save.
    Q_INVOKABLE bool save();

    // The image of a local file, decoded within the allocation limit; a null image when it is none.
    static QImage decode(const QString& path);

signals:
    void editingChanged();
    void nameChanged();
    void artworkChanged();
    void loadingChanged();
    void saved();

private:
    // Decodes `url` off the GUI thread; `edits` marks the result as the user's change.
    void load(const QUrl& url, bool edits);
    void setArtwork(const QImage& image, bool present, bool edited);

    std::optional<Playlist> editing_;
    QString name_;
    QImage artwork_;
    bool hasArtwork_ = false;
    bool artworkEdited_ = false;
    bool saved_ = false;
    quint64 lastRequest_ = 0;
    quint64 pendingRequest_ = 0;
};
