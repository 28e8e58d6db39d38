// Push/pop cycles of pages holding a 1,000-row list: the toolkit's stack navigation ("stack") or a
// plain QML StackView sliding as long over the same page component ("stackview"). scripts/bench
// runs each in its own process and compares CPU time and peak memory.
#include "HostingController.h"
#include "NavigationRouter.h"
#include "RootStackNavigator.h"
#include "StackNavigationController.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

// The argument picks a mode, and main builds one navigation host inside an 800 by 600 view, then
// hands drive() a function that pushes on even steps and pops on odd ones. drive() owns the pace
// and ends the run by quitting the event loop. Both modes share pageSource, so they differ in the
// navigation around the page. Everything the steps touch is a local of main or a child of its
// view, so each branch calls exec() itself, while those objects still exist.
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

constexpr int cycles = 40;
// A slide and a little more, so each change ends before the next.
constexpr int changeMilliseconds = StackNavigationController::slideMilliseconds + 50;

const char* pageSource = R"(
    import QtQuick
    Rectangle {
        property var route
        color: "#fafafa"
        ListView {
            anchors.fill: parent
            model: 1000
            delegate: Text { width: ListView.view.width; height: 24; text: "Row " + index }
        }
    }
)";

// The entering page crosses the full width while the page below moves a quarter of it, 200 of 800
// pixels. The 350 is written out in each transition and doesn't follow slideMilliseconds, so a
// change there has to be repeated here.
const char* stackViewSource = R"(
    import QtQuick
    import QtQuick.Controls
    StackView {
        id: stack
        property Component page
        function pushPage() { push(page) }
        function popPage() { pop() }
        pushEnter: Transition { XAnimator { from: stack.width; to: 0; duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        pushExit: Transition { XAnimator { from: 0; to: -0.25 * stack.width; duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        popEnter: Transition { XAnimator { from: -0.25 * stack.width; to: 0; duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        popExit: Transition { XAnimator { from: 0; to: stack.width; duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    }
)";

// Runs `change(step)` every changeMilliseconds for 2 × cycles steps, then quits.
void drive(const std::function<void(int)>& change)
{
    auto* timer = new QTimer(qApp);
    auto step = std::make_shared<int>(0);
    // The counter sits in a shared_ptr because the lambda's copies must share it. Steps 0 to 79
    // call change; the 81st timeout quits, so the last pop also gets a full interval to finish its
    // slide.
    QObject::connect(timer, &QTimer::timeout, [timer, step, change] {
        if (*step == 2 * cycles) {
            timer->stop();
            QCoreApplication::quit();
            return;
        }
        change((*step)++);
    });
    timer->start(changeMilliseconds);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.resize(800, 600);
    QQmlComponent page(view.engine());
    page.setData(pageSource, QUrl::fromLocalFile("/virtual/ListPage.qml"));

    if (mode == QLatin1String("stack")) {
        NavigationRouter router;
        router.navigationDestination<int>(&page);
        RootStackNavigator navigator(AnyRoute::of(0));
        StackNavigationController controller(navigator, router, *view.engine());
        controller.item()->setParentItem(view.contentItem());
        controller.item()->setSize(QSizeF(800, 600));
        view.show();
        drive([&navigator](int step) {
            // Steps 0, 2 and 4 push routes 1, 2 and 3, and the step after each pops it, so the
            // depth never exceeds the root and one page.
            if (step % 2 == 0) {
                navigator.push(AnyRoute::of(step / 2 + 1));
            } else {
                navigator.pop();
            }
        });
        return app.exec();
    }
    if (mode == QLatin1String("stackview")) {
        QQmlComponent stackComponent(view.engine());
        stackComponent.setData(stackViewSource, QUrl::fromLocalFile("/virtual/Stack.qml"));
        auto* stack = qobject_cast<QQuickItem*>(stackComponent.create());
        // The cast yields null both when the QML fails to compile and when its root is no item.
        if (!stack) {
            std::fprintf(stderr, "%s\n", qPrintable(stackComponent.errorString()));
            return 1;
        }
        stack->setParentItem(view.contentItem());
        stack->setSize(QSizeF(800, 600));
        stack->setProperty("page", QVariant::fromValue(&page));
        // The StackView starts empty, so this page plays the part of route 0 and remains when each
        // later push is popped.
        QMetaObject::invokeMethod(stack, "pushPage");
        view.show();
        drive(
            [stack](int step) { QMetaObject::invokeMethod(stack, step % 2 == 0 ? "pushPage" : "popPage"); });
        return app.exec();
    }
    std::fprintf(stderr, "usage: NavigationStackBench stack|stackview\n");
    return 2;
}
