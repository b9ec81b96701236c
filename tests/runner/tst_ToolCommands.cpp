// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the four tool commands: the text as the user knows each
// line, and the argument vector that the tool actually receives.

#include "modules/ToolCommands.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Feeds the command builders with fixed inputs and compares the two forms they produce side by
// side: the line of text for the user, and the CommandLine with program, argument vector and
// separate code word. Both are checked because they differ on purpose; the text is unquoted and
// may show the code, while the vector keeps blanks inside an argument and never holds the code.
// The builders only compose, so no zip tool is started. The one process run here is /bin/sh, which
// judges the quoting of words meant for the comment batch file.
class TestToolCommands : public QObject {
    Q_OBJECT
private slots:
    void pkzipRows_data();
    void pkzipRows();
    void pkzipPassSwitch();
    void pkunzipLines_data();
    void pkunzipLines();
    void zip2exeLine();
    void rootToolDirectory();
    void commentLinePlainPaths();
    void commentLineQuotesSpecialCharacters();
    void maskedText();
    void codeSwitchesReadBack_data();
    void codeSwitchesReadBack();
};

// The text and arguments columns are written out by hand for each row and not derived from each
// other, so an error in either form shows up by itself.
void TestToolCommands::pkzipRows_data() {
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<bool>("span");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("fileSpec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("recursion on, spanning off")
        << true << false << ""
        << "@temp.lst"
        << "/pk/pkzip /arc/BACKUP.zip -rp @temp.lst" << QStringList{"/arc/BACKUP.zip", "-rp", "@temp.lst"};
    // Spanning adds "-ex" before the archive and "-&" after it. With recursion on as well, "-&"
    // and "-rp" are joined to the single argument "-&-rp". The blank in "-m " belongs to the text
    // only; the vector holds "-m".
    QTest::newRow("recursion on, spanning on, move")
        << true << true << "-m "
        << "/data/*.*"
        << "/pk/pkzip -ex /arc/BACKUP.zip -&-rp -m /data/*.*"
        << QStringList{"-ex", "/arc/BACKUP.zip", "-&-rp", "-m", "/data/*.*"};
    QTest::newRow("recursion off, spanning on") << false << true << ""
                                                << "/data/*.TXT"
                                                << "/pk/pkzip -ex /arc/BACKUP.zip -& /data/*.TXT"
                                                << QStringList{"-ex", "/arc/BACKUP.zip", "-&", "/data/*.TXT"};
    // With everything off only the archive and the file specification remain. Unused switches must
    // leave neither a double blank in the text nor an empty argument in the vector.
    QTest::newRow("recursion off, spanning off")
        << false << false << ""
        << "/data/*.TXT"
        << "/pk/pkzip /arc/BACKUP.zip /data/*.TXT" << QStringList{"/arc/BACKUP.zip", "/data/*.TXT"};
    QTest::newRow("recursion off, spanning off, move")
        << false << false << "-m "
        << "@temp.lst"
        << "/pk/pkzip /arc/BACKUP.zip -m @temp.lst" << QStringList{"/arc/BACKUP.zip", "-m", "@temp.lst"};
}

void TestToolCommands::pkzipRows() {
    QFETCH(bool, recurse);
    QFETCH(bool, span);
    QFETCH(QString, move);
    QFETCH(QString, fileSpec);
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QString cmdText;
    // destDir brings its own trailing separator, so "/arc/" and "BACKUP.zip" are joined as they
    // are.
    const CommandLine cmd = PkzipCommand({.pkzipDir = "/pk",
                                          .codeWord = CodeWordOf(""),
                                          .destDir = "/arc/",
                                          .zipName = "BACKUP.zip",
                                          .recurse = recurse,
                                          .span = span,
                                          .moveFiles = MoveFilesOf(move),
                                          .fileSpec = fileSpec},
                                         &cmdText);
    QCOMPARE(cmdText, text);
    QCOMPARE(cmd.program, QStringLiteral("/pk/pkzip"));
    QCOMPARE(cmd.arguments, arguments);
    QVERIFY(cmd.codeWord.isEmpty());
}

void TestToolCommands::pkzipPassSwitch() {
    // The switch text stands between "pkzip " and the destination; the tool gets
    // "-s" alone and the code travels apart. Blanks in paths stay inside one argument.
    const QString code = QStringLiteral("k3y");
    QString cmdText;
    // The blank after the code separates it from the destination in the text and isn't part of it:
    // "-sk3y " must yield the code "k3y".
    const CommandLine cmd = PkzipCommand({.pkzipDir = "/my tools",
                                          .codeWord = CodeWordOf("-s" + code + " "),
                                          .destDir = "/my arc/",
                                          .zipName = "a b.zip",
                                          .recurse = true,
                                          .span = true,
                                          .moveFiles = MoveFilesOf(""),
                                          .fileSpec = "@temp.lst"},
                                         &cmdText);
    // This form shows the code in plain, unlike maskedText below, so it must not be used where the
    // code has to stay hidden.
    QCOMPARE(cmdText, "/my tools/pkzip -ex -s" + code + " /my arc/a b.zip -&-rp @temp.lst");
    QCOMPARE(cmd.program, QStringLiteral("/my tools/pkzip"));
    // The text "/my arc/a b.zip" has no quotes, so the vector can't be won back by splitting the
    // line at blanks; it has to be built from the separate fields.
    QCOMPARE(cmd.arguments, (QStringList{"-ex", "-s", "/my arc/a b.zip", "-&-rp", "@temp.lst"}));
    QCOMPARE(cmd.codeWord, code);
    // Joining the arguments searches all of them at once, so the code can't slip in as part of a
    // longer one.
    QVERIFY(!cmd.arguments.join(' ').contains(code));
    QCOMPARE(cmd.maskedText(), QStringLiteral("/my tools/pkzip -ex -s*** /my arc/a b.zip -&-rp @temp.lst"));
}

void TestToolCommands::pkunzipLines_data() {
    QTest::addColumn<QString>("pkzipDir");
    QTest::addColumn<QString>("unzipSpec");
    QTest::addColumn<QString>("passSwitch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("whole archive") << "/pk"
                                   << "/arc/BACKUP.ZIP"
                                   << ""
                                   << "/pk/pkunzip /arc/BACKUP.ZIP -d /out"
                                   << "/pk/pkunzip" << QStringList{"/arc/BACKUP.ZIP", "-d", "/out"};
    // The specification holds two things here, archive and member list, and must become two
    // arguments. The row with blanks in the archive path is its counterpart: "/my arc/a b.zip" has
    // no list and must stay whole.
    QTest::newRow("selected members")
        << "/pk"
        << "/arc/BACKUP.ZIP @temp.lst"
        << ""
        << "/pk/pkunzip /arc/BACKUP.ZIP @temp.lst -d /out"
        << "/pk/pkunzip" << QStringList{"/arc/BACKUP.ZIP", "@temp.lst", "-d", "/out"};
    // The directory already ends in the separator, so none is added: "/" gives "/pkunzip" where
    // "/pk" gives "/pk/pkunzip". The next row checks the same for "/pk/".
    QTest::newRow("drive root") << "/"
                                << "/arc/BACKUP.ZIP"
                                << ""
                                << "/pkunzip /arc/BACKUP.ZIP -d /out"
                                << "/pkunzip" << QStringList{"/arc/BACKUP.ZIP", "-d", "/out"};
    QTest::newRow("directory with trailing separator")
        << "/pk/"
        << "/arc/BACKUP.ZIP"
        << ""
        << "/pk/pkunzip /arc/BACKUP.ZIP -d /out"
        << "/pk/pkunzip" << QStringList{"/arc/BACKUP.ZIP", "-d", "/out"};
    // For pkunzip the blank leads the switch, since it follows the specification directly: "
    // -sk3y" lands between "@temp.lst" and " -d /out". The vector keeps the place of the switch
    // but holds "-s" alone.
    QTest::newRow("code word after the member list")
        << "/pk"
        << "/arc/BACKUP.ZIP @temp.lst"
        << " -sk3y"
        << "/pk/pkunzip /arc/BACKUP.ZIP @temp.lst -sk3y -d /out"
        << "/pk/pkunzip" << QStringList{"/arc/BACKUP.ZIP", "@temp.lst", "-s", "-d", "/out"};
    QTest::newRow("archive path with blanks")
        << "/pk"
        << "/my arc/a b.zip"
        << ""
        << "/pk/pkunzip /my arc/a b.zip -d /out"
        << "/pk/pkunzip" << QStringList{"/my arc/a b.zip", "-d", "/out"};
}

void TestToolCommands::pkunzipLines() {
    QFETCH(QString, pkzipDir);
    QFETCH(QString, unzipSpec);
    QFETCH(QString, passSwitch);
    QFETCH(QString, text);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QString cmdText;
    const CommandLine cmd = PkunzipCommand({.pkzipDir = pkzipDir,
                                            .target = UnzipTargetOf(unzipSpec),
                                            .codeWord = CodeWordOf(passSwitch),
                                            .destDir = "/out"},
                                           &cmdText);
    QCOMPARE(cmdText, text);
    QCOMPARE(cmd.program, program);
    QCOMPARE(cmd.arguments, arguments);
    // A row without a switch must give an empty code word; the only row with one uses "k3y".
    QCOMPARE(cmd.codeWord, passSwitch.isEmpty() ? QString() : QStringLiteral("k3y"));
}

void TestToolCommands::zip2exeLine() {
    QString cmdText;
    // This command takes no code word and no switches, so text and vector hold the same words in
    // the same order.
    const CommandLine cmd = Zip2ExeCommand("/pk", "/arc/BACKUP.ZIP", "/out", &cmdText);
    QCOMPARE(cmdText, QStringLiteral("/pk/zip2exe /arc/BACKUP.ZIP /out"));
    QCOMPARE(cmd.program, QStringLiteral("/pk/zip2exe"));
    QCOMPARE(cmd.arguments, (QStringList{"/arc/BACKUP.ZIP", "/out"}));
}

void TestToolCommands::rootToolDirectory() {
    // pkzip's and zip2exe's lines always insert the separator; pkunzip's checks
    // for it (see pkunzipLines). A doubled "/" still names the program.
    QString zipText;
    // recurse and span are left out and take their defaults; the expected line has neither "-ex"
    // nor "-rp", so both must default to off.
    const CommandLine zip = PkzipCommand({.pkzipDir = "/",
                                          .codeWord = CodeWordOf(""),
                                          .destDir = "/arc/",
                                          .zipName = "B.zip",
                                          .moveFiles = MoveFilesOf(""),
                                          .fileSpec = "@temp.lst"},
                                         &zipText);
    QCOMPARE(zipText, QStringLiteral("//pkzip /arc/B.zip @temp.lst"));
    QCOMPARE(zip.program, QStringLiteral("//pkzip"));
    QString zip2exeText;
    // Only the text matters here, so the returned command is dropped.
    Zip2ExeCommand("/", "/arc/B.zip", "/out", &zip2exeText);
    QCOMPARE(zip2exeText, QStringLiteral("//zip2exe /arc/B.zip /out"));
    QCOMPARE(CommentBatchLine("/", "/arc/B.zip", "/prog"),
             QStringLiteral("//pkzip /arc/B.zip -z < /prog/temp.txt"));
}

void TestToolCommands::commentLinePlainPaths() {
    // Nothing in these paths is special to a shell, so the line stays free of quotes. The
    // redirection feeds the comment text to "-z" and works only because a shell runs the line.
    QCOMPARE(CommentBatchLine("/pk", "/arc/BACKUP.zip", "/prog"),
             QStringLiteral("/pk/pkzip /arc/BACKUP.zip -z < /prog/temp.txt"));
    // The script is passed to /bin/sh as an argument, so comment.bat needs no run bit. The masked
    // text names the script alone and leaves the shell out.
    const CommandLine run = CommentBatchCommand("/prog");
    QCOMPARE(run.program, QStringLiteral("/bin/sh"));
    QCOMPARE(run.arguments, QStringList{"/prog/comment.bat"});
    QCOMPARE(run.maskedText(), QStringLiteral("/prog/comment.bat"));
}

void TestToolCommands::commentLineQuotesSpecialCharacters() {
    // Each word must reach the shell's command as exactly one argument, and
    // nothing inside it may run. The shell itself is the judge.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString marker = dir.filePath("marker");
    // Covers blanks, both kinds of quotes, command substitution in both spellings, separators,
    // redirections, a newline, wildcards, variables, tilde and hash. The last name is harmless in
    // itself.
    const QStringList names{"a b.zip",
                            "it's.zip",
                            "x\"y.zip",
                            "$(touch " + marker + ").zip",
                            "`touch " + marker + "`.zip",
                            "a;touch " + marker,
                            "a&b|c.zip",
                            "<in>.zip",
                            "line\nbreak.zip",
                            "*.zip",
                            "?.zip",
                            "$HOME.zip",
                            "~home.zip",
                            "#hash.zip",
                            "plain-name_1.zip"};
    for (const QString& name : names) {
        // The blank in the directory means that every path needs quoting, even the one ending in
        // "plain-name_1.zip".
        const QString path = "/arc dir/" + name;
        // printf repeats its format for each argument, so two words must give exactly two
        // NUL-ended strings, and a word split in two would add a third. No argument can contain a
        // NUL, which keeps the result unambiguous even for the name with a newline.
        const QString script = "printf '%s\\0' " + ShellWord(path) + " " + ShellWord("/pk x/pkzip");
        QProcess sh;
        sh.start("/bin/sh", {"-c", script});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(sh.exitCode(), 0);
        // The NULs are added as QChar(0), because a "\0" within a literal would end the string
        // there.
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), path + QChar(0) + "/pk x/pkzip" + QChar(0));
        // Checked within the loop, so that the message names the word whose content was run.
        QVERIFY2(!QFile::exists(marker), qPrintable(name));
    }
    // Quotes are added only where they are needed; the plain comment line above depends on it.
    QCOMPARE(ShellWord("/arc/BACKUP.zip"), QStringLiteral("/arc/BACKUP.zip"));
    QCOMPARE(ShellWord("/a b"), QStringLiteral("'/a b'"));
}

