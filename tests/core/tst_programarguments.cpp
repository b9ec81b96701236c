// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command line: the parser as a table, and the real program
// answering --help, --version and a refused option without a display.

#include "platform/ProgramArguments.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using Action = ProgramArguments::Action;
// QTest keeps the cells of a data table by meta type, so the enum must be known as one before it
// can be a column.
Q_DECLARE_METATYPE(Action)

class TestProgramArguments : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("refused");
        QTest::newRow("none") << QStringList{} << Action::Run << ""
                              << "";
        QTest::newRow("one path") << QStringList{"/arc/B.zip"} << Action::Run << "/arc/B.zip"
                                  << "";
        // An unquoted path with a blank arrives as two words; they are joined again with one
        // blank, "/my" and "arc.zip" giving "/my arc.zip".
        QTest::newRow("a path split in words")
            << QStringList{"/my", "arc.zip"} << Action::Run << "/my arc.zip"
            << "";
        QTest::newRow("help") << QStringList{"--help"} << Action::Help << ""
                              << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::Version << ""
                                 << "";
        // Help wins even after a path, and the path already seen is not reported.
        QTest::newRow("help after a path") << QStringList{"B.zip", "--help"} << Action::Help << ""
                                           << "";
        QTest::newRow("unknown long") << QStringList{"--verbose"} << Action::Refuse << ""
                                      << "--verbose";
        QTest::newRow("unknown short") << QStringList{"-h"} << Action::Refuse << ""
                                       << "-h";
        // The first refused word is the one reported, and the "xcb" after it does not become the
        // archive.
        QTest::newRow("a Qt option") << QStringList{"-platform", "xcb"} << Action::Refuse << ""
                                     << "-platform";
        QTest::newRow("a lone dash") << QStringList{"-"} << Action::Refuse << ""
                                     << "-";
        // The "--" itself is dropped from the name; what follows is taken as it stands, dash or
        // not.
        QTest::newRow("name starting with a dash after --")
            << QStringList{"--", "-old.zip"} << Action::Run << "-old.zip"
            << "";
        QTest::newRow("options after -- are names") << QStringList{"--", "--help"} << Action::Run << "--help"
                                                    << "";
        // The word starts with a dot, so it is no option, and the "./" stays in the name.
        QTest::newRow("./-NAME") << QStringList{"./-old.zip"} << Action::Run << "./-old.zip"
                                 << "";
    }
    void parse() {
        QFETCH(QStringList, words);
        QFETCH(Action, action);
        QFETCH(QString, archive);
        QFETCH(QString, refused);
        const ProgramArguments parsed = ParseProgramArguments(words);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.archive, archive);
        // Empty in every row but the refused ones, so this also checks that an accepted command
        // line names no option.
        QCOMPARE(parsed.option, refused);
    }

    // The program itself, with no display at all: an option that opened a
    // window would fail here.
    void realProgram_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // An answer that was asked for goes to standard output with exit code 0, a refusal to
        // standard error with 2. Both streams are compared whole, so a stray warning on either
        // fails the row.
        QTest::newRow("help") << "--help" << 0 << ProgramUsageText().toUtf8() << QByteArray();
        QTest::newRow("version") << "--version" << 0 << QByteArray("mordane " MORDANE_VERSION "\n")
                                 << QByteArray();
        // Qt knows -reverse as an option of its own, so this row passes only if the program judges
        // the word itself before Qt can take it out of the arguments.
        QTest::newRow("unknown") << "-reverse" << 2 << QByteArray() << RefusalText("-reverse").toUtf8();
    }
    void realProgram() {
        QFETCH(QString, word);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        // Starts empty rather than as a copy of this process's environment, so DISPLAY,
        // WAYLAND_DISPLAY and QT_QPA_PLATFORM do not reach the program.
        QProcessEnvironment bare;
        bare.insert("PATH", qEnvironmentVariable("PATH"));
        bare.insert("HOME", QDir::tempPath());
        // Keeps a checked build's sanitizer settings.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
            if (qEnvironmentVariableIsSet(name))
                bare.insert(name, qEnvironmentVariable(name));
        }
        QProcess p;
        p.setProcessEnvironment(bare);
        p.start(harness::Tool("mordane"), {word});
        // A program that opened a window and waited would fail here after 30 seconds instead of
        // hanging the test; one that could not be started fails here too.
        QVERIFY(p.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        QCOMPARE(p.readAllStandardOutput(), out);
        QCOMPARE(p.readAllStandardError(), err);
    }
};

QTEST_MAIN(TestProgramArguments)
#include "tst_programarguments.moc"
