// SPDX-License-Identifier: GPL-3.0-or-later
// The shared rules of the archivers, as tables: switch groups, DOS wildcards, member-name safety and
// the comment text; the free-space check.
#include "CommentText.h"
#include "EntryDecision.h"
#include "FreeSpace.h"
#include "MemberName.h"
#include "ToolArgs.h"
#include "Wildcard.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

// Checks pure rule functions of the tools namespace against tables of expected results, and the
// free-space check against a real volume. Qt Test pairs each slot with the slot of the same name
// ending in _data, runs the table slot first, then calls the test slot once per row. QFETCH finds
// a value by its column name, so a column and its fetch must agree in name and type. Rows hold Qt
// types while the functions take std::string, so values are converted on the way in and out. The
// tests share no state and may run in any order.
class TestToolCommon : public QObject {
    Q_OBJECT
private slots:
    void parseArgs_data();
    void parseArgs();
    void zipExtension_data();
    void zipExtension();
    void dosPattern_data();
    void dosPattern();
    void safeRelativePath_data();
    void safeRelativePath();
    void safeRelativePathLiteralBackslash_data();
    void safeRelativePathLiteralBackslash();
    void memberMatches_data();
    void memberMatches();
    void comment_data();
    void comment();
    void freeSpace();
    void entryDecision_data();
    void entryDecision();
};

// Converts to the UTF-8 std::string words that ParseArgs takes; the order is kept, since operands
// and switches are compared in order.
static std::vector<std::string> Words(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& word : list)
        out.push_back(word.toStdString());
    return out;
}

// Flattens a result list so that one string column can describe it: {"r", "p"} becomes "r p". An
// empty list gives "", which is how a row says that nothing is expected.
static QString Joined(const std::vector<std::string>& words) {
    QStringList out;
    for (const std::string& word : words)
        out << QString::fromStdString(word);
    return out.join(' ');
}

void TestToolCommon::parseArgs_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("operands");
    QTest::addColumn<QString>("value"); // of -s: "-" when absent, "" when given alone
    QTest::addColumn<QString>("bad");
    // A dash inside the word starts a new part: "&" and "rp". "rp" is not in the list of known
    // switches passed by parseArgs(), so it splits further into r and p.
    QTest::newRow("group") << QStringList{"-&-rp"} << "& r p"
                           << ""
                           << "-"
                           << "";
    // "ex" is a known switch of two letters and must stay whole. "-s" has nothing attached, so its
    // value is empty and the following "/arc/B.zip" remains an operand instead of being taken as
    // the value.
    QTest::newRow("Mordane's spanning form")
        << QStringList{"-ex", "-s", "/arc/B.zip", "-&-rp", "-m", "@temp.lst"} << "ex & r p m"
        << "/arc/B.zip @temp.lst"
        << ""
        << "";
    // An operand doesn't end the switches: "-r" still counts after two of them.
    QTest::newRow("switches after filespecs") << QStringList{"a.zip", "x", "-r"} << "r"
                                              << "a.zip x"
                                              << "-"
                                              << "";
    // Everything after the s belongs to the value, so the dash in "ab-cd" must not split it;
    // otherwise "cd" would be read as switches.
    QTest::newRow("value stands alone, dashes kept") << QStringList{"-sab-cd", "a"} << ""
                                                     << "a"
                                                     << "ab-cd"
                                                     << "";
    // The case of a letter counts: P and p are both known and are different switches, so "-rP"
    // must not come out as "r p".
    QTest::newRow("letters run together") << QStringList{"-rP"} << "r P"
                                          << ""
                                          << "-"
                                          << "";
    // The bad switch is reported with its dash, as the user typed it, and the operand before it
    // has already been collected.
    QTest::newRow("unknown") << QStringList{"a", "-q"} << ""
                             << "a"
                             << "-"
                             << "-q";
    // A dash with nothing after it is a bad switch, not an operand.
    QTest::newRow("lone dash") << QStringList{"-"} << ""
                               << ""
                               << "-"
                               << "-";
    // The part after the second dash is empty, which makes the word bad. The whole word is
    // reported, although r was already accepted from its first part.
    QTest::newRow("empty part") << QStringList{"-r-"} << "r"
                                << ""
                                << "-"
                                << "-r-";
}

