#pragma once

// Drives, directories and files as the drive, directory and file lists see them.

#include <QString>
#include <QStringList>

// DOS wildcard match of one name, without regard to case. "*.*" matches every
// name, with or without a dot.
bool DosWildcardMatch(const QString& pattern, const QString& name);

// The ordinary, non-hidden files of dir whose names match pattern (";"-separated
// patterns allowed), sorted by name.
QStringList ListFiles(const QString& dir, const QString& pattern);

// The non-hidden subdirectories of dir, sorted by name.
QStringList ListSubdirectories(const QString& dir);

// A mounted volume that holds files.
struct Volume {
    QString root;  // mount point, "/" first
    QString label; // what the drive list shows
};
// The root first, then removable and other real volumes; pseudo file systems left out.
QList<Volume> ListVolumes();
// Tests stand in a list of volumes for the mounted ones; an empty list restores them.
void SetVolumesForTest(const QList<Volume>& volumes);
// The root of the volume that holds path.
QString VolumeOf(const QString& path);
// The directory a drive list opens on a volume: the current directory when it lies
// on that volume, otherwise the volume's root.
QString DriveCurrentDirectory(const QString& root);

enum class PathError { None, DeviceUnavailable, Other };
// Whether a directory can be entered and read: gone, unmounted or unreadable is
// DeviceUnavailable for a volume root, Other for any other directory.
PathError CheckDirectory(const QString& path);

// One running copy per user and program directory. The lock is held until the
// object is destroyed.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programDir);
    ~SingleInstance();
    bool isFirst() const { return first; }

private:
    struct Lock;
    Lock* lock = nullptr;
    bool first = false;
};
