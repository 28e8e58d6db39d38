/*
 * Runs UpdateDownloader against a local HTTP server with scripted answers and checks the error
 * text or the file that arrives. The fixture starts the server before each test, and url() turns a
 * path into its address. fetchError() waits for a fetch and turns a thrown UpdateError into its
 * message, so that tests can compare texts. The last test goes through download() instead, with a
 * signed item and a limit on file size.
 */
#include "AwaitTask.h"
#include "Ed25519.h"
#include "FileSizeLimit.h"
#include "LocalHttpServer.h"
#include "TemporaryFolderTest.h"
#include "UpdateDownloader.h"
#include "UpdateError.h"
#include "UpdateFeed.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// `size` zero bytes as gzip: a few kilobytes that inflate past any limit.
QByteArray gzipOfZeros(qsizetype size)
{
    // Zeroed, so that zlib uses its default allocation functions.
    z_stream stream{};
    // 15 is the largest window; adding 16 asks for a gzip header and trailer instead of zlib's.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray zeros(size, '\0');
    // deflateBound() gives the largest possible result, so a single deflate() call with Z_FINISH
    // can complete.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(size))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the bound to the bytes really written.
    output.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

class UpdateDownloaderTests : public TemporaryFolderTest {
protected:
    // A failed assertion here keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server_.listen()); }

    QUrl url(const QByteArray& path) const { return QUrl(QString::fromLatin1(server_.url(path))); }

    // The message of the UpdateError the fetch throws; empty when it throws none.
    QString fetchError(UpdateDownloader& downloader, const QByteArray& path, qint64 limit)
    {
        try {
            awaitTask(downloader.fetch(url(path), limit));
        } catch (const UpdateError& error) {
            return error.localizedDescription();
        }
        return {};
    }

    LocalHttpServer server_;
};

} // namespace

TEST_F(UpdateDownloaderTests, AFeedThatIsCutMalformedOrTooLargeSaysWhy)
{
    LocalHttpServer::Answer cut;
    // Announces 100 bytes, sends 50 and closes the connection.
    cut.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + QByteArray(50, 'x');
    LocalHttpServer::Answer negative;
    negative.raw = "HTTP/1.1 200 OK\r\nContent-Length: -5\r\nConnection: close\r\n\r\nbody";
    LocalHttpServer::Answer bomb;
    bomb.body = gzipOfZeros(64 * 1024 * 1024);
    // Content-Encoding makes the receiver inflate the body, so the small answer grows to 64 MiB on
    // its side.
    bomb.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
    // Past the limit, then nothing more and no end: only what arrived can refuse it.
    LocalHttpServer::Answer stalled;
    stalled.chunkedBytes = UpdateFeed::maximumFeedSize + 64 * 1024;
    stalled.unended = true;
    LocalHttpServer::Answer fine;
    fine.body = "{}";
    const struct {
        QByteArray path;
        LocalHttpServer::Answer answer;
        QString reason; // what follows the address in the message
    } cases[] = {
        {"/cut", cut, ": Connection closed"},
        {"/negative", negative, " gave an invalid Content-Length: -5"},
        {"/bomb", bomb, ": Decompression failed"},
        {"/stalled", stalled, " is larger than allowed."},
        {"/fine", fine, QString()},
    };
    // A deadline well past what any case needs: reaching it would mean the cause went unnoticed.
    UpdateDownloader downloader(QCoreApplication::instance(), 30000);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path.toStdString());
        server_.answer(testCase.path, testCase.answer);
        const QString message = fetchError(downloader, testCase.path, UpdateFeed::maximumFeedSize);
        // An empty reason marks the answer that must arrive without an error.
        if (testCase.reason.isEmpty()) {
            EXPECT_EQ(message, QString());
        } else {
            // Compares only the start, so the message may go on after the reason.
            EXPECT_TRUE(message.startsWith(url(testCase.path).toString() + testCase.reason))
                << message.toStdString();
        }
    }
}

TEST_F(UpdateDownloaderTests, AFeedThatTricklesInFailsAtTheDeadline)
{
    LocalHttpServer::Answer trickle;
    trickle.chunkedBytes = 1024;
    trickle.dripMilliseconds = 20;
    server_.answer("/feed.json", trickle);
    // The deadline of 500 milliseconds appears as "0.5 seconds" in the message.
    UpdateDownloader downloader(QCoreApplication::instance(), 500);
    EXPECT_EQ(fetchError(downloader, "/feed.json", UpdateFeed::maximumFeedSize),
              url("/feed.json").toString() + " did not arrive within 0.5 seconds.");
    // Tells an answer that was too slow from one that never started.
    EXPECT_GT(server_.chunkedBytesSent(), 0) << "the answer had begun";
}

TEST_F(UpdateDownloaderTests, AnArchiveThatCannotBeWrittenSaysWhy)
{
    QByteArray archive(512 * 1024, '\0');
    for (qsizetype index = 0; index < archive.size(); ++index) {
        // Gives varied bytes from 0 to 250: index 0 gives 0, index 1 gives 138, index 2 gives 25.
        // The period of 251 does not divide the usual block sizes, so a lost or repeated block
        // changes the digest.
        archive[index] = char(index * 7919 % 251);
    }
    LocalHttpServer::Answer answer;
    answer.body = archive;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    server_.answer("/update.tar.xz", answer);
    const QByteArray key = Ed25519::generatePrivateKey();
    UpdateItem item;
    item.version = "2.1";
    item.build = "300";
    item.url = url("/update.tar.xz");
    // Length, digest and signature all fit the archive, so in the first attempt only the writing
    // can fail.
    item.length = archive.size();
    item.sha256 = QCryptographicHash::hash(archive, QCryptographicHash::Sha256);
    // The signature covers the digest, not the archive's bytes.
    item.signature = Ed25519::sign(key, item.sha256);
    const QString folder = path("cache/Updates");

    UpdateDownloader downloader(QCoreApplication::instance());
    QString message;
    {
        // As on a disk that fills up after the first bytes.
        const FileSizeLimit limit(64 * 1024);
        // The archive has 512 KiB and the limit is 64 KiB, so writing fails partway. The enclosing
        // block ends the limit before the second download.
        try {
            awaitTask(downloader.download(item, Ed25519::publicKey(key), folder));
        } catch (const UpdateError& error) {
            message = error.localizedDescription();
        }
    }
    // The file name is built from the item's version and build. EFBIG is the system's error for a
    // write past the size limit.
    EXPECT_EQ(message, "The update cannot be written to " + folder +
                           "/update-2.1-300.tar.xz: " + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing is left behind";

    // With room it arrives whole.
    EXPECT_EQ(awaitTask(downloader.download(item, Ed25519::publicKey(key), folder)),
              folder + "/update-2.1-300.tar.xz");
}
