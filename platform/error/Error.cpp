#include "Error.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString Error::typeName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

QString Error::description() const
{
    return typeName();
}

int Error::code() const
{
    return 0;
}

QString Error::platformDescription() const
{
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\" UserInfo={NSLocalizedDescription=%3}")
        .arg(typeName())
        .arg(code())
        .arg(localizedDescription());
}

const char* Error::what() const noexcept
{
    try {
        what_ = localizedDescription().toUtf8();
    } catch (...) {
        return "error";
    }
    return what_.constData();
}
