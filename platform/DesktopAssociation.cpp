// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopAssociation.h"

#include "base/UniqueFd.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user's mimeapps.list is a few kilobytes; anything far larger is not read whole.
constexpr qint64 kMaxListSize = qint64(4) * 1024 * 1024;

// The fallback must begin with a slash, as it is appended directly to the home path: /home/u and
// "/.config" give /home/u/.config. An unset or empty variable leads there too.
QString EnvDir(const char* variable, const QString& fallback) {
    QString value = qEnvironmentVariable(variable);
    // The base directory rules: a relative path is invalid and ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + fallback;
}

int Failure() {
    // Zero means success to the callers, so a failure that left errno at zero is answered as EIO.
    // Call this before anything else can change errno.
    return errno != 0 ? errno : EIO;
}

// Works from the root down, because mkdir makes one level at a time. "/a/b" splits into "", "a"
// and "b": the empty first part sets the root, and later empty parts, from doubled slashes, are
// skipped.
int MakePath(const QString& dir) {
    const QByteArray path = QFile::encodeName(dir);
    QByteArray partial;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty()) {
            if (partial.isEmpty())
                partial = "/";
            continue;
        }
        if (!partial.endsWith('/'))
            partial += '/';
        partial += part;
        struct stat st {};
        // stat follows symbolic links, so a link to a directory counts as a directory.
        if (::stat(partial.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR;
            continue;
        }
        // EEXIST is accepted because another process may have made the directory since the stat.
        // Mode 0700 gives access to the user alone.
        if (::mkdir(partial.constData(), 0700) != 0 && errno != EEXIST)
            return Failure();
    }
    return 0;
}

// Writes a new file beside the target and renames it over, so the old file is
// whole until the new one is complete. A target that is a symbolic link has its
// link target replaced, the link kept.
int WriteWhole(const QString& target, const QByteArray& bytes) {
    QString file = target;
    const QFileInfo info(target);
    // A link whose target does not exist has an empty canonical path; the rename then replaces the
    // link itself.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        file = info.canonicalFilePath();
    if (const int error = MakePath(QFileInfo(file).absolutePath()))
        return error;
    const QByteArray path = QFile::encodeName(file);
    // The temporary file stands in the target's directory, since rename cannot cross file systems.
    // The process id keeps two running copies from writing to the same one.
    const QByteArray temp = path + ".mordane-" + QByteArray::number(::getpid());
    errno = 0;
    UniqueFd fd(::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.Valid())
        return Failure();
    qint64 done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from done. A result of zero
        // counts as a failure below; otherwise the loop might never end.
        const ssize_t n = ::write(fd.Get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The error is taken first, because closing and unlinking may change errno.
            const int error = Failure();
            fd.Reset();
            ::unlink(temp.constData());
            return error;
        }
        done += n;
    }
    // The descriptor is closed whether or not fsync succeeds; either failure is the answer.
    if (::fsync(fd.Get()) != 0 || fd.Close() != 0) {
        const int error = Failure();
        fd.Reset();
        ::unlink(temp.constData());
        return error;
    }
    // Only after the data has been synced and closed does the new file take the target's name;
    // rename replaces the old file in one step.
    if (::rename(temp.constData(), path.constData()) != 0) {
        const int error = Failure();
        ::unlink(temp.constData());
        return error;
    }
    return 0;
}

