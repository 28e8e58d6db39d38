#pragma once

#include <QByteArray>
#include <QString>

// A file from outside, open for reading only once it is known to be a regular file of bounded size. The
// open never blocks, so a FIFO in the file's place cannot stall it, and the checks are made on the open
// descriptor, so what is read is what was checked. Reads stop at the size allowed, so a file that grows
// cannot fill the memory. Every failure is a RegularFileError naming the file.
class RegularFile {
public:
    // Opens `path`, following links.
    RegularFile(const QString& path, qint64 maximumSize);
    // Opens `name`, a relative path inside `folder`, without following a link at any step, so that
    // nothing outside the folder is read through it.
    RegularFile(const QString& folder, const QString& name, qint64 maximumSize);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    QString path() const { return path_; }
    // The size when opened.
    qint64 size() const { return size_; }

    // Reads up to `count` bytes into `data`; 0 at the end.
    qint64 read(char* data, qint64 count);
    // The rest of the file.
    QByteArray readAll();

private:
    void check();

    QString path_;
    qint64 maximumSize_;
    int descriptor_ = -1;
    qint64 size_ = 0;
    qint64 position_ = 0;
};
