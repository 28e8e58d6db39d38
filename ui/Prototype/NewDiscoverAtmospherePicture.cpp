#include "NewDiscoverAtmospherePicture.h"

#include "NewDiscoverImageCache.h"
#include "NewDiscoverImageProvider.h"

#include <QQmlEngine>

NewDiscoverAtmospherePicture::NewDiscoverAtmospherePicture(QObject* parent) : QObject(parent)
{
    NewDiscoverImageCache& cache = NewDiscoverImageCache::shared();
    connect(&cache, &NewDiscoverImageCache::loaded, this,
            [this](const QUrl& url) { mark(url, Load::Loaded); });
    connect(&cache, &NewDiscoverImageCache::failed, this,
            [this](const QUrl& url) { mark(url, Load::Failed); });
}

qsizetype NewDiscoverAtmospherePicture::choose(const QList<Load>& loads)
{
    for (qsizetype i = 0; i < loads.size(); ++i) {
        if (loads[i] == Load::Loaded) {
            return i;
        }
        if (loads[i] == Load::Reading) {
            return -1;
        }
    }
    return -1;
}

void NewDiscoverAtmospherePicture::setUrls(const QVariantList& urls)
{
    if (m_urls == urls) {
        return;
    }
    m_urls = urls;
    emit urlsChanged();
    start();
}

void NewDiscoverAtmospherePicture::componentComplete()
{
    m_complete = true;
    NewDiscoverImageProvider::install(qmlEngine(this));
    start();
}

void NewDiscoverAtmospherePicture::start()
{
    if (!m_complete) {
        return;
    }
    m_files.clear();
    m_loads.clear();
    for (const QVariant& url : std::as_const(m_urls)) {
        m_files.append(url.toUrl());
        m_loads.append(m_files.last().isEmpty() ? Load::Absent : Load::Reading);
    }
    // Marked before any request, so that a read failing at once finds its entry.
    for (const QUrl& file : std::as_const(m_files)) {
        if (!file.isEmpty() && NewDiscoverImageCache::shared().request(file)) {
            mark(file, Load::Loaded);
        }
    }
    mark({}, Load::Absent);
}

void NewDiscoverAtmospherePicture::mark(const QUrl& url, Load load)
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (!url.isEmpty() && m_files[i] == url && m_loads[i] == Load::Reading) {
            m_loads[i] = load;
        }
    }
    const qsizetype chosen = choose(m_loads);
    const QUrl source = chosen < 0 ? QUrl() : NewDiscoverImageProvider::source(m_files[chosen]);
    if (source != m_source) {
        m_source = source;
        emit sourceChanged();
    }
}
