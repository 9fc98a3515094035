// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace vastrel {

namespace {

constexpr int kWaitMs = 2000;
constexpr char kShow[] = "show";

}  // namespace

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent) : QObject(parent) {
    const QString base = QDir(folder).filePath(name + QLatin1Char('-') + QString::number(getuid()));
    lockPath_ = base + QStringLiteral(".lock");
    socketPath_ = base + QStringLiteral(".socket");
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
                if (words.value(0) == kShow) emit showRequested(words.value(1));
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

bool SingleInstance::claim(const QByteArray& activationToken) {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0);  // a crashed holder's lock is taken over by its process id, never by age
    if (lock_->tryLock(0)) return listen();
    // Only a lock another process holds means another instance. When none can be made at all (a full
    // disk, a broken folder) nobody else holds one either, so run rather than leave without a window.
    const bool heldElsewhere = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    if (!heldElsewhere) return true;

    // The holder may still be setting up its socket; try until it answers.
    QLocalSocket socket;
    for (int waited = 0; waited < kWaitMs; waited += 50) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(50)) {
            QByteArray line = kShow;
            if (!activationToken.isEmpty()) line += ' ' + activationToken;
            socket.write(line + '\n');
            socket.waitForBytesWritten(kWaitMs);
            socket.waitForDisconnected(kWaitMs);
            return false;
        }
        QThread::msleep(50);
    }
    return false;
}

bool SingleInstance::listen() {
    QLocalServer::removeServer(socketPath_);  // left by a holder that crashed; the lock says it is gone
    // Without the socket this instance still runs; a later start then waits and gives up.
    server_.listen(socketPath_);
    return true;
}

}  // namespace vastrel
