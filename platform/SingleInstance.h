// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One running copy per user and program directory; a later copy started with an
// archive hands it to the running one.

#include "base/UniqueFd.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>

// What the hand-over between copies did ("mordane.instance"; off unless
// QT_LOGGING_RULES turns it on).
Q_DECLARE_LOGGING_CATEGORY(lcInstance)

class QLocalServer;
class QLocalSocket;

// Holds an exclusive lock on a file from construction until destruction; a
// second object for the same directory, in this process or another, is not the
// first. The system drops the lock of a copy that dies, so a crash leaves
// nothing to clean up. Neither copied nor moved, so the lock is released
// exactly once.
//
// The first copy also listens on a local socket beside the lock, in the user's
// runtime directory ($XDG_RUNTIME_DIR, else a private directory of the user's
// under the temporary directory), which only the user can reach. A socket left
// by a copy that crashed is replaced: whoever holds the lock owns the name.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programDir, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isFirst() const { return first_; }

    // A later copy: gives the archive's path to the running copy and waits for
    // its receipt. False when no running copy took it within timeoutMs.
    bool handOver(const QString& archivePath, int timeoutMs = 10000) const;

    // The socket's name (a path) for a program directory; empty when the
    // runtime directory can't be had.
    static QString SocketName(const QString& programDir);

signals:
    // The first copy: a later copy handed over this archive path. Emitted after
    // the receipt went back, so a handler may take its time.
    void archiveHandedOver(const QString& path);

private:
    void listen(const QString& name);
    void readRequest(QLocalSocket* socket);

    UniqueFd fd_; // the open lock file, not valid when it could not be opened
    bool first_ = false;
    QString programDir_;
    QLocalServer* server_ = nullptr;
};