void TestToolCommon::parseArgs() {
    QFETCH(QStringList, words);
    QFETCH(QString, switches);
    QFETCH(QString, operands);
    QFETCH(QString, value);
    QFETCH(QString, bad);
    // The known switches for every row. "s" is not among them, yet the rows expect "-s" to be
    // accepted: ParseArgs handles the code word switch apart from this list.
    const tools::ParsedArgs args = tools::ParseArgs(Words(words), {"ex", "r", "p", "P", "m", "&", "z"});
    QCOMPARE(Joined(args.switches), switches);
    QCOMPARE(Joined(args.operands), operands);
    // Only "-" stands for an absent switch, so the flag must be set both for "" and for "ab-cd".
    QCOMPARE(args.codeWordSwitch, value != "-");
    // When no code word came back, the left side becomes "-" or "" to suit the row, so this line
    // can't tell an absent -s from a bare one; the flag compared just before does that. A row
    // expecting "ab-cd" still fails here if the word is missing.
    QCOMPARE(args.codeWord ? QString::fromStdString(*args.codeWord) : QString(value == "-" ? "-" : ""),
             value);
    QCOMPARE(QString::fromStdString(args.badSwitch), bad);
}

void TestToolCommon::zipExtension_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("used");
    QTest::newRow("bare") << "/arc/BACKUP"
                          << "/arc/BACKUP.zip";
    // Only a dot in the last part of the path counts as an extension. A search through the whole
    // string would find the one in "a.b" and leave BACKUP without its ending.
    QTest::newRow("dot in a directory") << "/a.b/BACKUP"
                                        << "/a.b/BACKUP.zip";
    // The extension is neither doubled to "B.ZIP.zip" nor changed to lower case.
    QTest::newRow("own extension kept") << "/arc/B.ZIP"
                                        << "/arc/B.ZIP";
    QTest::newRow("other extension kept") << "b.dat"
                                          << "b.dat";
}

void TestToolCommon::zipExtension() {
    QFETCH(QString, given);
    QFETCH(QString, used);
    QCOMPARE(QString::fromStdString(tools::WithZipExtension(given.toStdString())), used);
}

void TestToolCommon::dosPattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    // In the DOS sense "*.*" means every name, while an ordinary glob would insist on a dot and
    // miss README.
    QTest::newRow("*.* without a dot") << "*.*"
                                       << "README" << true;
    QTest::newRow("*.* with dots") << "*.*"
                                   << "a.tar.gz" << true;
    QTest::newRow("letter case") << "*.TXT"
                                 << "notes.txt" << true;
    // A match has to use up the whole name: "*.txt" fits as far as "a.txt", but ".bak" is left
    // over.
    QTest::newRow("other extension") << "*.txt"
                                     << "a.txt.bak" << false;
    QTest::newRow("question mark") << "a?c.txt"
                                   << "abc.txt" << true;
    // "?" stands for exactly one character, and "ac.txt" has none between a and c.
    QTest::newRow("question mark needs a letter") << "a?c.txt"
                                                  << "ac.txt" << false;
    // A final ".*" may stand for nothing at all, dot included.
    QTest::newRow("name.* without extension") << "README.*"
                                              << "readme" << true;
    // The second star must widen over "xa" before b fits the last character; a matcher that gives
    // up at the first mismatch fails here.
    QTest::newRow("back-tracking") << "*a*b"
                                   << "xaxab" << true;
    QTest::newRow("literal") << "B.TXT"
                             << "b.txt" << true;
    QTest::newRow("literal differs") << "B.TXT"
                                     << "b.txt2" << false;
}

void TestToolCommon::dosPattern() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(tools::MatchesDosPattern(pattern.toStdString(), name.toStdString()), matches);
}

