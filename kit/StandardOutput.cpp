#include "StandardOutput.h"

#include <cstdio>

namespace StandardOutput {

namespace {

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> instance;
    return instance;
}

} // namespace

void print(const QString& line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void setSink(std::function<void(const QString&)> sink)
{
    StandardOutput::sink() = std::move(sink);
}

} // namespace StandardOutput
