// For the tests of the update check: an HTTP answer of 1 GiB, sent piece by piece as fast as
// the client takes it (never held whole), so that a client that reads it all would need
// gigabytes and one that stops early costs a few pieces. Header only (needs Qt Network).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

namespace loomgate::testsupport {

inline constexpr qint64 kEndlessAnswerBytes = qint64(1) << 30;

// Writes the answer's head (with `declareLength`, a Content-Length of 1 GiB) and "<Updates>",
// then spaces until 1 GiB are sent or the client has closed; `sent` counts the body's bytes.
inline void SendEndlessAnswer(QTcpSocket* socket, bool declareLength, qint64& sent) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" +
                  (declareLength
                       ? "Content-Length: " + QByteArray::number(kEndlessAnswerBytes) + "\r\n"
                       : QByteArray()) +
                  "Connection: close\r\n\r\n<Updates>");
    const QByteArray chunk(64 * 1024, ' ');
    auto more = [socket, chunk, &sent] {
        // At most two pieces wait in the socket.
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 2 * chunk.size() && sent < kEndlessAnswerBytes) {
            socket->write(chunk);
            sent += chunk.size();
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

}  // namespace loomgate::testsupport
