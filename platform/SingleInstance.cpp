// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include "platform/Volumes.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "mordane.instance", QtWarningMsg)

namespace {

// A request is the archive's path in the file system's encoding ended by a NUL,
// which no path holds; the receipt is one byte.
constexpr char kEnd = '\0';
constexpr char kReceipt = 'k';
constexpr qsizetype kLongestRequest = qsizetype(64) * 1024;

// A directory of this user that nobody else may enter, not a link to one.
bool IsPrivateDir(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is the user's own, else a private directory of the
// user's in the temporary directory; empty when neither can be had.
QString RuntimeDir() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && IsPrivateDir(xdg))
        return QFile::decodeName(xdg);
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/mordane-" + QByteArray::number(::getuid());
    ::mkdir(own.constData(), 0700); // an existing one is checked like a new one
    return IsPrivateDir(own) ? QFile::decodeName(own) : QString();
}

// One name per program directory.
QString Digest(const QString& programDir) {
    const QString canonical = QFileInfo(programDir).canonicalFilePath();
    const QByteArray key = QFile::encodeName(canonical.isEmpty() ? AbsoluteClean(programDir) : canonical);
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

QString LockFileName(const QString& programDir) {
    const QString runtime = RuntimeDir();
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("mordane-%1.lock").arg(Digest(programDir)));
    // Without a private directory the lock still works from the shared one.
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("mordane-%1-%2.lock")
                      .arg(QString::number(static_cast<qulonglong>(::getuid())), Digest(programDir)));
}

} // namespace

QString SingleInstance::SocketName(const QString& programDir) {
    const QString runtime = RuntimeDir();
    if (runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(QStringLiteral("mordane-%1.socket").arg(Digest(programDir)));
}

SingleInstance::SingleInstance(const QString& programDir, QObject* parent)
    : QObject(parent), programDir_(programDir) {
    const QByteArray path = QFile::encodeName(LockFileName(programDir));
    // Never follow a link someone else placed under the name.
    fd_.Reset(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // The lock belongs to this open file, so a second object in this process is refused too.
    first_ = fd_.Valid() && ::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0;
    if (first_) {
        const QString name = SocketName(programDir);
        if (!name.isEmpty())
            listen(name);
    }
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a copy that takes the lock next finds the name free.
    delete server_;
    fd_.Reset();
}

void SingleInstance::listen(const QString& name) {
    // Holding the lock, this copy owns the name: a socket still there was left by
    // a copy that died.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            if (socket->bytesAvailable() > 0) // came in before anyone listened for it
                readRequest(socket);
        }
    });
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    // The request may come in pieces: it stays in the socket's buffer until its end is there.
    const QByteArray seen = socket->peek(kLongestRequest + 1);
    const qsizetype end = seen.indexOf(kEnd);
    if (end < 0) {
        if (seen.size() > kLongestRequest)
            socket->abort();
        return;
    }
    const QString path = QFile::decodeName(socket->read(end));
    qCInfo(lcInstance) << "handed over:" << path;
    socket->read(1);
    socket->write(&kReceipt, 1);
    socket->flush();
    socket->disconnectFromServer();
    // Handled from the event loop: the handler may open a message box, and the
    // socket may be gone by the time it returns.
    QMetaObject::invokeMethod(
        this, [this, path] { emit archiveHandedOver(path); }, Qt::QueuedConnection);
}

bool SingleInstance::handOver(const QString& archivePath, int timeoutMs) const {
    const QString name = SocketName(programDir_);
    if (name.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running copy listens a moment after it took the lock: a refusal is tried again.
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(QFile::encodeName(archivePath) + kEnd);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    char receipt = 0;
    return socket.getChar(&receipt) && receipt == kReceipt;
}
