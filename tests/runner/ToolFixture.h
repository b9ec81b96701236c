// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A temporary program directory for the runner's tests: it becomes ProgramDir()
// and holds the tools, either the project's real ones (from MORDANE_BIN_DIR) or
// the recording stand-in under the tools' names.

#include "platform/Services.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct ToolFixture {
    enum class Tools { Real, Stub };

    explicit ToolFixture(Tools tools) {
        QVERIFY(dir.isValid());
        program = dir.filePath("prog");
        QVERIFY(QDir().mkpath(program));
        services.SetProgramDir(program);
        const QString error =
            harness::CopyTools(program, tools == Tools::Real ? QString() : QStringLiteral(RUNNER_STUB_PATH));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    QString toolPath(const QString& name) const { return program + "/" + name; }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    // The records the stand-in appended to path(record): one list of lines per run.
    QList<QStringList> records(const QString& record = "record") const {
        QFile f(path(record));
        QList<QStringList> runs;
        if (!f.open(QIODevice::ReadOnly))
            return runs;
        // A run's record starts with its "cwd=" line; what the tool records later
        // (the input it read) follows its "end".
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("cwd="))
                runs.append(QStringList());
            if (!runs.isEmpty() && !line.isEmpty() && line != "end")
                runs.last() << QString::fromUtf8(line);
        }
        return runs;
    }
    // The arguments of one record after the program name, newlines restored.
    static QStringList arguments(const QStringList& run) {
        QStringList args;
        for (const QString& line : run)
            if (line.startsWith("arg="))
                args << unescape(line.mid(4));
        return args.mid(1);
    }
    static QString value(const QStringList& run, const QString& key) {
        for (const QString& line : run)
            if (line.startsWith(key + "="))
                return unescape(line.mid(key.size() + 1));
        return QString();
    }
    static QString unescape(const QString& s) {
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                out += s[i + 1] == 'n' ? QChar('\n') : s[i + 1];
                ++i;
            } else {
                out += s[i];
            }
        }
        return out;
    }
    // The stand-in's hash of a code word (FNV-1a), so no test keeps the word itself.
    static QString codeHash(const QByteArray& code) {
        quint64 h = 1469598103934665603ull;
        for (unsigned char c : code) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return QString::number(h, 16).rightJustified(16, '0');
    }

    ServicesScope services; // the program directory is `program` while the fixture lives
    QTemporaryDir dir;
    QString program;
};
