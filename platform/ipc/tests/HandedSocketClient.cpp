// ipc-handed-socket-client MODE SOCKET ROUTE PROGRAM [ARGUMENTS…]
// Connects to SOCKET, forks, and one of the two runs PROGRAM while the other keeps the socket:
//   parent-execs  the connecting parent runs PROGRAM (without the socket); the child sends the request
//   child-execs   the child runs PROGRAM; the connecting parent sends the request
//   execs-after-greeting  once accepted, the connecting process itself runs PROGRAM with the request on
//                         its standard input and the socket as its standard output (PROGRAM being cat, which
//                         then waits until it is ended)
// The request is ROUTE with a text message.
// The sender prints "ready" once the other process runs PROGRAM, then every frame it receives (the
// greeting, then the reply) as one line of JSON, and exits.
#include "IpcFrameBuffer.h"

#include <QJsonObject>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool readFully(int descriptor, char* into, size_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(descriptor, into, length);
        if (got <= 0) {
            return false;
        }
        into += got;
        length -= size_t(got);
    }
    return true;
}

// Prints the next frame's JSON; false at the end of the stream or for an error frame.
bool printFrame(int descriptor)
{
    unsigned char header[4];
    if (!readFully(descriptor, reinterpret_cast<char*>(header), sizeof header)) {
        std::printf("closed\n");
        return false;
    }
    const size_t length =
        size_t(header[0]) << 24 | size_t(header[1]) << 16 | size_t(header[2]) << 8 | header[3];
    std::string body(length, '\0');
    if (!readFully(descriptor, body.data(), length)) {
        std::printf("closed\n");
        return false;
    }
    std::printf("%s\n", body.c_str());
    std::fflush(stdout);
    return body.find("\"error\"") == std::string::npos;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(
            stderr,
            "usage: %s parent-execs|child-execs|execs-after-greeting SOCKET ROUTE PROGRAM [ARGUMENTS…]\n",
            argv[0]);
        return 64;
    }
    const std::string mode = argv[1];
    const QByteArray request = IpcFrameBuffer::encode(
        QJsonObject{{QStringLiteral("route"), QString::fromLocal8Bit(argv[3])},
                    {QStringLiteral("message"), QStringLiteral("from a handed socket")}});

    // Close-on-exec: PROGRAM never holds the socket.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[2], sizeof address.sun_path - 1);
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        return 2;
    }
    if (mode == "execs-after-greeting") {
        if (!printFrame(socket)) {
            return 0;
        }
        int input[2];
        if (::pipe(input) != 0 ||
            ::write(input[1], request.constData(), size_t(request.size())) != request.size()) {
            std::perror("pipe");
            return 2;
        }
        // The write end stays open, so that PROGRAM waits for more once it copied the request.
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(socket, STDOUT_FILENO);
        ::execv(argv[4], argv + 4);
        std::perror("exec");
        return 127;
    }
    // Its write end closes when the other process runs PROGRAM.
    int handedOver[2];
    if (::pipe2(handedOver, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    const bool sends = mode == "child-execs" ? child != 0 : child == 0;
    if (!sends) {
        ::close(handedOver[0]);
        ::close(socket);
        ::execv(argv[4], argv + 4);
        std::perror("exec");
        ::_exit(127);
    }
    ::close(handedOver[1]);
    char ignored = 0;
    while (::read(handedOver[0], &ignored, 1) > 0) {
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (!printFrame(socket)) {
        return 0;
    }
    if (::write(socket, request.constData(), size_t(request.size())) != request.size()) {
        std::printf("closed\n");
        return 0;
    }
    printFrame(socket);
    return 0;
}
