// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Temporary XDG homes, in which the desktop's own clients (xdg-mime,
// desktop-file-validate, gio, run with harness::Run) read the files the
// association writes.

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <utility>

// XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary directory while it lives, and
// no desktop named, so that the clients follow the generic freedesktop rules, not
// those of whichever desktop runs the tests.
struct XdgHomes {
    XdgHomes() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
        for (const char* name : kDesktopVariables) {
            if (qEnvironmentVariableIsSet(name))
                desktop.append({name, qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~XdgHomes() {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : desktop)
            qputenv(name, value);
    }
    static constexpr const char* kDesktopVariables[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                                        "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"};
    QList<std::pair<const char*, QByteArray>> desktop;
    QTemporaryDir root;
};