void TestToolCommon::safeRelativePath_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("path"); // "<unsafe>" when refused
    QTest::newRow("plain") << "sub/b.txt"
                           << "sub/b.txt";
    // With the default second argument a backslash is a separator, and the result is written with
    // forward slashes.
    QTest::newRow("backslashes") << "sub\\deep\\a.txt"
                                 << "sub/deep/a.txt";
    // "." parts and empty parts drop out, so differently written names for one file give the same
    // path.
    QTest::newRow("dots and doubled slashes") << "./sub//b.txt"
                                              << "sub/b.txt";
    // The result no longer shows that the name ended in a slash; a caller who needs that must look
    // at the stored name.
    QTest::newRow("directory entry") << "sub/"
                                     << "sub";
    // Only a part that is exactly ".." climbs. A plain search for two dots would refuse this
    // harmless name.
    QTest::newRow("dots inside a name") << "..a/b..txt"
                                        << "..a/b..txt";
    QTest::newRow("climbs") << "../x"
                            << "<unsafe>";
    QTest::newRow("absolute") << "/x"
                              << "<unsafe>";
    QTest::newRow("absolute with backslash") << "\\x"
                                             << "<unsafe>";
    // One step down and two up ends above the starting directory, though the name doesn't begin
    // with "..".
    QTest::newRow("climbs from inside") << "a/../../x"
                                        << "<unsafe>";
    QTest::newRow("climbs with backslashes") << "a\\..\\..\\x"
                                             << "<unsafe>";
    // Refused for its drive prefix, even though it contains no separator and no "..".
    QTest::newRow("drive letter") << "C:x"
                                  << "<unsafe>";
    QTest::newRow("empty") << ""
                           << "<unsafe>";
}

void TestToolCommon::safeRelativePath() {
    QFETCH(QString, stored);
    QFETCH(QString, path);
    const auto safe = tools::SafeRelativePath(stored.toStdString());
    // A refusal is an empty optional; the marker keeps it distinct from a path that is an empty
    // string.
    QCOMPARE(safe ? QString::fromStdString(*safe) : QString("<unsafe>"), path);
}

// Names made where "\\" is an ordinary character keep it, yet are refused when they climb under the
// other reading too.
void TestToolCommon::safeRelativePathLiteralBackslash_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("path");
    QTest::newRow("kept in a name") << "sub/a\\b.txt"
                                    << "sub/a\\b.txt";
    // Here the whole string is one name, so its "." is not dropped; read with separators it would
    // become "a/b".
    QTest::newRow("dot part") << "a\\.\\b"
                              << "a\\.\\b";
    QTest::newRow("climbs when read as a separator") << "a\\..\\..\\x"
                                                     << "<unsafe>";
    QTest::newRow("rooted when read as a separator") << "\\x"
                                                     << "<unsafe>";
    QTest::newRow("climbs either way") << "../x"
                                       << "<unsafe>";
}

void TestToolCommon::safeRelativePathLiteralBackslash() {
    QFETCH(QString, stored);
    QFETCH(QString, path);
    // The false makes the backslash an ordinary character; this argument is the only difference
    // from safeRelativePath().
    const auto safe = tools::SafeRelativePath(stored.toStdString(), false);
    QCOMPARE(safe ? QString::fromStdString(*safe) : QString("<unsafe>"), path);
}

void TestToolCommon::memberMatches_data() {
    QTest::addColumn<QString>("filespec");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("matches");
    // Case and separator are both evened out before comparing, so a filespec typed the DOS way
    // finds a name stored with slashes.
    QTest::newRow("other case, other separator") << "SUB\\DEEP\\A.TXT"
                                                 << "sub/deep/a.txt" << true;
    // A filespec without a directory doesn't reach into subdirectories by its last part alone.
    QTest::newRow("whole name, not the last part") << "a.txt"
                                                   << "sub/a.txt" << false;
    // "*" also runs across slashes, unlike in a shell, so "*.txt" picks members at any depth.
    QTest::newRow("wild card across directories") << "*.txt"
                                                  << "sub/b.txt" << true;
    QTest::newRow("directory wild card") << "sub/*"
                                         << "sub/deep/a.txt" << true;
}

void TestToolCommon::memberMatches() {
    QFETCH(QString, filespec);
    QFETCH(QString, stored);
    QFETCH(bool, matches);
    QCOMPARE(tools::MemberMatches(filespec.toStdString(), stored.toStdString()), matches);
}

