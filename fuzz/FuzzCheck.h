#pragma once

#include <QDateTime>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// A round-trip check failed: libFuzzer keeps the input that made it.
[[noreturn]] inline void fuzzFailure(const char* what)
{
    std::fprintf(stderr, "round trip failed: %s\n", what);
    std::abort();
}

inline void fuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        fuzzFailure(what);
    }
}

// QVariant equality, except that NaN equals NaN (property lists may hold it).
inline bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId()) {
        return false;
    }
    switch (a.typeId()) {
    case QMetaType::Double:
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) || a.toDouble() == b.toDouble();
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size()) {
            return false;
        }
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left[i], right[i])) {
                return false;
            }
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        if (left.keys() != right.keys()) {
            return false;
        }
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (!sameValue(it.value(), right.value(it.key()))) {
                return false;
            }
        }
        return true;
    }
    default:
        return a == b;
    }
}
