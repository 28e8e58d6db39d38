#pragma once

#include <QString>
#include <QtGlobal>

// Byte counts in the largest fitting unit: "12 bytes", "2 KB", "1.5 MB", "1.23 GB", and "Zero KB".
// Memory counts step by 1024, file counts by 1000; kilobytes show no fraction digits, megabytes
// one and larger units two.
class ByteCountFormatter {
public:
    enum class CountStyle { file = 0, memory = 1 };

    explicit ByteCountFormatter(CountStyle countStyle);

    CountStyle countStyle() const { return countStyle_; }

    QString string(qint64 byteCount) const;

private:
    CountStyle countStyle_;
};
