#pragma once

// The desktop's own clients (xdg-mime, desktop-file-validate, gio) run on the
// files the association writes, in temporary XDG homes.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

struct ClientRun {
    int code = -1;
    QString out; // standard output and error
};

// Runs a client under the generic freedesktop rules, not those of whichever
// desktop runs the tests. outputFile: where the output goes instead of a pipe,
// for a client whose children outlive it and would die writing to a closed pipe.
inline ClientRun RunClient(const QString& program, const QStringList& args, const QString& outputFile = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!outputFile.isEmpty()) {
        p.setStandardOutputFile(outputFile);
        p.setStandardErrorFile(outputFile);
    }
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary directory while it lives.
struct XdgHomes {
    XdgHomes() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
    }
    ~XdgHomes() {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    QTemporaryDir root;
};