void TestToolCommon::comment_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("comment");
    // CR and LF count as one line end and go together; a CR must not stay behind.
    QTest::newRow("CR LF line") << QByteArray("typed text\r\n") << QByteArray("typed text");
    QTest::newRow("inner line ends kept") << QByteArray("one\ntwo\n") << QByteArray("one\ntwo");
    // Just one line end is taken off, so an empty line typed last survives as "\n".
    QTest::newRow("only the last line end") << QByteArray("one\n\n") << QByteArray("one\n");
    // The ^Z itself and all after it are dropped. The space in the literal also ends the \x
    // escape, which would otherwise take in any hex digits that followed.
    QTest::newRow("ends at ^Z") << QByteArray("one\x1a two") << QByteArray("one");
    QTest::newRow("no line end") << QByteArray("one") << QByteArray("one");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestToolCommon::comment() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, comment);
    // Compared as bytes, so no text decoding can hide a difference.
    QCOMPARE(QByteArray::fromStdString(tools::CommentFromInput(input.toStdString())), comment);
}

// The kept estimate lets many small members through without asking the volume, and never refuses a
// member by itself: a member refused is one the volume itself has no room for.
void TestToolCommon::freeSpace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int fd = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    struct statvfs volume {};
    QCOMPARE(fstatvfs(fd, &volume), 0);
    // Root may use the blocks a file system holds in reserve, other users may not, hence the two
    // counts. Both are in units of f_frsize, and the cast comes before the product so that it is
    // computed in 64 bits.
    const uint64_t free = uint64_t(geteuid() == 0 ? volume.f_bfree : volume.f_bavail) * volume.f_frsize;
    // With more than 1 MiB free, half of the free space is at least 524288 bytes, well above the
    // 4000-byte members used below.
    QVERIFY(free > (1u << 20));

    tools::FreeSpace space;
    // Nothing is written, so the volume's free space isn't used up by these calls, while the sizes
    // asked for add up to 4000000 bytes.
    for (int i = 0; i < 1000; ++i)
        QVERIFY(space.Holds(fd, 4000));
    // three halves of the free space: the estimate runs out, the volume still has room for each
    for (int i = 0; i < 3; ++i)
        QVERIFY(space.Holds(fd, free / 2));
    // Twice the free space can't fit whatever the estimate says, so this must be refused.
    QVERIFY(!space.Holds(fd, free * 2));
    // The largest possible size: a sum that adds anything to it wraps round to a small number and
    // would wrongly seem to fit.
    QVERIFY(!space.Holds(fd, UINT64_MAX));
    // The same object must go on accepting after two refusals, so a refused size may not be
    // charged to the estimate.
    QVERIFY(space.Holds(fd, 0));
    QVERIFY(space.Holds(fd, 4000));
    close(fd);
}

