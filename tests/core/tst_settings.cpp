// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: reading, the first run, writing and the recent archives.

#include "modules/ArchiveTools.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"
#include "tests/doubles/RecordingMessageService.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// The tests run ReadSettings, SaveSettings and AddRecentZip on real files in a temporary directory
// and judge them by the globals, the bytes on disk and the recorded message boxes. A complete file
// holds seven values in order: the PKZIP directory, five recent entries and the Quick Unzip
// directory. Most tests write a file or fill the globals, make the call and compare; round trips
// call ResetGlobals between saving and reading, so that what is read can come only from the file.
// Globals, working directory and services are shared by the whole process, so init sets them up
// afresh and cleanup undoes what would outlive a test.
const QString kFirstRunText = QStringLiteral("The first time that you use MORDANE, you must designate the "
                                             "directory that your PKZIP files are located.");

// The File menu's recent items as the main window would hold them.
class RecordingRecentMenu : public RecentMenu {
public:
    // The log in calls keeps the order across both methods, while captions and shown keep just the
    // latest state of each item. The index must be 0 to 4, as the arrays have five places and do
    // not check it.
    void setRecentCaption(int index, const QString& caption) override {
        calls << QStringLiteral("caption %1 %2").arg(index).arg(caption);
        captions[index] = caption;
    }
    void showRecentItem(int index) override {
        calls << QStringLiteral("show %1").arg(index);
        shown[index] = true;
    }
    QStringList calls;
    std::array<QString, 5> captions;
    // The braces start all five flags at false; without them a local menu would begin with
    // undefined values and the checks on shown would mean nothing.
    std::array<bool, 5> shown{};
};

using harness::ReadFile;
using harness::WriteFile;

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one, and once
// more for each row of a data table. A table belongs to the test whose name it carries plus
// "_data", so the two must be renamed together.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRunWithoutFile();
    void firstRunKeepsExistingCommentBat();
    void firstRunGoesOnWhenBatchCannotBeMade();
    void onlyFirstLine();
    void sevenLinesRead();
    void extraLinesIgnoredAndDroppedOnWrite();
    void commaEndsValue();
    void leadingBlanksDropped();
    void lastLineWithoutLineEnd();
    void lineFeedOnlyLines();
    void notText_data();
    void notText();
    void hugeFileWithGoodLinesFirst();

    void saveWritesSevenLines();
    void saveFailureThrows();
    void commaInValueSurvivesRoundTrip();
    void valueSurvivesRoundTrip_data();
    void valueSurvivesRoundTrip();
    void byteOrderMarkAtFileStartSkipped();
    void earlierFilesReadAsBefore_data();
    void earlierFilesReadAsBefore();

    void recentEntryFormat();
    void addRecentShiftsAndDropsOldest();
    void sameArchiveTwice();
    void blanksTrimmedCaseKept();
    void menuCalls();
    void saveAfterTwoArchivesKeepsBoth();
    void writeFailureKeepsMemoryAndMenu();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::optional<ServicesScope> services; // from init to cleanup
    // This double puts itself in force while it lives, on top of the scope in services, so it is
    // made after that scope and must end before it.
    std::unique_ptr<RecordingMessageService> messages;
    QString previousDir;
};

void TestSettings::init() {
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Working directory and program directory are both the temporary one, so the bare file names
    // used in the tests and the paths the program builds meet in the same place.
    QVERIFY(QDir::setCurrent(dir->path()));
    services.emplace();
    services->SetProgramDir(dir->path());
    // A fixed day makes the recent entries predictable: with the locale set below, each begins
    // with 12/21/96.
    services->SetToday([] { return QDate(1996, 12, 21); });
    // Set again for every test because recentEntryFormat leaves a Czech default behind, which
    // would change the dates expected elsewhere.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ResetGlobals();
    messages = std::make_unique<RecordingMessageService>();
    SetRecentMenu(nullptr);
}

void TestSettings::cleanup() {
    // Some tests register a menu that is a local variable and is gone by now, so the pointer is
    // cleared before anything can call through it.
    SetRecentMenu(nullptr);
    // Newest first: the message double goes before the scope beneath it, because scopes that end
    // out of order stop the program.
    messages.reset();
    services.reset();
    // The process leaves the temporary directory before it is deleted, or its working directory
    // would no longer exist.
    QDir::setCurrent(previousDir);
    dir.reset();
}

