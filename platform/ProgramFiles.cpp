// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFiles.h"

#include "platform/DesktopAssociation.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHelpDocument = QStringLiteral("mordane.hlp");
const QString kProgramSubdir = QStringLiteral("mordane");

// A directory that only its user can enter: made when missing, owned by the
// user, no symbolic link, no access for group or others (put right when the user
// owns it).
bool PrivateDir(const QString& dir) {
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

// Made once per run when neither usual place can serve.
QString FreshPrivateDir() {
    static const QString made = [] {
        QByteArray pattern =
            QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("mordane-XXXXXX")));
        return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
    }();
    return made;
}

} // namespace

QString InstalledDataDir() {
    const QDir program(ProgramDir());
    if (QFileInfo::exists(program.filePath(kHelpDocument)))
        return QString();
    const QString data = QDir::cleanPath(program.filePath(QStringLiteral("../share/mordane")));
    return QFileInfo::exists(QDir(data).filePath(kHelpDocument)) ? data : QString();
}

bool ProgramDirIsOwn() {
    return InstalledDataDir().isEmpty() &&
           ::access(QFile::encodeName(ProgramDir()).constData(), W_OK | X_OK) == 0;
}

QString ProgramFilesDir() {
    const QString installed = InstalledDataDir();
    return installed.isEmpty() ? ProgramDir() : installed;
}

QString SettingsDir() {
    if (ProgramDirIsOwn())
        return ProgramDir();
    return QDir(UserConfigDir()).filePath(kProgramSubdir);
}

QString WorkDir() {
    if (ProgramDirIsOwn())
        return ProgramDir();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        QString dir = QDir(runtime).filePath(kProgramSubdir);
        if (PrivateDir(dir))
            return dir;
    }
    QString shared =
        QDir(QDir::tempPath()).filePath(kProgramSubdir + QLatin1Char('-') + QString::number(::getuid()));
    if (PrivateDir(shared))
        return shared;
    const QString fresh = FreshPrivateDir();
    return fresh.isEmpty() ? ProgramDir() : fresh;
}

QString ToolDirDialogStart() {
    return ProgramDirIsOwn() ? QDir::currentPath() : ProgramDir();
}

QString PackagedDesktopEntry() {
    if (InstalledDataDir().isEmpty())
        return QString();
    const QString share =
        QFileInfo(QDir(ProgramDir()).filePath(QStringLiteral("../share"))).canonicalFilePath();
    QString entry = share + QStringLiteral("/applications/") + kDesktopEntryName;
    if (share.isEmpty() || !QFileInfo::exists(entry))
        return QString();
    // The desktop finds an entry only in its data directories; one elsewhere (a
    // prefix such as /opt/mordane) serves nobody, and the user's entry is needed.
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo(dir).canonicalFilePath() == share)
            return entry;
    }
    return QString();
}