// What a member becomes from its name, host and attributes: the kind, where it lands and its mode, or
// why it is skipped. The umask is 022 throughout.
void TestToolCommon::entryDecision_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("host");
    QTest::addColumn<uint>("unixMode"); // the high 16 bits of the attributes
    QTest::addColumn<QString>("kind");  // "file", "directory", or "skip: " and the reason
    QTest::addColumn<QString>("relative");
    QTest::addColumn<uint>("mode");
    // Qt Test wants each value in a row to have exactly its column's type, hence these uint
    // constants and the u suffix on the modes.
    const uint dos = ZIP_OPSYS_DOS;
    const uint unix = ZIP_OPSYS_UNIX;
    // The reason must match word for word; the test puts "skip: " before the reason it gets.
    const QString unsafe = "skip: unsafe name, it would land outside the output directory";
    // No Unix mode is taken from a DOS host, so the default applies: 0644, which is 0666 with the
    // umask's 022 cleared.
    QTest::newRow("DOS file: the default mode") << "sub\\a.txt" << dos << 0u << "file"
                                                << "sub/a.txt" << 0644u;
    // A directory without a mode of its own gets 0644 too. That lacks the search bits, so code
    // that creates directories must not take this mode as sufficient.
    QTest::newRow("DOS directory by its backslash") << "sub\\" << dos << 0u << "directory"
                                                    << "sub" << 0644u;
    QTest::newRow("Unix file keeps its mode") << "bin/run" << unix << (S_IFREG | 0755u) << "file"
                                              << "bin/run" << 0755u;
    // 0666 with the bits of 022 cleared leaves 0644.
    QTest::newRow("umask applies") << "open" << unix << (S_IFREG | 0666u) << "file"
                                   << "open" << 0644u;
    // Only the nine permission bits may come through from the archive.
    QTest::newRow("set-id and sticky bits dropped")
        << "suid" << unix << (S_IFREG | S_ISUID | S_ISVTX | 0755u) << "file"
        << "suid" << 0755u;
    // Type bits of zero count as a regular file rather than as an unknown kind to be skipped.
    QTest::newRow("permissions without a type") << "bare" << unix << 0700u << "file"
                                                << "bare" << 0700u;
    // The name has no trailing slash; the type bits alone make it a directory.
    QTest::newRow("Unix directory by its mode") << "tree" << unix << (S_IFDIR | 0755u) << "directory"
                                                << "tree" << 0755u;
    QTest::newRow("Unix directory by its slash") << "tree/" << unix << 0u << "directory"
                                                 << "tree" << 0644u;
    QTest::newRow("Unix backslash is a character") << "a\\b" << unix << (S_IFREG | 0644u) << "file"
                                                   << "a\\b" << 0644u;
    // From a Unix host the final backslash is part of the name; the DOS row "sub\\" shows the
    // opposite reading.
    QTest::newRow("Unix trailing backslash is no directory") << "odd\\" << unix << (S_IFREG | 0644u) << "file"
                                                             << "odd\\" << 0644u;
    // For skipped entries the last two columns are only fillers, as the test returns before
    // comparing them.
    QTest::newRow("symbolic link") << "link" << unix << (S_IFLNK | 0777u)
                                   << "skip: symbolic link, not created"
                                   << "" << 0u;
    QTest::newRow("device") << "dev" << unix << (S_IFCHR | 0644u) << "skip: not a regular file"
                            << "" << 0u;
    QTest::newRow("fifo") << "pipe" << unix << (S_IFIFO | 0644u) << "skip: not a regular file"
                          << "" << 0u;
    // Both the name and the type would rule this entry out; the row fixes which reason the user
    // gets.
    QTest::newRow("a link with a climbing name: the name first")
        << "../link" << unix << (S_IFLNK | 0777u) << unsafe << "" << 0u;
    QTest::newRow("climbs") << "../x" << dos << 0u << unsafe << "" << 0u;
    QTest::newRow("absolute") << "/etc/x" << unix << (S_IFREG | 0644u) << unsafe << "" << 0u;
    // "sub/.." comes back to the output directory itself, which a file can't replace.
    QTest::newRow("a file named for the output directory")
        << "sub/.." << unix << (S_IFREG | 0644u) << unsafe << "" << 0u;
    // An empty relative path stands for the output directory, acceptable here because the entry is
    // a directory.
    QTest::newRow("the output directory itself") << "./" << unix << 0u << "directory"
                                                 << "" << 0644u;
    // The mode's high bits are read only from a Unix host: elsewhere they mean something else.
    QTest::newRow("DOS host's high bits ignored") << "x" << dos << (S_IFLNK | 0777u) << "file"
                                                  << "x" << 0644u;
}

void TestToolCommon::entryDecision() {
    QFETCH(QString, name);
    QFETCH(uint, host);
    QFETCH(uint, unixMode);
    QFETCH(QString, kind);
    QFETCH(QString, relative);
    QFETCH(uint, mode);
    // The shift puts the mode where a zipfile keeps it and leaves the low 16 bits zero: S_IFREG |
    // 0755 is 0x81ED and becomes 0x81ED0000.
    const tools::EntryDecision decision = tools::DecideEntry(name.toStdString(), host, unixMode << 16, 022);
    switch (decision.kind) {
    case tools::EntryDecision::Kind::Skip:
        QCOMPARE("skip: " + QString::fromStdString(decision.reason), kind);
        // A skipped entry has no destination to check, so the path and mode comparisons are left
        // out.
        return;
    case tools::EntryDecision::Kind::File:
        QCOMPARE(QString("file"), kind);
        break;
    case tools::EntryDecision::Kind::Directory:
        QCOMPARE(QString("directory"), kind);
        break;
    }
    QCOMPARE(QString::fromStdString(decision.relative), relative);
    QCOMPARE(decision.mode, mode);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestToolCommon)
#include "tst_toolcommon.moc"