void TestToolCommands::maskedText() {
    QString cmdText;
    const CommandLine cmd = PkunzipCommand({.pkzipDir = "/pk",
                                            .target = UnzipTargetOf("/arc/B.zip"),
                                            .codeWord = CodeWordOf(" -sk3y"),
                                            .destDir = "/out"},
                                           &cmdText);
    // The stars directly follow "-s" in the place where the user typed the code, although the
    // vector has only the bare switch there.
    QCOMPARE(cmd.maskedText(), QStringLiteral("/pk/pkunzip /arc/B.zip -s*** -d /out"));
}

void TestToolCommands::codeSwitchesReadBack_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("plain") << "k3y";
    // The extracting switch becomes " -s k3y". Only the blank before "-s" may be dropped when
    // reading; trimming the rest would change the code word.
    QTest::newRow("leading blank") << " k3y";
    // The archive switch becomes "-sa-sb ", so the reader must cut at the first "-s" and not at
    // the last.
    QTest::newRow("switch letters inside") << "a-sb";
    QTest::newRow("one letter") << "s";
}

void TestToolCommands::codeSwitchesReadBack() {
    // The options and the code-word dialog write the switch texts that the lines read back.
    QFETCH(QString, code);
    // The blank stands after the switch for archiving and before it for extracting, matching the
    // places where the two lines insert it. CodeWordOf has to read both forms.
    QCOMPARE(ArchiveCodeSwitch(code), "-s" + code + " ");
    QCOMPARE(ExtractCodeSwitch(code), " -s" + code);
    QCOMPARE(CodeWordOf(ArchiveCodeSwitch(code)), std::optional<QString>(code));
    QCOMPARE(CodeWordOf(ExtractCodeSwitch(code)), std::optional<QString>(code));
}

// Defines main, so this source has to be a test program of its own. No GUI application is created,
// so the tests need no display.
QTEST_GUILESS_MAIN(TestToolCommands)
#include "tst_ToolCommands.moc"
