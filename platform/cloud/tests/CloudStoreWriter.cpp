// Saves `count` records named "<prefix>-<n>" one by one into the database in `folder`.
#include "SqliteCloudDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: CloudStoreWriter <folder> <prefix> <count>\n");
        return 2;
    }
    try {
        SqliteCloudDatabase database(arguments[1]);
        const int count = arguments[3].toInt();
        for (int i = 0; i < count; ++i) {
            CloudRecord record(QStringLiteral("Vistrel"),
                               CloudRecordID{QStringLiteral("%1-%2").arg(arguments[2]).arg(i)});
            record.setValue(QStringLiteral("title"), QStringLiteral("written by %1").arg(arguments[2]));
            record.setValue(QStringLiteral("index"), qint64(i));
            database.save(record);
        }
    } catch (const CloudError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
