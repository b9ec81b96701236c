#include "platform/SingleInstance.h"

#include "platform/Volumes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// One lock file per user and program directory, in the temporary directory.
QString LockFileName(const QString& programDir) {
    const QString canonical = QFileInfo(programDir).canonicalFilePath();
    const QByteArray key = QFile::encodeName(canonical.isEmpty() ? AbsoluteClean(programDir) : canonical);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    const QString name = QStringLiteral("mordane-%1-%2.lock")
                             .arg(QString::number(static_cast<qulonglong>(::getuid())), digest);
    return QDir(QDir::tempPath()).filePath(name);
}

} // namespace

SingleInstance::SingleInstance(const QString& programDir) : lock_(LockFileName(programDir)) {
    // A copy that runs for days must keep its lock; a lock left by a copy that
    // died is still taken over, because its process is gone.
    lock_.setStaleLockTime(0);
    first_ = lock_.tryLock(0);
}
