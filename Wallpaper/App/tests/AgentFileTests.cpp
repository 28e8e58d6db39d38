#include "AgentDesktop.h"
#include "EventWait.h"
#include "ScreenExtensions.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"
#include "WindowManagerStandIn.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

const QString agentProgram = QStringLiteral(VISTREL_AGENT_PROGRAM);
const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

QRgb screenCentre()
{
    return AgentDesktop::pixel(AgentDesktop::desktop(),
                               QGuiApplication::primaryScreen()->geometry().center());
}

// The mapped top-level windows typed as desktops: the agent's wallpaper windows.
QList<xcb_window_t> shownDesktopWindows()
{
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const WindowManagerStandIn x11;
    const xcb_atom_t type = x11.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = x11.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    QList<xcb_window_t> shown;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = xcb_query_tree_children(tree)[i];
        auto* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        auto* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, type, XCB_ATOM_ATOM, 0, 1), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && property &&
            xcb_get_property_value_length(property) == 4 &&
            *static_cast<const xcb_atom_t*>(xcb_get_property_value(property)) == desktop) {
            shown << window;
        }
        free(attributes);
        free(property);
    }
    free(tree);
    return shown;
}

// The agent on the test's screen, its log kept for the test's output.
class AgentFileTest : public TemporaryFolderTest {
protected:
    ~AgentFileTest() override
    {
        if (agent_.state() != QProcess::NotRunning) {
            agent_.terminate();
            if (!agent_.waitForFinished(10000)) {
                agent_.kill();
                agent_.waitForFinished();
            }
        }
    }
    bool startAgent()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        agent_.setProcessEnvironment(environment);
        agent_.setProcessChannelMode(QProcess::MergedChannels);
        agent_.setStandardOutputFile(path(QStringLiteral("agent.log")));
        agent_.start(agentProgram, {});
        return agent_.waitForStarted();
    }
    // The agent's playable copies of the item `id`.
    QStringList cacheCopies(const QString& id) const
    {
        QStringList copies;
        QDirIterator files(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")),
                           {id + QStringLiteral(".mov"), id + QStringLiteral(".*.mov")},
                           QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            copies << files.next();
        }
        return copies;
    }
    void save(const QString& name) const
    {
        QDir().mkpath(screenshots);
        EXPECT_TRUE(AgentDesktop::desktop().save(screenshots + QStringLiteral("/") + name));
    }

    QProcess agent_;
};

} // namespace

// The file of the playing wallpaper goes away, library file and the agent's copy both, then comes back.
TEST_F(AgentFileTest, AWallpaperWhoseFileGoesAwayKeepsItsPictureAndPlaysAgainWhenItIsBack)
{
    const QString library = path(QStringLiteral("library/wallpaper.mp4"));
    makeFolder(QStringLiteral("library"));
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-red.mp4")), library));
    PlaylistItem item =
        AgentDesktop::fixtureItem(QStringLiteral("wallpaper"), QStringLiteral("solid-red.mp4"));
    item.url = QUrl::fromLocalFile(library);
    Preferences suite(SharedSettings::suiteName());
    SharedSettings::registerDefaults(suite);
    suite.set(SharedSettings::enableAerialCreation(), false);
    suite.update(SharedSettings::playerConfiguration(), [&](PlayerConfiguration& configuration) {
        configuration.mode = DisplayMode::individual;
        configuration.playbackState = PlaybackState::playing;
        PlayerQueue queue;
        queue.items = {item};
        configuration.individual = {
            {*ScreenExtensions::screenUuid(*QGuiApplication::primaryScreen()), queue}};
    });

    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(processEventsUntil([] { return AgentDesktop::isRed(screenCentre()); }, 30000))
        << "never played";
    save(QStringLiteral("agent-file-before.png"));
    const QList<xcb_window_t> windows = shownDesktopWindows();
    ASSERT_EQ(windows.size(), 1);
    const QStringList copies = cacheCopies(item.vistrelId);
    ASSERT_EQ(copies.size(), 1);

    ASSERT_TRUE(QFile::remove(library));
    ASSERT_TRUE(QFile::remove(copies.first()));
    // What the main application's player bar shows meanwhile.
    ASSERT_TRUE(processEventsUntil([&] {
        return suite.get(SharedSettings::error()) ==
               QStringLiteral("Cannot play wallpaper: The file is missing");
    })) << suite.get(SharedSettings::error()).value_or(QStringLiteral("nothing")).toStdString();
    EXPECT_EQ(shownDesktopWindows(), windows);
    EXPECT_TRUE(AgentDesktop::isRed(screenCentre())) << "not the last picture";
    save(QStringLiteral("agent-file-during.png"));

    // Another video comes to the library file's place: it plays without anything else done.
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-blue.mp4")), library));
    EXPECT_TRUE(
        processEventsUntil([] { return shownDesktopWindows().size() == 1 && isBlue(screenCentre()); }, 15000))
        << "the file that came back never played";
    EXPECT_EQ(shownDesktopWindows(), windows) << "the window of the last picture was taken away meanwhile";
    save(QStringLiteral("agent-file-after.png"));
    EXPECT_TRUE(processEventsUntil([&] { return !suite.get(SharedSettings::error()); }))
        << "still said not to play";
    EXPECT_EQ(agent_.state(), QProcess::Running);
    // The agent's lines of the run, beside its screenshots.
    QFile::remove(screenshots + QStringLiteral("/agent-file.log"));
    QFile::copy(path(QStringLiteral("agent.log")), screenshots + QStringLiteral("/agent-file.log"));
}
