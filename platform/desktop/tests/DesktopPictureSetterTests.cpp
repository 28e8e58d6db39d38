#include "CommandRunner.h"
#include "DesktopPictureError.h"
#include "DesktopPictureSetter.h"
#include "GnomeDesktopPicture.h"
#include "PlasmaDesktopPicture.h"
#include "ProcessCommandRunner.h"
#include "X11RootPixmap.h"
#include "XfceDesktopPicture.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <typeinfo>

namespace {

// Records every command and answers from a script of outputs (exit 0 and no output once it runs out).
class RecordingRunner : public CommandRunner {
public:
    CommandOutput run(const QString& program, const QStringList& arguments) override
    {
        commands << (QStringList{program} + arguments);
        return answers.isEmpty() ? CommandOutput{} : answers.takeFirst();
    }

    QList<QStringList> commands;
    QList<CommandOutput> answers;
};

const DesktopScreen left{QStringLiteral("HDMI-1"), QRect(0, 0, 1920, 1080)};
const DesktopScreen right{QStringLiteral("DP-2"), QRect(1920, 0, 2560, 1440)};

DesktopPictureError::Code thrownCode(const std::function<void()>& body, QString* message = nullptr)
{
    try {
        body();
    } catch (const DesktopPictureError& error) {
        if (message) {
            *message = error.localizedDescription();
        }
        return error.errorCode();
    }
    ADD_FAILURE() << "nothing thrown";
    return DesktopPictureError::Code::commandFailed;
}

} // namespace

TEST(DesktopPictureSetterTests, TheSessionsDesktopPicksTheBackEnd)
{
    RecordingRunner runner;
    const struct {
        const char* currentDesktop;
        const std::type_info& backEnd;
    } cases[] = {
        {"GNOME", typeid(GnomeDesktopPicture)},
        {"ubuntu:GNOME", typeid(GnomeDesktopPicture)},
        {"gnome", typeid(GnomeDesktopPicture)},
        {"KDE", typeid(PlasmaDesktopPicture)},
        {"XFCE", typeid(XfceDesktopPicture)},
        {"X-Cinnamon", typeid(X11RootPixmap)},
        {"GNOME-Flashback:Unity", typeid(X11RootPixmap)},
        {"", typeid(X11RootPixmap)},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<DesktopPictureSetter> setter =
            DesktopPictureSetter::forDesktop(QString::fromLatin1(c.currentDesktop), runner);
        const DesktopPictureSetter& chosen = *setter;
        EXPECT_EQ(typeid(chosen), c.backEnd) << c.currentDesktop;
    }
    EXPECT_TRUE(runner.commands.isEmpty()) << "choosing runs nothing";
}