// A missing settings file is no error: the user gets one box, gMode becomes 4, the values stay
// empty and an empty comment.bat appears.
void TestSettings::firstRunWithoutFile() {
    ReadSettings();
    QCOMPARE(messages->boxes.size(), 1);
    QCOMPARE(messages->boxes[0].text, kFirstRunText);
    QCOMPARE(messages->boxes[0].title, QStringLiteral("MORDANE"));
    QCOMPARE(messages->boxes[0].icon, MsgIcon::Stop);
    QCOMPARE(messages->boxes[0].buttons, MsgButtons::Ok);
    QCOMPARE(gMode, 4);
    QVERIFY(gPkzipDir.isEmpty());
    QVERIFY(gQuickDir.isEmpty());
    for (const auto& r : gRecentZips)
        QVERIFY(r.isEmpty());
    QFileInfo bat(dir->filePath(QStringLiteral("comment.bat")));
    QVERIFY(bat.isFile());
    QCOMPARE(bat.size(), 0);
}

// The first run makes sure that comment.bat exists but must not empty one the user already has.
void TestSettings::firstRunKeepsExistingCommentBat() {
    WriteFile(kCommentBat, "echo kept\n");
    ReadSettings();
    QCOMPARE(gMode, 4);
    QCOMPARE(ReadFile(kCommentBat), QByteArray("echo kept\n"));
}

void TestSettings::firstRunGoesOnWhenBatchCannotBeMade() {
    QVERIFY(QDir().mkdir(kCommentBat)); // a directory in its place cannot be opened for appending
    ReadSettings();
    // Exactly one box: failing to make the batch file neither adds a second message nor keeps the
    // mode from being set.
    QCOMPARE(messages->boxes.size(), 1);
    QCOMPARE(gMode, 4);
}

// Fewer than seven values count as a first run, yet what was read before the end is kept, so the
// user does not lose a directory already on file.
void TestSettings::onlyFirstLine() {
    WriteFile(kSettingsFile, "/opt/pkzip\r\n");
    ReadSettings();
    QCOMPARE(messages->texts(), QStringList{kFirstRunText});
    QCOMPARE(gMode, 4);
    QCOMPARE(gPkzipDir, QStringLiteral("/opt/pkzip"));
    QVERIFY(gRecentZips[0].isEmpty());
}

void TestSettings::sevenLinesRead() {
    WriteFile(kSettingsFile,
              "/opt/pkzip\r\n12/20/96  /data/a.zip\r\n12/19/96  /data/b.zip\r\n\r\n\r\n\r\n/quick\r\n");
    // Starting from 0 shows that a complete file leaves gMode alone; a first run would have made
    // it 4.
    gMode = 0;
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gMode, 0);
    QCOMPARE(gPkzipDir, QStringLiteral("/opt/pkzip"));
    QCOMPARE(gRecentZips[0], QStringLiteral("12/20/96  /data/a.zip"));
    QCOMPARE(gRecentZips[1], QStringLiteral("12/19/96  /data/b.zip"));
    QVERIFY(gRecentZips[2].isEmpty() && gRecentZips[3].isEmpty() && gRecentZips[4].isEmpty());
    QCOMPARE(gQuickDir, QStringLiteral("/quick"));
    // The batch file is made by the first run alone, so a complete settings file must not bring it
    // into being.
    QVERIFY(!QFile::exists(kCommentBat));
}

void TestSettings::extraLinesIgnoredAndDroppedOnWrite() {
    WriteFile(kSettingsFile, "p\r\n1\r\n2\r\n3\r\n4\r\n5\r\nq\r\nextra eight\r\nextra nine\r\n");
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gQuickDir, QStringLiteral("q"));
    SaveSettings();
    // Nine lines went in and seven come out: the writer knows nothing of the two extra lines, so
    // the first save removes them for good.
    QCOMPARE(ReadFile(kSettingsFile), QByteArray("p\r\n1\r\n2\r\n3\r\n4\r\n5\r\nq\r\n"));
}

void TestSettings::commaEndsValue() {
    // Six lines, but the comma on the first makes seven values.
    WriteFile(kSettingsFile, "/opt/pkzip,entry one\r\nentry two\r\n\r\n\r\n\r\n/quick\r\n");
    // The count goes by values, not lines: two from the first line, "entry two", three empty ones
    // and "/quick" make seven, so no first run is announced.
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gPkzipDir, QStringLiteral("/opt/pkzip"));
    QCOMPARE(gRecentZips[0], QStringLiteral("entry one"));
    QCOMPARE(gRecentZips[1], QStringLiteral("entry two"));
    QCOMPARE(gQuickDir, QStringLiteral("/quick"));
}

