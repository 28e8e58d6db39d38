#include "ServicesTest.h"

ServicesTest::ServicesTest()
{
    makeFolder(QStringLiteral("data"));
    AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
}

ServicesTest::~ServicesTest()
{
    AppLogger::setSink({});
}

DataStore& ServicesTest::dataStore()
{
    if (!dataStore_) {
        dataStore_ =
            std::make_unique<DataStore>(DataStore::StorageOption::custom(root()), QStringLiteral("Vistrel"));
    }
    return *dataStore_;
}

QStringList ServicesTest::logLines(const QString& containing) const
{
    QStringList found;
    for (const QString& line : lines_) {
        if (line.contains(containing)) {
            found.append(line);
        }
    }
    return found;
}
