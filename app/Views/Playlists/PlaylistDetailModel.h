#pragma once

#include "PlaylistItemListModel.h"
#include "PlaylistKeyHandler.h"
#include "PlaylistPlayControl.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The page of one playlist, known by id: it follows the playlist manager's published list, shows
// "Playlist not found" once the id is gone, and sends every change back through the managers. It holds
// the rows' selection and drag state and turns the arrow keys into selection moves.
class PlaylistDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY playlistIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY playlistChanged)
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY playlistChanged)
    Q_PROPERTY(QString name READ name NOTIFY playlistChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY playlistChanged)
    Q_PROPERTY(bool isFavorites READ isFavorites NOTIFY playlistChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY playlistChanged)
    Q_PROPERTY(bool hasToolbar READ hasToolbar NOTIFY playlistChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY playlistChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY playlistChanged)
    // The toolbar's actions menu.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY playlistChanged)
    Q_PROPERTY(QUrl headerImageUrl READ headerImageUrl NOTIFY headerImageChanged)
    // Whether the last header change cross-fades: only when an image was shown before. It is announced
    // before the URL, so a view reads it when the URL changes.
    Q_PROPERTY(bool headerAnimated READ headerAnimated NOTIFY headerAnimatedChanged)
    Q_PROPERTY(PlaylistItemListModel* rows READ rows CONSTANT)
    Q_PROPERTY(PlaylistPlayControl* playControl READ playControl CONSTANT)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)

public:
    explicit PlaylistDetailModel(QObject* parent = nullptr);
    ~PlaylistDetailModel() override;

    QString playlistId() const { return playlistId_.toString(QUuid::WithoutBraces); }
    void setPlaylistId(const QString& id);
    const std::optional<Playlist>& playlist() const { return playlist_; }
    bool found() const { return playlist_.has_value(); }
    QString navigationTitle() const { return playlist_ ? playlist_->name : QStringLiteral("Playlist"); }
    QString name() const { return playlist_ ? playlist_->name : QString(); }
    QString countText() const;
    bool isFavorites() const;
    bool isFavorite() const { return playlist_ && playlist_->isFavorite; }
    bool hasToolbar() const { return found() && !isFavorites(); }
    bool isEmpty() const { return !playlist_ || playlist_->items.isEmpty(); }
    QString deleteMessage() const;
    QVariantList actions() const;
    QUrl headerImageUrl() const { return headerImageUrl_.value_or(QUrl()); }
    bool headerAnimated() const { return headerAnimated_; }
    PlaylistItemListModel* rows() { return &rows_; }
    PlaylistPlayControl* playControl() { return &playControl_; }
    int selectedRow() const { return selected_ ? rows_.row(*selected_) : -1; }
    PlaylistKeyHandler& keyHandler() { return keyHandler_; }

    // Toolbar.
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void duplicate();
    // The confirmation's "Delete Playlist": deletes, then leaves the page.
    Q_INVOKABLE void confirmDelete();

    // Rows.
    Q_INVOKABLE void select(int row);
    // An arrow key's move of the selection; beeps when it cannot move.
    Q_INVOKABLE void navigate(int delta);
    Q_INVOKABLE void removeRow(int row);
    // The list came into or left the view: the arrow keys follow it meanwhile.
    Q_INVOKABLE void listAppeared();
    Q_INVOKABLE void listDisappeared();
    // The row's menu: entries {text, action, argument, destructive, separator, entries}.
    Q_INVOKABLE QVariantList rowMenu(int row) const;
    Q_INVOKABLE void triggerRowAction(int row, const QString& action, const QString& argument = {});

    // Drag and drop between rows: only this list's own drag moves a row, and only when the dropped
    // text is the dragged row's.
    Q_INVOKABLE void beginDrag(int row);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void dragEntered(int row);
    Q_INVOKABLE void dragExited(int row);
    Q_INVOKABLE bool drop(int row, const QString& text);
    bool isDragging() const { return dragging_.has_value(); }

    // "Playlist", else "Playlist 1", "Playlist 2", … : the first name no playlist has, exactly.
    static QString newPlaylistName(const QStringList& taken);

signals:
    void playlistIdChanged();
    void playlistChanged();
    void headerAnimatedChanged();
    void headerImageChanged();
    void selectionChanged();
    // The view scrolls the row to its centre, at once.
    void scrollToRowRequested(int row);

private:
    void sync(const QList<Playlist>& all);
    void loadHeaderImage(const Playlist& playlist);
    void setHeaderImage(const std::optional<QUrl>& url, bool animated);
    void setDropTarget(const std::optional<PlaylistRowKey>& key);
    void addToNewPlaylist(const PlaylistItem& item);

    QUuid playlistId_;
    std::optional<Playlist> playlist_;
    std::optional<QUrl> headerImageUrl_;
    bool headerAnimated_ = false;
    std::optional<PlaylistRowKey> selected_;
    std::optional<PlaylistRowKey> dragging_;
    std::optional<PlaylistRowKey> dropTarget_;
    PlaylistItemListModel rows_;
    PlaylistPlayControl playControl_;
    PlaylistKeyHandler keyHandler_;
    QMetaObject::Connection subscription_;
};
