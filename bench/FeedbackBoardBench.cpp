// The feedback board with 200 topics scrolled from top to end, one step a frame, while the pointer sweeps
// across the cards ("board"), against the same page with no topics under a plain ListView of 200
// Rectangle and Text rows of the cards' height ("plain"), so both lie over the same band. Prints
// "<mode> <frame p95 ms> <peak KiB>"; scripts/bench feedback-board takes the ratios.
#include "FeedbackManager.h"
#include "FrameClock.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>

// The run is driven by the window's own frames: each swapped frame sets the next scroll position,
// sends a mouse move and asks for another frame. Before that, main fills the shared
// FeedbackManager, builds the scene for the mode and searches the item tree for the list to
// scroll. FrameClock gathers the frame times, and the loop quits once the list has reached its
// end. The same driver serves both scenes, so they differ only in what is drawn.
Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)

namespace {

// The plain scene's model repeats this number as a literal, so both have to change together.
constexpr int topicCount = 200;
// In the plain scene the content is about 230 + 200 * 82 + 199 * 8 = 18,222 px high, which leaves
// 17,462 px to scroll in a 760 px window, or about 437 steps.
constexpr qreal stepPixels = 40;

const char* boardScene = R"(
import QtQuick
import Norvane.Product
FeedbackView {
    width: 1000
    height: 760
    colors: ["#3478f6", "#30b0c7"]
}
)";

// The list carries the object name main searches for, and it comes after the FeedbackView, so it
// is drawn above it and found after it.
const char* plainScene = R"(
import QtQuick
import Norvane.Product
Item {
    width: 1000
    height: 760
    FeedbackView {
        anchors.fill: parent
        colors: ["#3478f6", "#30b0c7"]
    }
    ListView {
        objectName: "topicList"
        anchors.fill: parent
        spacing: 8
        model: 200
        header: Item { width: 1; height: 230 }
        delegate: Rectangle {
            required property int index
            x: 20
            width: ListView.view.width - 40
            height: 82
            radius: 16
            color: "#eeeeee"
            Text { x: 66; y: 14; text: "Topic " + parent.index; font.pixelSize: 15 }
        }
    }
}
)";

// Without topics the default state is returned. Otherwise the remainders vary the cards in a fixed
// pattern: topic 14 is pending (14 % 7 is 0), a feature (even), and gets the numbers 4 and 186.
FeedbackState board(bool withTopics)
{
    FeedbackState state;
    if (!withTopics) {
        return state;
    }
    const QDateTime day(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    for (int index = 0; index < topicCount; ++index) {
        state.topics.append(
            FeedbackTopic(QStringLiteral("topic-%1").arg(index), QStringLiteral("vistrel"),
                          QStringLiteral("Topic %1").arg(index),
                          QStringLiteral("What topic %1 asks for, in a line or two of summary.").arg(index),
                          index % 7 == 0 ? FeedbackStatus::pending : FeedbackStatus::open,
                          index % 2 ? FeedbackCategory::bug : FeedbackCategory::feature, index % 5,
                          200 - index, day, day, day, std::nullopt));
    }
    return state;
}

// Linux keeps the peak resident size on the VmHWM line, in KiB; the multiline option lets ^ match
// there and not only at the start of the text. The result is 0 when the file cannot be opened or
// the line is missing.
long peakKibibytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QRegularExpression peak(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return peak.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QString mode = application.arguments().value(1);
    if (mode != QLatin1String("board") && mode != QLatin1String("plain")) {
        std::fputs("usage: feedback-board-bench board|plain\n", stderr);
        return 2;
    }
    // Set before the scene is created, so the page is built with its topics already in place.
    FeedbackManager::shared().setState(board(mode == QLatin1String("board")));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(mode == QLatin1String("board") ? boardScene : plainScene,
                      QUrl(QStringLiteral("bench.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    // This sets only the visual parent and leaves ownership with main, hence the delete at the
    // end.
    root->setParentItem(window.contentItem());
    window.resize(1000, 760);
    // The plain list lies above the empty board; the board's own list is found first otherwise.
    QList<QQuickItem*> lists;
    // A std::function, because the lambda has to call itself by name. It visits a parent before
    // its children and siblings in order.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("topicList")) {
            lists.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(root);
    QQuickItem* list = lists.isEmpty() ? nullptr : lists.last();
    if (!list) {
        std::fputs("no topic list\n", stderr);
        return 1;
    }
    FrameClock clock(30);
    int step = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        // Frames 1 to 29 only ask for the next one. Frame 30 makes the first step, and the clock
        // records from frame 31 on, so the first recorded time is that of the frame following the
        // first step.
        if (clock.tick() < 30) {
            window.update();
            return;
        }
        const qreal end = list->property("contentHeight").toReal() - list->height();
        const qreal y = std::min(end, step * stepPixels);
        // A ListView's content need not begin at 0: a 230 px header can put originY at -230, and
        // the top is then contentY -230. Adding the origin makes y count from the real top.
        list->setProperty("contentY", y + list->property("originY").toReal());
        // The remainders keep the pointer within x 40 to 959 and y 200 to 699. Step 25 gives 40 +
        // 925 % 920 = 45 and 200 + 1325 % 500 = 525.
        const QPointF at(40 + (step * 37) % 920, 200 + (step * 53) % 500);
        QMouseEvent move(QEvent::MouseMove, at, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        ++step;
        // At least 41 steps are made, even when the content is shorter than the window and the end
        // is reached at once.
        if (y >= end && step > 40) {
            QCoreApplication::quit();
            return;
        }
        window.update();
    });
    window.show();
    const int status = application.exec();
    // percentile needs at least one time to index, so a run that ended within the warm-up stops
    // here.
    if (clock.times().empty()) {
        return 1;
    }
    std::printf("%s %.3f %ld\n", qPrintable(mode), clock.percentile(0.95), peakKibibytes());
    delete root;
    return status;
}
