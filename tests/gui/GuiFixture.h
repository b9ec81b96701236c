// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh start for every test: its own program directory, empty program-wide
// variables, recorded message boxes and 3-D library calls, and the process's
// working directory put back afterwards. A test changes further services
// through `services` (fx.services.SetVolumes(...)); they are put back with it.

#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/Volumes.h"
#include "state/Globals.h"
#include "tests/doubles/RecordingCtl3d.h"
#include "tests/doubles/RecordingMessageService.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

struct GuiFixture {
    GuiFixture() : startDir(QDir::currentPath()) {
        ResetGlobals();
        services.SetProgramDir(programDir.path());
        // Work files that a window deletes are looked for here, never beside the test.
        QDir::setCurrent(programDir.path());
    }
    ~GuiFixture() {
        QDir::setCurrent(startDir);
        ResetGlobals();
    }

    QString path(const QString& name) const { return QDir(programDir.path()).filePath(name); }

    // A file of the program directory.
    void writeFile(const QString& name, const QByteArray& bytes = {}) const {
        harness::WriteFile(path(name), bytes);
    }

    // Seven CR LF lines: tool directory, five recent entries, Quick Unzip directory.
    void writeSettings(const QString& toolDir, const QStringList& recent = {},
                       const QString& quickDir = {}) const {
        QByteArray text = toolDir.toUtf8() + "\r\n";
        for (int i = 0; i < 5; ++i)
            text += recent.value(i).toUtf8() + "\r\n";
        text += quickDir.toUtf8() + "\r\n";
        writeFile(QStringLiteral("mordane.INI"), text);
    }

    QByteArray readFile(const QString& name) const { return harness::ReadFile(path(name)); }

    ServicesScope services;
    QString startDir;
    QTemporaryDir programDir;
    RecordingMessageService messages;
    RecordingCtl3d ctl3d;
};
