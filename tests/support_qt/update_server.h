// A small HTTP server of a test's own on 127.0.0.1 that plays the update address, and the
// update document and check options that go with it (header only; the including test links Qt
// Network).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

#include "qt/services/update_checker.h"
#include "support_qt/endless_answer.h"

namespace loomgate::testsupport {

// Answers every GET with one fixed response, or never answers at all.
class UpdateServer {
  public:
    UpdateServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }

    void Serve(int status, const QByteArray& body) {
        status_ = status;
        body_ = body;
        silent_ = false;
    }
    void NeverAnswer() { silent_ = true; }
    // Answers with a document of 1 GiB, sent piece by piece as the client takes it (never held
    // whole), its length declared in the header or not.
    void ServeEndless(bool declareLength) {
        endless_ = true;
        declareLength_ = declareLength;
        silent_ = false;
    }
    // Bytes of the body sent so far, and whether the client closed the connection.
    qint64 sent = 0;
    bool clientClosed = false;

    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/DownloadInfo/UpdatesLoomgate.xml")
                        .arg(server_.serverPort()));
    }
    // The request lines received ("GET /DownloadInfo/UpdatesLoomgate.xml HTTP/1.1").
    QList<QByteArray> requests;

  private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n")) return;
                requests << buffer->left(buffer->indexOf("\r\n"));
                buffer->clear();
                if (silent_) return;
                if (endless_) {
                    StartEndless(socket);
                    return;
                }
                const QByteArray reason = status_ == 200 ? "OK" : "Error";
                socket->write("HTTP/1.1 " + QByteArray::number(status_) + " " + reason +
                              "\r\nContent-Type: text/xml\r\nContent-Length: " +
                              QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                              body_);
                socket->disconnectFromHost();
            });
        }
    }

    void StartEndless(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket,
                         [this] { clientClosed = true; });
        SendEndlessAnswer(socket, declareLength_, sent);
    }

    QTcpServer server_;
    bool endless_ = false;
    bool declareLength_ = false;
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
};

inline QByteArray Document(const QByteArray& major, const QByteArray& minor,
                           const QByteArray& release) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Updates><ActualAvailableVersion><ProgramRelease Major=")" +
           major + R"(" Minor=")" + minor + R"(" Release=")" + release +
           R"(" ReleaseNotesURL="https://www.kestrun-media.example/notes"/></ActualAvailableVersion></Updates>)";
}

inline UpdateCheckOptions LocalOptions(const UpdateServer& server, int transferTimeoutMs = 10000) {
    UpdateCheckOptions options;
    options.url = server.url();
    options.startDelayMs = 0;
    options.transferTimeoutMs = transferTimeoutMs;
    return options;
}

}  // namespace loomgate::testsupport
