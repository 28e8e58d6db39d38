#include "PropertyListError.h"

PropertyListError::PropertyListError(QString message) : message_(std::move(message)) {}

QString PropertyListError::localizedDescription() const
{
    return message_;
}
