#include "fileerror.h"

#include <cstring>

FileError FileError::fromErrno(int errorNumber)
{
    // strerror speaks the user's language once the application has set the locale.
    return FileError(QString::fromLocal8Bit(std::strerror(errorNumber)));
}
