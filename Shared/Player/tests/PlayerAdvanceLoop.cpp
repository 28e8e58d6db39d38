// Moves the mirrored queue on by one, COUNT times, through the shared suite: the other side of the
// two-process test of the player manager.

#include "SharedSettings.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = app.arguments().value(1).toInt();
    Preferences suite(SharedSettings::suiteName());
    SharedSettings::registerDefaults(suite);
    for (int i = 0; i < count; ++i) {
        suite.update(SharedSettings::playerConfiguration(),
                     [](PlayerConfiguration& configuration) { configuration.mirrored.advance(false); });
    }
    return 0;
}
