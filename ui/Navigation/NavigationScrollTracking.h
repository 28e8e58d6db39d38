#pragma once

#include "NavigationItem.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The offset bookkeeping of a page scroller: the title shows once the content has scrolled past
// `titleThreshold` (strictly); while `isScrollLocked` the content is held at the offset it had when the
// lock began, moves of more than half a point are undone, and the owner hears the held offset.
class NavigationScrollTracking : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(qreal titleThreshold READ titleThreshold WRITE setTitleThreshold NOTIFY titleThresholdChanged)
    Q_PROPERTY(bool isScrollLocked READ isScrollLocked WRITE setScrollLocked NOTIFY isScrollLockedChanged)
    Q_PROPERTY(bool showTitle READ showTitle NOTIFY showTitleChanged)
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY navigationTitleChanged)

public:
    static constexpr qreal defaultTitleThreshold = 46;

    explicit NavigationScrollTracking(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    qreal titleThreshold() const { return titleThreshold_; }
    void setTitleThreshold(qreal threshold);
    bool isScrollLocked() const { return isScrollLocked_; }
    // Not a change when the view is first set up: a view locked from the start holds the latest offset.
    void setScrollLocked(bool locked);
    bool showTitle() const { return showTitle_; }
    QString navigationTitle() const { return showTitle_ ? title_ : QString(); }

    qreal latestOffset() const { return latestOffset_; }
    std::optional<qreal> lockedOffset() const { return lockedOffset_; }

    // A new vertical content offset: emits `scrollOffsetChanged` with what the owner hears and
    // `scrollBackRequested` when a locked view must jump back.
    Q_INVOKABLE void handleScrollOffsetChange(qreal offset);
    void classBegin() override { isSetUp_ = false; }
    void componentComplete() override { isSetUp_ = true; }

    // Shows the navigation title on the page's navigation item, when it has one.
    Q_INVOKABLE void applyTitle(NavigationItem* item) const;

signals:
    void titleChanged();
    void titleThresholdChanged();
    void isScrollLockedChanged();
    void showTitleChanged();
    void navigationTitleChanged();
    void scrollOffsetChanged(qreal offset);
    void scrollBackRequested(qreal offset);

private:
    void updateTitleVisibility(qreal value);

    QString title_;
    qreal titleThreshold_ = defaultTitleThreshold;
    bool isScrollLocked_ = false;
    bool showTitle_ = false;
    qreal latestOffset_ = 0;
    std::optional<qreal> lockedOffset_;
    // Made in C++, it is set up at once; in QML once its bindings are in.
    bool isSetUp_ = true;
};
