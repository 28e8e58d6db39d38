#include "SqliteFileAlone.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>

int countInFileAlone(const QString& databasePath, const QString& copyPath, const QString& countSql)
{
    QFile::remove(copyPath);
    EXPECT_TRUE(QFile::copy(databasePath, copyPath));
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(copyPath).constData(), &handle), SQLITE_OK);
    int count = 0;
    sqlite3_exec(
        handle, countSql.toUtf8().constData(),
        [](void* counted, int, char** values, char**) {
            *static_cast<int*>(counted) = std::atoi(values[0]);
            return 0;
        },
        &count, nullptr);
    sqlite3_close(handle);
    return count;
}
