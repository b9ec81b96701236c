#include "platform/SingleInstance.h"

#include "platform/Volumes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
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

SingleInstance::SingleInstance(const QString& programDir) {
    const QByteArray path = QFile::encodeName(LockFileName(programDir));
    // Never follow a link someone else placed under the name.
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The lock belongs to this open file, so a second object in this process is refused too.
    first_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}
