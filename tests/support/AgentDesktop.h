#pragma once

#include "Fixtures.h"
#include "PlaylistItem.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

// The wallpaper agent started from a test on the session's real screens, and what those screens show.
class AgentDesktop {
public:
    AgentDesktop() = default;
    AgentDesktop(const AgentDesktop&) = delete;
    AgentDesktop& operator=(const AgentDesktop&) = delete;
    ~AgentDesktop()
    {
        if (agent_.state() != QProcess::NotRunning) {
            agent_.terminate();
            if (!agent_.waitForFinished(5000)) {
                agent_.kill();
                agent_.waitForFinished();
            }
        }
    }

    // A playlist item of a fixture clip, titled by its id.
    static PlaylistItem fixtureItem(const QString& id, const QString& file)
    {
        PlaylistItem item;
        item.vistrelId = id;
        item.title = id;
        item.url = QUrl::fromLocalFile(Fixtures::path(file));
        item.thumbnailUrl = QUrl::fromLocalFile(Fixtures::path(QStringLiteral("still.png")));
        item.appVersion = QStringLiteral("2.0");
        return item;
    }

    static bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }
    // Some picture other than the red clip.
    static bool isPicture(QRgb pixel)
    {
        return qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 60 && !isRed(pixel);
    }

    // The whole desktop, all screens.
    static QImage desktop()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect all = screen->virtualGeometry();
        return screen->grabWindow(0, all.x(), all.y(), all.width(), all.height()).toImage();
    }
    // `point` on the desktop, in the coordinates of the screens.
    static QRgb pixel(const QImage& desktop, const QPoint& point)
    {
        return desktop.pixel(point - QGuiApplication::primaryScreen()->virtualGeometry().topLeft());
    }

    // Starts the agent with software rendering, its output on the test's.
    bool start(const QString& program)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        agent_.setProcessEnvironment(environment);
        agent_.setProcessChannelMode(QProcess::ForwardedChannels);
        agent_.start(program, {});
        return agent_.waitForStarted();
    }
    const QProcess& process() const { return agent_; }

private:
    QProcess agent_;
};
