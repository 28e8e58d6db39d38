#include "EventWait.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

QStringList screenLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct UnplayableFile {
    const char* name;
    // A fixture, or nothing: an empty file of that name.
    bool isFixture;
};

void PrintTo(const UnplayableFile& file, std::ostream* out)
{
    *out << file.name;
}

} // namespace

// On the test's own display: a file that can never be played ends the program with an error.
class VistrelPlayUnplayableTest : public TemporaryFolderTest,
                                  public ::testing::WithParamInterface<UnplayableFile> {};

INSTANTIATE_TEST_SUITE_P(Files, VistrelPlayUnplayableTest,
                         ::testing::Values(UnplayableFile{"corrupt.mp4", true},
                                           UnplayableFile{"audio-only.m4a", true},
                                           UnplayableFile{"empty.mov", false}),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param.name)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .remove(QLatin1Char('-'))
                                 .toStdString();
                         });

TEST_P(VistrelPlayUnplayableTest, EndsWithAnErrorAndANonZeroExit)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const QString file = GetParam().isFixture ? Fixtures::path(name) : writeFile(name, {});
    QProcess play;
    play.start(QStringLiteral(VISTREL_PLAY), {file});
    // A hang guard only: the program ends as soon as the player gives up on the file.
    ASSERT_TRUE(play.waitForFinished(60000)) << "still running on a file it cannot play";
    EXPECT_EQ(play.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(play.exitCode(), 1);
    const QString errors = QString::fromUtf8(play.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("vistrel-play: cannot play %1: ").arg(file)))
        << errors.toStdString();
}

// On the test's own display: a file removed while it plays is waited for, as the agent does.
class VistrelPlayFileTest : public TemporaryFolderTest {};

TEST_F(VistrelPlayFileTest, KeepsRunningWhenAPlayingFileGoesAway)
{
    const QString file = path(QStringLiteral("wallpaper.mp4"));
    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-red.mp4")), file));
    QProcess play;
    play.start(QStringLiteral(VISTREL_PLAY), {file});
    ASSERT_TRUE(play.waitForStarted());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const QColor centre = screen->grabWindow(0).toImage().pixelColor(screen->geometry().center());
            return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
        },
        30000))
        << "the file never played";

    ASSERT_TRUE(QFile::remove(file));
    QString errors;
    const QString notice =
        QStringLiteral("vistrel-play: cannot play %1 any more: The file is missing; trying again").arg(file);
    ASSERT_TRUE(processEventsUntil([&] {
        errors += QString::fromUtf8(play.readAllStandardError());
        return errors.contains(notice) || play.state() == QProcess::NotRunning;
    })) << errors.toStdString();
    EXPECT_EQ(play.state(), QProcess::Running) << errors.toStdString();
    EXPECT_TRUE(errors.contains(notice)) << errors.toStdString();

    ASSERT_TRUE(QFile::copy(Fixtures::path(QStringLiteral("solid-red.mp4")), file));
    play.terminate();
    ASSERT_TRUE(play.waitForFinished(30000));
    EXPECT_EQ(play.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(play.exitCode(), 0) << "ended by the signal, not by the file";
}

// Two RandR monitors on one framebuffer, each with its own looping video, on each video output.
class VistrelPlayTest : public TemporaryFolderTest, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Outputs, VistrelPlayTest, ::testing::Values("gpu", "software"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(VistrelPlayTest, EachMonitorShowsItsOwnVideoUnderAStableIdentity)
{
    const QString shot = path(QStringLiteral("root.png"));
    const QString out = path(QStringLiteral("screens"));
    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VISTREL_VIDEO_OUTPUT"), QString::fromLatin1(GetParam()));
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    session.start(QStringLiteral(XORG_DUMMY_SESSION),
                  {QStringLiteral(TWO_MONITOR_PLAY), QStringLiteral(VISTREL_PLAY),
                   Fixtures::path(QStringLiteral("solid-red.mp4")),
                   Fixtures::path(QStringLiteral("solid-blue.mp4")), shot, out});
    ASSERT_TRUE(session.waitForFinished(120000));
    if (session.exitCode() == 77) {
        GTEST_SKIP() << "Xorg with the dummy driver cannot run here";
    }
    ASSERT_EQ(session.exitCode(), 0);

    const QImage root(shot);
    ASSERT_EQ(root.size(), QSize(2560, 720));
    for (const QPoint& point : {QPoint(100, 100), QPoint(640, 360), QPoint(1180, 620)}) {
        const QColor left = root.pixelColor(point);
        EXPECT_GT(left.red(), 200) << "left monitor at " << point.x() << "," << point.y();
        EXPECT_LT(left.blue(), 60);
        const QColor right = root.pixelColor(point + QPoint(1280, 0));
        EXPECT_GT(right.blue(), 200) << "right monitor at " << point.x() + 1280 << "," << point.y();
        EXPECT_LT(right.red(), 60);
    }

    const QStringList first = screenLines(out + QStringLiteral(".1"));
    const QStringList second = screenLines(out + QStringLiteral(".2"));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first, second) << "the same monitors keep their identities across runs";
    EXPECT_NE(first.at(0).section(QLatin1Char(' '), 1, 1), first.at(1).section(QLatin1Char(' '), 1, 1))
        << "two monitors differ";
    for (const QString& line : first) {
        EXPECT_EQ(line.section(QLatin1Char(' '), 2, 2), QString::fromLatin1(GetParam()))
            << line.toStdString();
    }
}
