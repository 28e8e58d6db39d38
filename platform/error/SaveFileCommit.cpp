#include "SaveFileCommit.h"

#include <QSaveFile>

bool commitSaveFile(QSaveFile& file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