// Blanks are dropped before a value, also after a comma, but kept behind it, hence the two blanks
// at the end of the expected directory. The second line gives two values, and the four empty lines
// complete the seven.
void TestSettings::leadingBlanksDropped() {
    WriteFile(kSettingsFile, "   /opt/pkzip  \r\n  a,   b\r\n\r\n\r\n\r\n\r\n");
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gPkzipDir, QStringLiteral("/opt/pkzip  "));
    QCOMPARE(gRecentZips[0], QStringLiteral("a"));
    QCOMPARE(gRecentZips[1], QStringLiteral("b"));
}

// A last value counts even if no line end follows it, as long as it has at least one character.
void TestSettings::lastLineWithoutLineEnd() {
    WriteFile(kSettingsFile, "p\r\n\r\n\r\n\r\n\r\n\r\n/quick");
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gQuickDir, QStringLiteral("/quick"));

    // Six ended lines and nothing after them: the seventh value is missing.
    ResetGlobals();
    WriteFile(kSettingsFile, "p\r\n\r\n\r\n\r\n\r\n\r\n");
    ReadSettings();
    // The double still holds what the first read recorded, which was nothing, so this one box
    // belongs to the second read.
    QCOMPARE(messages->boxes.size(), 1);
    QCOMPARE(gPkzipDir, QStringLiteral("p"));
}

// A bare line feed ends a line just as a carriage return and line feed do; a file saved by an
// editor with such line ends must not lose values.
void TestSettings::lineFeedOnlyLines() {
    WriteFile(kSettingsFile, "p\n1\n\n\n\n\nq\n");
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gRecentZips[0], QStringLiteral("1"));
    QCOMPARE(gQuickDir, QStringLiteral("q"));
}

// Each row is a file that must be taken as a first run instead of filling the globals with
// rubbish. Good lines before the bad one still count.
void TestSettings::notText_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("pkzipDir"); // what stays read before the bad line

    // Since 131 is odd, the formula passes through all 256 byte values, 16 times in 4096 bytes. It
    // starts 7, 138, 13, and 138 cannot stand there in UTF-8, so already the first line is bad.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 131 + 7) % 256));
    QTest::newRow("binary junk") << junk << QString();
    // The second line is 8 MiB long. The directory before it stays, but the line itself must not
    // land in the recent list.
    QTest::newRow("line of megabytes")
        << QByteArray("/opt/pkzip\r\n") + QByteArray(8 * 1024 * 1024, 'x') + "\r\n"
        << QStringLiteral("/opt/pkzip");
    QTest::newRow("one endless line") << QByteArray(3 * 1024 * 1024, 'y') << QString();
    // The explicit length is needed: without it the byte array would end at the NUL and the row
    // would test a different file.
    QTest::newRow("NUL bytes") << QByteArray("/opt/pkzip\r\nab\0cd\r\n\r\n\r\n\r\n\r\n\r\n", 27)
                               << QStringLiteral("/opt/pkzip");
    // The bytes FF and FE never occur in UTF-8. The whole value is refused, not just its bad part,
    // so the directory is empty and not "/opt/".
    QTest::newRow("invalid UTF-8") << QByteArray("/opt/\xff\xfe\r\n\r\n\r\n\r\n\r\n\r\n\r\n") << QString();
}

void TestSettings::notText() {
    QFETCH(QByteArray, content);
    QFETCH(QString, pkzipDir);
    WriteFile(kSettingsFile, content);
    ReadSettings();
    QCOMPARE(messages->texts(), QStringList{kFirstRunText});
    QCOMPARE(gMode, 4);
    QCOMPARE(gPkzipDir, pkzipDir);
    // A bound instead of an exact value, since junk may leave short pieces; what matters is that
    // no huge line is kept as an entry.
    for (const auto& r : gRecentZips)
        QVERIFY(r.size() < 100);
    QVERIFY(QFileInfo(kCommentBat).isFile());
}

void TestSettings::hugeFileWithGoodLinesFirst() {
    // Seven good lines followed by megabytes of junk: what follows line 7 is ignored.
    WriteFile(kSettingsFile,
              QByteArray("p\r\n1\r\n2\r\n3\r\n4\r\n5\r\nq\r\n") + QByteArray(4 * 1024 * 1024, '\0'));
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    // The NUL bytes do no harm here because they come after the seventh value; the same bytes
    // inside a value would make this a first run, as in notText.
    QCOMPARE(gRecentZips[4], QStringLiteral("5"));
    QCOMPARE(gQuickDir, QStringLiteral("q"));
}

