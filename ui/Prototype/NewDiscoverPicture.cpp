#include "NewDiscoverPicture.h"

#include "NewDiscoverImageCache.h"
#include "NewDiscoverImageProvider.h"

#include <QQmlEngine>

NewDiscoverPicture::NewDiscoverPicture(QObject* parent) : QObject(parent)
{
    NewDiscoverImageCache& cache = NewDiscoverImageCache::shared();
    connect(&cache, &NewDiscoverImageCache::loaded, this, [this](const QUrl& url) {
        if (url == m_url) {
            settle(NewDiscoverImageProvider::source(url), false);
        }
    });
    connect(&cache, &NewDiscoverImageCache::failed, this, [this](const QUrl& url) {
        if (url == m_url) {
            settle({}, true);
        }
    });
}

void NewDiscoverPicture::setUrl(const QUrl& url)
{
    if (m_url == url) {
        return;
    }
    m_url = url;
    emit urlChanged();
    request();
}

void NewDiscoverPicture::componentComplete()
{
    m_complete = true;
    NewDiscoverImageProvider::install(qmlEngine(this));
    request();
}

void NewDiscoverPicture::request()
{
    if (!m_complete) {
        return;
    }
    settle({}, m_url.isEmpty());
    if (!m_url.isEmpty() && NewDiscoverImageCache::shared().request(m_url)) {
        settle(NewDiscoverImageProvider::source(m_url), false);
    }
}

void NewDiscoverPicture::settle(const QUrl& source, bool failed)
{
    if (m_source == source && m_failed == failed) {
        return;
    }
    m_source = source;
    m_failed = failed;
    emit stateChanged();
}
