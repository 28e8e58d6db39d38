#include "CatalogTest.h"
#include "EventWait.h"
#include "Vistrel.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// "form ID" of vistrel-library on the test's X display: the publish form in a window of its own.
class VistrelLibraryFormCommandTest : public CatalogTest {
public:
    VistrelLibraryFormCommandTest()
    {
        Vistrel* vistrel = dataStore().context().insert<Vistrel>();
        vistrel->setIdentifier(QStringLiteral("pub-1"));
        vistrel->setTitle(QStringLiteral("Dawn"));
        vistrel->setCategoryIdentifier(QStringLiteral("sci-fi"));
        dataStore().context().save();
    }

    void start(const QString& id)
    {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(VISTREL_LIBRARY_COMMAND),
                       {QStringLiteral("--root"), root(), QStringLiteral("--cloud"),
                        path(QStringLiteral("cloud")), QStringLiteral("form"), id});
        ASSERT_TRUE(process_.waitForStarted());
    }

    // The X window that the command maps, 0 until it is on the screen.
    QString shownWindow() const
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(process_.processId())});
        search.waitForFinished();
        return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n')).first().trimmed();
    }

    static QImage grab(const QString& window)
    {
        return QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
    }

    QProcess process_;
};

int gray(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

TEST_F(VistrelLibraryFormCommandTest, ShowsTheFormUntilAClickBesideTheCardClosesIt)
{
    start(QStringLiteral("pub-1"));
    QString window;
    ASSERT_TRUE(processEventsUntil([&] { return !(window = shownWindow()).isEmpty(); }, 60000))
        << process_.readAllStandardError().toStdString();

    // The white window dimmed around the card, 340 wide in its middle, once the card has faded in.
    QImage shown;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            shown = grab(window);
            return shown.width() == 980 && std::abs(gray(shown, 20, 20) - 166) <= 3 &&
                   shown.pixelColor(325, 360) == QColor(0xf2, 0xf2, 0xf4);
        },
        30000));
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    shown.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/vistrel-library-form.png"));
    // Its shadow darkens the dimming just outside it, and no longer three radii out.
    EXPECT_LT(gray(shown, 314, 360), 166 - 5);
    EXPECT_NEAR(gray(shown, 250, 360), 166, 3);
    EXPECT_EQ(shown.pixelColor(655, 360), QColor(0xf2, 0xf2, 0xf4));
    EXPECT_LT(gray(shown, 666, 360), 166 - 5);
    EXPECT_NEAR(gray(shown, 730, 360), 166, 3);

    QProcess click;
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"),
                 QStringLiteral("20"), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(click.waitForFinished());
    ASSERT_EQ(click.exitCode(), 0) << click.readAllStandardError().toStdString();
    ASSERT_TRUE(process_.waitForFinished(30000));
    EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(process_.readAllStandardOutput()).object(),
              (QJsonObject{{"form", "pub-1"}, {"error", QJsonValue::Null}}));
}

TEST_F(VistrelLibraryFormCommandTest, RefusesAVistrelTheLibraryDoesNotHold)
{
    start(QStringLiteral("nope"));
    ASSERT_TRUE(process_.waitForFinished(30000));
    EXPECT_EQ(process_.exitCode(), 1);
    EXPECT_EQ(process_.readAllStandardOutput(), QByteArray());
    // The log's lines come first where no journal runs; the failure is the last line.
    EXPECT_EQ(QString::fromUtf8(process_.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last(),
              QStringLiteral("vistrel-library: Unable to get Vistrel with id nope"));
}
