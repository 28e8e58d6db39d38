// A program that plays the updated application in the update tests: after "--after-update <pid>" it
// finishes the update and writes its bundle's version to $VISTREL_UPDATE_PROBE_OUTPUT.
#include "Bundle.h"
#include "UpdateInstaller.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const Bundle bundle = Bundle::main();
    if (arguments.value(1) == QLatin1String("--after-update")) {
        UpdateInstaller::finishAfterUpdate(bundle.bundlePath(), arguments.value(2).toLongLong(),
                                           qEnvironmentVariableIntValue("VISTREL_UPDATE_PROBE_WAIT_MS"));
    }
    QFile output(qEnvironmentVariable("VISTREL_UPDATE_PROBE_OUTPUT"));
    if (!output.open(QIODevice::WriteOnly)) {
        return 1;
    }
    output.write(bundle.info().versionDescription().toUtf8());
    return 0;
}