TEST(DesktopPictureSetterTests, GnomeSetsBothStylesToAQuotedFileUri)
{
    RecordingRunner runner;
    GnomeDesktopPicture(runner).setDesktopImageURL(QStringLiteral("/tmp/a b/it's \\ @as.png"), right);
    const QString value = QStringLiteral("'file:///tmp/a%20b/it\\'s%20%5C%20@as.png'");
    const QList<QStringList> expected{
        {"gsettings", "set", "org.gnome.desktop.background", "picture-uri", value},
        {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", value},
    };
    EXPECT_EQ(runner.commands, expected);
}

TEST(DesktopPictureSetterTests, AFailingCommandStopsWithItsMessage)
{
    RecordingRunner runner;
    runner.answers << CommandOutput{1, {}, "No such schema \"org.gnome.desktop.background\"\n"};
    QString message;
    EXPECT_EQ(thrownCode([&] { GnomeDesktopPicture(runner).setDesktopImageURL("/p.png", left); }, &message),
              DesktopPictureError::Code::commandFailed);
    EXPECT_EQ(message, "gsettings exited with status 1: No such schema \"org.gnome.desktop.background\"");
    EXPECT_EQ(runner.commands.size(), 1) << "the dark style is not tried after the light one failed";
}

TEST(DesktopPictureSetterTests, PlasmaEvaluatesAScriptThroughTheSessionBus)
{
    RecordingRunner runner;
    PlasmaDesktopPicture(runner).setDesktopImageURL("/pictures/one.png", right);
    ASSERT_EQ(runner.commands.size(), 1);
    const QStringList command = runner.commands.first();
    EXPECT_EQ(command.mid(0, 7), (QStringList{"dbus-send", "--session", "--print-reply", "--type=method_call",
                                              "--dest=org.kde.plasmashell", "/PlasmaShell",
                                              "org.kde.PlasmaShell.evaluateScript"}));
    EXPECT_EQ(command.value(7), "string:" + PlasmaDesktopPicture::script("/pictures/one.png", right));
    EXPECT_EQ(command.size(), 8);
}

// Runs the Plasma script against stand-in desktops and returns what each desktop was given.
QJsonArray runPlasmaScript(const QString& imageFile, const DesktopScreen& screen,
                           QString* exception = nullptr)
{
    QJSEngine engine;
    engine.evaluate(QStringLiteral(R"(
        var written = [];
        var frames = [{x: 0, y: 0, width: 1920, height: 1080}, {x: 1920, y: 0, width: 2560, height: 1440}];
        function screenGeometry(index) { return frames[index]; }
        function desktops() {
            return [0, 1].map(function (index) {
                return {
                    screen: index,
                    writeConfig: function (key, value) {
                        written.push({screen: index, plugin: this.wallpaperPlugin,
                                      group: this.currentConfigGroup.join("/"), key: key, value: value});
                    }
                };
            });
        }
    )"));
    const QJSValue result = engine.evaluate(PlasmaDesktopPicture::script(imageFile, screen));
    if (exception) {
        *exception = result.isError() ? result.property("message").toString() : QString();
    }
    return QJsonDocument::fromJson(engine.evaluate("JSON.stringify(written)").toString().toUtf8()).array();
}

TEST(DesktopPictureSetterTests, ThePlasmaScriptWritesOnlyTheDesktopOfTheScreensFrame)
{
    const QJsonArray written = runPlasmaScript(QString::fromUtf8("/p/\"quoted\"\u2028\\ name.png"), right);
    ASSERT_EQ(written.size(), 1);
    const QJsonObject entry = written.first().toObject();
    EXPECT_EQ(entry.value("screen").toInt(), 1);
    EXPECT_EQ(entry.value("plugin").toString(), "org.kde.image");
    EXPECT_EQ(entry.value("group").toString(), "Wallpaper/org.kde.image/General");
    EXPECT_EQ(entry.value("key").toString(), "Image");
    EXPECT_EQ(entry.value("value").toString(), "file:///p/%22quoted%22%E2%80%A8%5C%20name.png");

    QString exception;
    EXPECT_TRUE(runPlasmaScript("/p.png", {"HDMI-9", QRect(0, 0, 800, 600)}, &exception).isEmpty());
    EXPECT_EQ(exception, "No desktop on the screen") << "an unknown screen is an error, not a silent success";
}

TEST(DesktopPictureSetterTests, XfceSetsEveryWorkspaceOfTheMonitor)
{
    RecordingRunner runner;
    runner.answers << CommandOutput{0,
                                    "/backdrop/screen0/monitorDP-2/workspace0/last-image\n"
                                    "/backdrop/screen0/monitorDP-2/workspace0/image-style\n"
                                    "/backdrop/screen0/monitorDP-2/workspace3/last-image\n"
                                    "/backdrop/screen0/monitorDP-20/workspace0/last-image\n"
                                    "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n",
                                    {}};
    XfceDesktopPicture(runner).setDesktopImageURL("/pictures/one.png", right);
    const QList<QStringList> expected{
        {"xfconf-query", "-c", "xfce4-desktop", "-l"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorDP-2/workspace0/last-image",
         "-s", "/pictures/one.png"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorDP-2/workspace3/last-image",
         "-s", "/pictures/one.png"},
    };
    EXPECT_EQ(runner.commands, expected);
}

TEST(DesktopPictureSetterTests, XfceCreatesThePropertyOfAMonitorItDoesNotKnow)
{
    RecordingRunner runner;
    runner.answers << CommandOutput{0, "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n", {}};
    XfceDesktopPicture(runner).setDesktopImageURL("relative.png", right);
    ASSERT_EQ(runner.commands.size(), 2);
    const QStringList create = runner.commands.at(1);
    EXPECT_EQ(create.mid(0, 10), (QStringList{"xfconf-query", "-c", "xfce4-desktop", "-p",
                                              "/backdrop/screen0/monitorDP-2/workspace0/last-image", "-n",
                                              "-t", "string", "-s", create.value(9)}));
    EXPECT_TRUE(create.value(9).startsWith('/')) << "a relative file is passed as an absolute path, never as "
                                                    "something an option parser could read";
    EXPECT_TRUE(create.value(9).endsWith("/relative.png"));
}

TEST(DesktopPictureSetterTests, XfceRefusesAScreenNameThatIsNoPlainPathPiece)
{
    for (const QString& name :
         {QStringLiteral("../screen1"), QStringLiteral("a/b"), QString(), QStringLiteral("x y")}) {
        RecordingRunner runner;
        EXPECT_EQ(thrownCode([&] {
                      XfceDesktopPicture(runner).setDesktopImageURL("/p.png", {name, QRect()});
                  }),
                  DesktopPictureError::Code::unsupportedScreen)
            << name.toStdString();
        EXPECT_TRUE(runner.commands.isEmpty());
    }
}

TEST(DesktopPictureSetterTests, ProcessesGetTheirArgumentsVerbatimAndReportTheirOutcome)
{
    ProcessCommandRunner runner;
    const CommandOutput output = runner.run(
        "sh", {"-c", "printf '%s|' \"$@\"; echo oops >&2; exit 3", "sh", "a b", "$(id)", "'; rm -rf /'"});
    EXPECT_EQ(output.exitCode, 3);
    EXPECT_EQ(output.standardOutput, "a b|$(id)|'; rm -rf /'|");
    EXPECT_EQ(output.standardError, "oops\n");

    QString message;
    EXPECT_EQ(thrownCode([&] { runner.run("/nonexistent/program", {}); }, &message),
              DesktopPictureError::Code::commandFailed);
    EXPECT_TRUE(message.startsWith("Cannot run /nonexistent/program")) << message.toStdString();
    EXPECT_EQ(thrownCode([&] { ProcessCommandRunner(200).run("sleep", {"5"}); }, &message),
              DesktopPictureError::Code::commandFailed);
    EXPECT_EQ(message, "sleep did not finish in time");
    EXPECT_EQ(thrownCode([&] { runner.runChecked("false", {}); }, &message),
              DesktopPictureError::Code::commandFailed);
    EXPECT_EQ(message, "false exited with status 1");
}
