// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volumes.h"

#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// File systems that hold no user files: kernel views, memory file systems and
// the read-only images of packaged programs.
const QSet<QString> kPseudoFileSystems = {
    QStringLiteral("proc"),        QStringLiteral("sysfs"),           QStringLiteral("tmpfs"),
    QStringLiteral("devtmpfs"),    QStringLiteral("devpts"),          QStringLiteral("cgroup"),
    QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),      QStringLiteral("pstore"),
    QStringLiteral("bpf"),         QStringLiteral("debugfs"),         QStringLiteral("tracefs"),
    QStringLiteral("configfs"),    QStringLiteral("fusectl"),         QStringLiteral("mqueue"),
    QStringLiteral("hugetlbfs"),   QStringLiteral("autofs"),          QStringLiteral("binfmt_misc"),
    QStringLiteral("efivarfs"),    QStringLiteral("ramfs"),           QStringLiteral("rpc_pipefs"),
    QStringLiteral("nsfs"),        QStringLiteral("selinuxfs"),       QStringLiteral("squashfs"),
    QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("nfsd"),
};

// Mount points that belong to the system rather than to the user's files.
bool IsSystemMountPoint(const QString& mountPoint) {
    static const QStringList prefixes = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                         QStringLiteral("/dev"), QStringLiteral("/snap")};
    for (const QString& p : prefixes) {
        // The added slash keeps the match to whole path parts: "/dev/shm" belongs to "/dev",
        // "/devel" does not.
        if (mountPoint == p || mountPoint.startsWith(p + QLatin1Char('/')))
            return true;
    }
    // /run holds memory file systems, except the desktop's removable media.
    if (mountPoint == QLatin1String("/run") || (mountPoint.startsWith(QLatin1String("/run/")) &&
                                                !mountPoint.startsWith(QLatin1String("/run/media/"))))
        return true;
    return false;
}

// /proc/self/mounts writes blanks, tabs, newlines and backslashes as octal escapes.
QString UnescapeMountField(const QByteArray& field) {
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits, so "/media/My\040Disk" becomes
        // "/media/My Disk". A backslash without three characters after it, or with ones that are
        // not octal, is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

QList<Volume> MountedVolumes() {
    // The root is listed before the table is read, so callers get at least "/" even when the table
    // can't be opened. Having it in seen keeps its own table line from adding it twice.
    QList<Volume> volumes{{QStringLiteral("/"), QStringLiteral("/")}};
    QSet<QString> seen{QStringLiteral("/")};
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return volumes;
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // The fields used are the second, the mount point, and the third, the type. Unescaping
        // must wait until after this split, or a blank in a mount point would shift the fields.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QString mountPoint = UnescapeMountField(fields[1]);
        const QString type = QString::fromLatin1(fields[2]);
        // A line skipped here is not entered in seen, so a real file system mounted later over an
        // autofs entry at the same point is still listed.
        if (seen.contains(mountPoint) || kPseudoFileSystems.contains(type) || IsSystemMountPoint(mountPoint))
            continue;
        // Containers bind single files (hosts, resolv.conf); only directories hold files.
        if (!QFileInfo(mountPoint).isDir())
            continue;
        seen.insert(mountPoint);
        volumes.append({mountPoint, mountPoint});
    }
    return volumes;
}

} // namespace

QString AbsoluteClean(const QString& path) {
    // A relative path is taken from the current directory. Symbolic links are not resolved, so a
    // link counts as lying where its name is, not where it points.
    return QDir::cleanPath(QDir(path).absolutePath());
}

QList<Volume> ListVolumes() {
    // An empty list means no substitute is installed; the mounts are then read anew on each call.
    const QList<Volume>& volumes = CurrentServices().volumes;
    return volumes.isEmpty() ? MountedVolumes() : volumes;
}

QString VolumeOf(const QString& path) {
    return VolumeOf(path, ListVolumes());
}

// The longest root that holds the path wins, whatever the list's order. For "/media/usb/a.zip",
// the root "/media/usb" (10 characters) beats "/" (1). When no listed volume holds the path, the
// answer is "/".
QString VolumeOf(const QString& path, const QList<Volume>& volumes) {
    const QString clean = AbsoluteClean(path);
    QString best = QStringLiteral("/");
    qsizetype bestLength = 0;
    for (const Volume& v : volumes) {
        const QString root = AbsoluteClean(v.root);
        // "/" already ends in a slash; adding another would give "//", which no clean path starts
        // with.
        const bool holds = clean == root ||
                           clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            // The root is returned as listed, not cleaned, so callers that compare it must clean
            // both sides.
            best = v.root;
            bestLength = root.size();
        }
    }
    return best;
}

QString DriveCurrentDirectory(const QString& root) {
    const QString current = QDir::currentPath();
    // With the current directory on "/media/usb", asking for "/" gives "/", since the directory
    // belongs to the nested volume.
    return AbsoluteClean(VolumeOf(current)) == AbsoluteClean(root) ? current : root;
}
