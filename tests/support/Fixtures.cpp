#include "Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

QString Fixtures::path(const QString& name)
{
    const QString file = QDir(QStringLiteral(VISTREL_FIXTURES_DIR)).filePath(name);
    EXPECT_TRUE(QFileInfo::exists(file)) << "missing fixture " << file.toStdString();
    return file;
}
