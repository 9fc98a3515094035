// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace vastrel::test {

// A bus of the test's own: no real desktop service answers on it, and with no service folders in its
// configuration none is started by activation either.
class PrivateBus {
public:
    PrivateBus() {
        QFile config(folder_.filePath(QStringLiteral("bus.conf")));
        if (!folder_.isValid() || !config.open(QIODevice::WriteOnly)) {
            error_ = "no temporary folder for the bus";
            return;
        }
        // The policy is the stock session bus's: without its eavesdrop rules no call gets through.
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(folder_.path())
                         .toUtf8());
        config.close();
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                      QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (!daemon_.waitForStarted(10000)) {
            error_ = "cannot run dbus-daemon (" + daemon_.errorString().toStdString() +
                     "); install the Debian package dbus-daemon";
            return;
        }
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty())
            error_ = "dbus-daemon printed no address: " + daemon_.readAllStandardError().toStdString();
    }
    ~PrivateBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    const std::string& error() const { return error_; }

    QDBusConnection connect() {
        static int made = 0;
        names_ << QStringLiteral("private-%1").arg(++made);
        return QDBusConnection::connectToBus(address_, names_.last());
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
    std::string error_;
};

}  // namespace vastrel::test
