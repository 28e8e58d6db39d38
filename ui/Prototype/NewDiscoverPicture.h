#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A card's picture through the shared discover image cache: `source` is the cached picture for an Image,
// empty on a miss until the off-thread read has brought it; `failed` once that read found nothing.
class NewDiscoverPicture : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

public:
    explicit NewDiscoverPicture(QObject* parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    QUrl source() const { return m_source; }
    bool failed() const { return m_failed; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void urlChanged();
    void stateChanged();

private:
    void request();
    void settle(const QUrl& source, bool failed);

    QUrl m_url;
    QUrl m_source;
    bool m_failed = false;
    bool m_complete = false;
};
