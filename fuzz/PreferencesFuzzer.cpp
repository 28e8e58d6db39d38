// The preferences reader over a damaged domain file: it never aborts, reads what it can, and an
// unreadable file is kept as a copy beside it, byte for byte.
#include "FuzzCheck.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

const QString domain = QStringLiteral("com.example.Fuzz");

QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home().path()));
    Preferences::setProblemHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QDir folder(Preferences::folder());
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    const QString file = folder.filePath(domain + QStringLiteral(".plist"));
    QFile out(file);
    fuzzCheck(out.open(QIODevice::WriteOnly) && out.write(data) == data.size(), "writing the domain file");
    out.close();
    {
        Preferences preferences(domain);
        preferences.storedValues();
        if (!preferences.unreadableReason().isEmpty()) {
            const QStringList copies = folder.entryList({domain + QStringLiteral(".plist.unreadable-*")});
            fuzzCheck(copies.size() == 1, "one copy of an unreadable file");
            QFile copy(folder.filePath(copies.first()));
            fuzzCheck(copy.open(QIODevice::ReadOnly) && copy.readAll() == data, "the copy holds the file");
        }
    }
    return 0;
}
