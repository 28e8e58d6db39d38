#pragma once

#include <QString>

// The count that `countSql` gives over a copy, at `copyPath`, of the SQLite file at `databasePath`
// without its write-ahead log: what was copied back from the log. 0 where the copy has no tables yet.
int countInFileAlone(const QString& databasePath, const QString& copyPath, const QString& countSql);
