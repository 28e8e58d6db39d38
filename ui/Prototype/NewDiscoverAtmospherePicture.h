#pragma once

#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The background picture of an atmospheric section: of the cards' picture URLs, in order, the first whose
// read succeeded, once the reads of the cards before it have ended. Empty while it is undecided and when
// no picture loads.
class NewDiscoverAtmospherePicture : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariantList urls READ urls WRITE setUrls NOTIFY urlsChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)

public:
    enum class Load { Absent, Reading, Loaded, Failed };

    explicit NewDiscoverAtmospherePicture(QObject* parent = nullptr);

    // The index of the chosen picture among the loads, or -1.
    static qsizetype choose(const QList<Load>& loads);

    QVariantList urls() const { return m_urls; }
    void setUrls(const QVariantList& urls);
    QUrl source() const { return m_source; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void urlsChanged();
    void sourceChanged();

private:
    void start();
    void mark(const QUrl& url, Load load);

    QVariantList m_urls;
    QList<QUrl> m_files;
    QList<Load> m_loads;
    QUrl m_source;
    bool m_complete = false;
};
