#include "CKModel.h"

CKModel::CKModel(CloudRecord record) : record_(std::move(record)) {}

QStringList CKModel::propertyLabels() const
{
    QStringList labels;
    for (const RecordField* field : fields()) {
        labels.append(field->label());
    }
    return labels;
}