void TestSettings::saveWritesSevenLines() {
    gPkzipDir = QStringLiteral("/opt/pkzip");
    gRecentZips[0] = QStringLiteral("12/21/96  /data/a.zip");
    gRecentZips[1] = QStringLiteral("12/20/96  /data/b.zip");
    gQuickDir = QStringLiteral("/quick");
    SaveSettings();
    // The file name is spelled out here, not taken from kSettingsFile, so a change to the constant
    // would show up.
    QCOMPARE(
        ReadFile(QStringLiteral("mordane.INI")),
        QByteArray("/opt/pkzip\r\n12/21/96  /data/a.zip\r\n12/20/96  /data/b.zip\r\n\r\n\r\n\r\n/quick\r\n"));
    ResetGlobals();
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gRecentZips[1], QStringLiteral("12/20/96  /data/b.zip"));
    QCOMPARE(gQuickDir, QStringLiteral("/quick"));
}

// A failed save must reach the caller as a FileWriteError with the file and a reason, and must
// leave the disk as it was.
void TestSettings::saveFailureThrows() {
    QVERIFY(QDir().mkdir(kSettingsFile)); // a directory in the file's place cannot be replaced
    gPkzipDir = QStringLiteral("new");
    bool thrown = false;
    try {
        SaveSettings();
    } catch (const FileWriteError& e) {
        thrown = true;
        QCOMPARE(e.file, QStringLiteral("mordane.INI"));
        QVERIFY(!e.reason.isEmpty());
    }
    // Without this flag the test would also pass if SaveSettings returned quietly, because the
    // checks in the handler would never run.
    QVERIFY(thrown);
    QVERIFY(QFileInfo(kSettingsFile).isDir());
    // No half-written temporary file is left behind.
    QCOMPARE(QDir().entryList(QDir::Files), QStringList());
}

// Written plainly, the comma would split the entry in two and move every later value one place on.
// The empty second entry and the right gQuickDir show that nothing moved.
void TestSettings::commaInValueSurvivesRoundTrip() {
    gPkzipDir = QStringLiteral("/opt/pkzip");
    gRecentZips[0] = QStringLiteral("12/21/96  /data/a,b.zip");
    gQuickDir = QStringLiteral("/quick");
    SaveSettings();
    ResetGlobals();
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gRecentZips[0], QStringLiteral("12/21/96  /data/a,b.zip"));
    QVERIFY(gRecentZips[1].isEmpty());
    QCOMPARE(gQuickDir, QStringLiteral("/quick"));
}

// Values that the reader treats specially at the start of a line or value: what the writer writes
// comes back as it was, in the first line, a middle one and the last.
void TestSettings::valueSurvivesRoundTrip_data() {
    QTest::addColumn<QString>("value");
    // A mark at the very start of the file is skipped when reading, so a first value that really
    // begins with one needs a written form that protects it.
    QTest::newRow("leading byte-order mark") << QChar(0xFEFF) + QStringLiteral("/quick");
    QTest::newRow("leading blanks") << QStringLiteral("  /opt/pkzip");
    QTest::newRow("leading blanks and a comma") << QStringLiteral("  /a,b");
    QTest::newRow("quotes and a comma") << QStringLiteral("12/21/96  /data/say \"hi\", bob.zip");
    QTest::newRow("a quote first") << QStringLiteral("\"quoted\"/x");
    QTest::newRow("quotes alone") << QStringLiteral("\"\"\"");
    // Text that merely looks like an escape must come back letter for letter and not be turned
    // into a control character.
    QTest::newRow("escape-like text") << QStringLiteral("/a\"^J\"\"^?b, ^@");
    QTest::newRow("line breaks") << QStringLiteral("/two\nlines\r\nand\rmore");
    // Escaping makes the written line longer than the value, yet it must not be refused the way
    // the 8 MiB line in notText_data is.
    QTest::newRow("8,192 characters, each escaped") << QString(8192, QChar(0x1f));
    QTest::newRow("control characters")
        << QStringLiteral("/nul") + QChar(0) + "tab\tesc" + QChar(0x1b) + " del" + QChar(0x7f);
}