// The string escapes of a desktop entry value.
QString EscapeValue(const QString& value) {
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool IsSection(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

// A line without "=" gives an empty key, which matches no MIME type. A commented-out line keeps
// its "#" in the key and so does not match either.
QByteArray KeyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

} // namespace

QString UserDataDir() {
    return EnvDir("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}
QString UserConfigDir() {
    return EnvDir("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}
QString DesktopEntryPath() {
    return UserDataDir() + QStringLiteral("/applications/") + kDesktopEntryName;
}
QString MimeAppsListPath() {
    return UserConfigDir() + QStringLiteral("/mimeapps.list");
}
// The size fills both places of %1. The file name without its extension must stay equal to the
// Icon value in DesktopEntryText, by which the desktop looks the icon up.
QString IconPath(int size) {
    return UserDataDir() + QStringLiteral("/icons/hicolor/%1x%1/apps/mordane.png").arg(size);
}

QString ExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs the quotes, or it would vanish from the command line.
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote)
        out += QLatin1Char('"');
    for (const QChar c : argument) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                      c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        // A single "%" starts a field code such as %f, so it is doubled whether or not the
        // argument is quoted: /opt/my app/50% becomes "/opt/my app/50%%".
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    if (quote)
        out += QLatin1Char('"');
    return out;
}

QByteArray DesktopEntryText(const QString& programPath) {
    // The field code is added after the quoting, which would have doubled its "%".
    const QString exec = ExecArgument(programPath) + QStringLiteral(" %f");
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.4\n"
                                  "Name=Mordane\n"
                                  "GenericName=Zip File\n"
                                  "Comment=Make, extract and comment ZIP archives\n");
    // Two layers of escaping, in this order: a path /a$b becomes "/a\$b" as an argument and
    // "/a\\$b" in the file. A reader undoes them in reverse.
    text += QStringLiteral("Exec=") + EscapeValue(exec) + QLatin1Char('\n');
    text += QStringLiteral("Icon=mordane\n"
                           "Terminal=false\n"
                           "MimeType=application/zip;\n"
                           "Categories=Utility;Archiving;Compression;\n");
    return text.toUtf8();
}

QByteArray WithZipDefault(const QByteArray& mimeAppsList) {
    const QByteArray key = kZipMimeType.toUtf8();
    const QByteArray ours = kDesktopEntryName.toUtf8();
    QByteArrayList lines = mimeAppsList.split('\n');
    // A closing newline leaves an empty last element. It is dropped here because the return puts
    // one newline at the end again.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    // Leaves the key exactly once in the first section of the given name, adding the section or
    // the line where missing. makeLine gets the key's former value, or an empty one, and returns
    // the whole new line.
    auto setIn = [&](const QByteArray& section, auto makeLine) {
        qsizetype start = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed() == section) {
                start = i;
                break;
            }
        }
        if (start < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QByteArray();
            lines << section << makeLine(QByteArray());
            return;
        }
        // From here end is the index of the next section heading, or the list's size for the last
        // section.
        qsizetype end = start + 1;
        while (end < lines.size() && !IsSection(lines[end]))
            ++end;
        QByteArray old;
        qsizetype at = -1;
        for (qsizetype i = start + 1; i < end; ++i) {
            if (KeyOf(lines[i]) == key) {
                if (at < 0) {
                    at = i;
                    // The first line with the key supplies the former value; values on repeated
                    // lines are dropped.
                    old = lines[i].mid(lines[i].indexOf('=') + 1).trimmed();
                } else {
                    lines.removeAt(i); // a repeated key would make the answer ambiguous
                    // The next line has moved into this index and the section is one line shorter;
                    // without both steps a line would be skipped and the next section searched.
                    --i;
                    --end;
                }
            }
        }
        if (at >= 0) {
            lines[at] = makeLine(old);
        } else {
            // After the last line of the section that is not blank.
            qsizetype insert = end;
            while (insert > start + 1 && lines[insert - 1].trimmed().isEmpty())
                --insert;
            lines.insert(insert, makeLine(QByteArray()));
        }
    };

    // The former default is replaced, not kept behind ours.
    setIn("[Default Applications]", [&](const QByteArray&) { return key + '=' + ours; });
    // Ours goes first and the others keep their order: "a.desktop;mordane.desktop;" becomes
    // "mordane.desktop;a.desktop;", with no second mention of ours.
    setIn("[Added Associations]", [&](const QByteArray& old) {
        QByteArray list = ours + ';';
        for (const QByteArray& entry : old.split(';')) {
            if (!entry.trimmed().isEmpty() && entry.trimmed() != ours)
                list += entry.trimmed() + ';';
        }
        return key + '=' + list;
    });
    return lines.join('\n') + '\n';
}

int InstallProgramIcon(const QByteArray& png) {
    // The bytes are written as given, so the image must already be kIconSize pixels square to fit
    // its directory.
    return WriteWhole(IconPath(kIconSize), png);
}

int MakeDefaultForZip() {
    const QString path = MimeAppsListPath();
    QByteArray old;
    QFile file(path);
    // No list yet is no error: the new one is then built from empty text.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return file.error() == QFileDevice::PermissionsError ? EACCES : EIO;
        // Writing back only the first 4 MiB would lose the rest, so a larger list is refused and
        // left untouched.
        if (file.size() > kMaxListSize)
            return EFBIG;
        old = file.read(kMaxListSize);
    }
    return WriteWhole(path, WithZipDefault(old));
}

int WriteDesktopEntry(const QString& programPath) {
    return WriteWhole(DesktopEntryPath(), DesktopEntryText(programPath));
}

int AssociateZipFiles(const QString& programPath, const QByteArray& png, const QString& packagedEntry) {
    if (!packagedEntry.isEmpty())
        return MakeDefaultForZip();
    // The first failure ends the sequence and is the answer; what earlier steps wrote stays in
    // place.
    int error = InstallProgramIcon(png);
    if (error == 0)
        error = MakeDefaultForZip();
    if (error == 0)
        error = WriteDesktopEntry(programPath);
    return error;
}
