// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace vastrel {

// One running application per user. The first to start holds a lock and listens on a local
// socket; a later start sends its activation token there and leaves, and the first shows its window.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` holds the lock and the socket: the user's runtime folder in the application.
    explicit SingleInstance(QString folder, QString name = QStringLiteral("vastrel-studio"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one instance (also when no lock can be made in the folder at all);
    // otherwise the running one has been asked to show itself (false also when it could not be reached
    // in time).
    bool claim(const QByteArray& activationToken = {});

    // The user's runtime folder, else the temporary folder.
    static QString defaultFolder();

signals:
    // A later start asked for the window; `activationToken` is its desktop activation token, if any.
    void showRequested(const QByteArray& activationToken);

private:
    bool listen();
    void readRequest();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace vastrel
