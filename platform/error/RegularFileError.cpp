#include "RegularFileError.h"

RegularFileError::RegularFileError(Kind kind, QString path, int errorNumber)
    : FileError(Operation::read, std::move(path), errorNumber), kind_(kind)
{
}

RegularFileError::RegularFileError(Kind kind, QString path, QString reason)
    : FileError(Operation::read, std::move(path), std::move(reason)), kind_(kind)
{
}
