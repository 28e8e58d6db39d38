#include "SaveFileCommit.h"

#include <QSaveFile>

bool commitSaveFile(QSaveFile& file)
{
    if (!file.flush()) {
        // Not cancelWriting(): its "Writing canceled by application" would replace the cause in
        // errorString(). The QSaveFile removes its temporary file when it goes, uncommitted.
        return false;
    }
    return file.commit();
}