void TestSettings::valueSurvivesRoundTrip() {
    QFETCH(QString, value);
    gPkzipDir = value;
    gRecentZips[2] = value;
    // A plain neighbour right after the difficult value: if that value spilled over or swallowed a
    // line, this entry would be wrong.
    gRecentZips[3] = QStringLiteral("12/20/96  /data/next.zip");
    gQuickDir = value;
    SaveSettings();
    ResetGlobals();
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gPkzipDir, value);
    QVERIFY(gRecentZips[1].isEmpty());
    QCOMPARE(gRecentZips[2], value);
    QCOMPARE(gRecentZips[3], QStringLiteral("12/20/96  /data/next.zip"));
    QVERIFY(gRecentZips[4].isEmpty());
    QCOMPARE(gQuickDir, value);
}

// An editor may put a byte-order mark at the start of the file.
void TestSettings::byteOrderMarkAtFileStartSkipped() {
    // The first three bytes are the mark in UTF-8. Kept as text, they would become an unseen part
    // of the directory name.
    WriteFile(kSettingsFile, "\xEF\xBB\xBF/opt/pkzip\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gPkzipDir, QStringLiteral("/opt/pkzip"));
}

// Lines as earlier versions wrote them (plain, or a value with a comma in
// quotes) and as people edit them: the values they held before.
void TestSettings::earlierFilesReadAsBefore_data() {
    QTest::addColumn<QByteArray>("line2"); // the second line of the file
    QTest::addColumn<QString>("recent1");
    QTest::addColumn<QString>("recent2");
    QTest::newRow("plain") << QByteArray("12/21/96  /data/a.zip") << "12/21/96  /data/a.zip"
                           << "";
    QTest::newRow("a comma in quotes")
        << QByteArray("\"12/21/96  /data/a,b.zip\"") << "12/21/96  /data/a,b.zip"
        << "";
    QTest::newRow("a comma ends a value")
        << QByteArray("12/21/96  /a.zip, 12/20/96  /b.zip") << "12/21/96  /a.zip"
        << "12/20/96  /b.zip";
    QTest::newRow("a quote inside") << QByteArray("12/21/96  /data/say \"hi\".zip")
                                    << "12/21/96  /data/say \"hi\".zip"
                                    << "";
    // Without a closing quote the opening one is an ordinary character, so the comma ends the
    // value and the quote stays in it.
    QTest::newRow("a quote never closed") << QByteArray("\"/data/a,b.zip") << "\"/data/a"
                                          << "b.zip";
    // Once a quoted value has closed, the rest up to the next comma is dropped, and the next value
    // starts after that comma.
    QTest::newRow("text after the closing quote") << QByteArray("\"/a,b.zip\" dropped,/c.zip") << "/a,b.zip"
                                                  << "/c.zip";
    QTest::newRow("a caret outside quotes") << QByteArray("/data/^J.zip") << "/data/^J.zip"
                                            << "";
}

void TestSettings::earlierFilesReadAsBefore() {
    QFETCH(QByteArray, line2);
    QFETCH(QString, recent1);
    QFETCH(QString, recent2);
    // Two values on line 2 leave line 6 for the Quick Unzip directory.
    const bool twoValues = !recent2.isEmpty();
    // Both forms add up to seven values: 1 + 1 + 4 empty + 1 with a single value on the second
    // line, or 1 + 2 + 3 empty + 1 with two.
    WriteFile(kSettingsFile,
              "/opt/pkzip\r\n" + line2 + "\r\n\r\n\r\n\r\n" + (twoValues ? "" : "\r\n") + "/quick\r\n");
    ReadSettings();
    QVERIFY(messages->boxes.isEmpty());
    QCOMPARE(gRecentZips[0], recent1);
    QCOMPARE(gRecentZips[1], recent2);
    QCOMPARE(gQuickDir, QStringLiteral("/quick"));
}

void TestSettings::recentEntryFormat() {
    QCOMPARE(RecentEntry(QStringLiteral("C:\\DATA\\BACKUP.ZIP"), QDate(1996, 12, 21)),
             QStringLiteral("12/21/96  C:\\DATA\\BACKUP.ZIP"));
    // A locale whose short date holds blanks falls back to a format without them.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const QString entry = RecentEntry(QStringLiteral("/data/x.zip"), QDate(1996, 12, 21));
    // The first blank in the entry must be the start of the two that separate date and path, which
    // proves that the date itself holds none.
    QCOMPARE(entry.indexOf(QLatin1Char(' ')), entry.indexOf(QStringLiteral("  /data/x.zip")));
    QVERIFY(!entry.contains(QLatin1Char(',')));
}

// Six archives go into five places, so the newest, a6, stands first, a2 last, and a1 is gone.
void TestSettings::addRecentShiftsAndDropsOldest() {
    for (int i = 1; i <= 6; ++i)
        AddRecentZip(QStringLiteral("/data/a%1.zip").arg(i));
    QCOMPARE(gRecentZips[0], QStringLiteral("12/21/96  /data/a6.zip"));
    QCOMPARE(gRecentZips[4], QStringLiteral("12/21/96  /data/a2.zip"));
    const QByteArray file = ReadFile(kSettingsFile);
    // No SaveSettings call comes before this: AddRecentZip writes the file itself. The first and
    // last lines are empty because neither directory is set.
    QCOMPARE(file,
             QByteArray("\r\n12/21/96  /data/a6.zip\r\n12/21/96  /data/a5.zip\r\n12/21/96  /data/a4.zip\r\n"
                        "12/21/96  /data/a3.zip\r\n12/21/96  /data/a2.zip\r\n\r\n"));
}

void TestSettings::sameArchiveTwice() {
    AddRecentZip(QStringLiteral("/data/a.zip"));
    // The day may change through this older scope because the message double on top of it has left
    // that part alone.
    services->SetToday([] { return QDate(1996, 12, 22); });
    AddRecentZip(QStringLiteral("/data/a.zip"));
    // The list is not cleared of duplicates: the same path stands twice, each time with the day it
    // was added.
    QCOMPARE(gRecentZips[0], QStringLiteral("12/22/96  /data/a.zip"));
    QCOMPARE(gRecentZips[1], QStringLiteral("12/21/96  /data/a.zip"));
}

void TestSettings::blanksTrimmedCaseKept() {
    AddRecentZip(QStringLiteral("   /Data/My Backup.ZIP  "));
    QCOMPARE(gRecentZips[0], QStringLiteral("12/21/96  /Data/My Backup.ZIP"));
}

void TestSettings::menuCalls() {
    RecordingRecentMenu menu;
    SetRecentMenu(&menu);
    AddRecentZip(QStringLiteral("/data/a.zip"));
    // Every item gets a caption, even an empty one, but only filled items are shown. An item is
    // captioned before it is shown.
    QCOMPARE(menu.calls,
             (QStringList{QStringLiteral("caption 0 12/21/96  /data/a.zip"), QStringLiteral("show 0"),
                          QStringLiteral("caption 1 "), QStringLiteral("caption 2 "),
                          QStringLiteral("caption 3 "), QStringLiteral("caption 4 ")}));
    for (int i = 2; i <= 6; ++i)
        AddRecentZip(QStringLiteral("/data/a%1.zip").arg(i));
    // The sixth archive pushed the first one out of the menu.
    QCOMPARE(menu.captions[0], QStringLiteral("12/21/96  /data/a6.zip"));
    QCOMPARE(menu.captions[4], QStringLiteral("12/21/96  /data/a2.zip"));
    for (int i = 0; i < 5; ++i)
        QVERIFY(menu.shown[i]);
}

void TestSettings::saveAfterTwoArchivesKeepsBoth() {
    AddRecentZip(QStringLiteral("/data/first.zip"));
    AddRecentZip(QStringLiteral("/data/second.zip"));
    gPkzipDir = QStringLiteral("/opt/pkzip");
    SaveSettings();
    QCOMPARE(
        ReadFile(kSettingsFile),
        QByteArray(
            "/opt/pkzip\r\n12/21/96  /data/second.zip\r\n12/21/96  /data/first.zip\r\n\r\n\r\n\r\n\r\n"));
}

// The exception reports the failed write but undoes nothing: the new entry stands in memory and in
// the menu, so a later save can still store it.
void TestSettings::writeFailureKeepsMemoryAndMenu() {
    RecordingRecentMenu menu;
    SetRecentMenu(&menu);
    QVERIFY(QDir().mkdir(kSettingsFile)); // a directory in the file's place cannot be written
    bool thrown = false;
    try {
        AddRecentZip(QStringLiteral("/data/a.zip"));
    } catch (const FileWriteError& e) {
        thrown = true;
        QCOMPARE(e.file, QStringLiteral("mordane.INI"));
    }
    QVERIFY(thrown);
    QCOMPARE(gRecentZips[0], QStringLiteral("12/21/96  /data/a.zip"));
    QCOMPARE(menu.captions[0], gRecentZips[0]);
    QVERIFY(menu.shown[0]);
}

// The guiless main creates a core application only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
