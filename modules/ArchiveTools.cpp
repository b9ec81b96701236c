// The four tool commands. Each takes the platform flag first, builds its line,
// asks its question, runs the tool to its end and reports as the user expects
// from the PKZIP front end: the outcome is judged only by the file the tool was
// to leave behind.

#include "modules/ArchiveTools.h"

#include "modules/ToolCommands.h"
#include "modules/WinUtil.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"
#include "platform/ToolRunner.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

const QString kCheckPath = QStringLiteral("CHECK PATH");
const QString kUnknownError = QStringLiteral("UNKNOWN ERROR");
constexpr int kNormalWindow = 1;

// All characters but the last three, then "exe".
QString WithExeEnding(const QString& name) {
    return name.left(qMax<qsizetype>(0, name.size() - 3)) + "exe";
}

// Which file a path names and its state: a tool that ran and failed leaves an
// archive or EXE that was already there exactly as it was, and that must not
// be reported as made.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileState of(const QString& path) {
        FileState state;
        struct stat st {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
            return state;
        state = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
        return state;
    }
    bool sameAs(const FileState& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Two paths that name the same file, links not followed: the test zip2exe makes
// before it asks.
bool SameDirectoryEntry(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// True when the tool left a file at path that was not there, or not so, before.
bool MadeAnew(const FileState& before, const QString& path) {
    const FileState after = FileState::of(path);
    return after.exists && !after.sameAs(before);
}

// The name of the ordinary file at exactly this path, or empty when there is
// none. Names are case-sensitive here: BACKUP.ZIP is not the backup.zip that
// pkzip is about to write.
QString ExactFileName(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.fileName() : QString();
}

// Stopped: the user pressed Stop (or closed the console window); the command
// ends there, without completion messages.
enum class Launch { Ran, Stopped, NotFound, Other };

// Runs the tool; on "not found" tells the user which program is missing.
Launch RunTool(const CommandLine& command, const QString& notFoundText) {
    try {
        RunAndWait(command, kNormalWindow);
        return LastToolEnd() == ToolEnd::Stopped ? Launch::Stopped : Launch::Ran;
    } catch (const LaunchFailure& failure) {
        if (failure.kind == LaunchFailure::NotFound) {
            MsgBox(notFoundText, MsgIcon::Stop, MsgButtons::Ok, kCheckPath);
            return Launch::NotFound;
        }
        return Launch::Other;
    }
}

} // namespace

void RunPkzip() {
    const bool windows95 = IsWindows95();
    if (!gDestDir.endsWith(QLatin1Char('/')))
        gDestDir += QLatin1Char('/');
    const CommandLine command = PkzipCommand({.pkzipDir = gPkzipDir,
                                              .codeWord = CodeWordOf(gPassSwitch),
                                              .destDir = gDestDir,
                                              .zipName = gZipName,
                                              .recurse = gRecurse,
                                              .span = gSpan,
                                              .moveFiles = MoveFilesOf(gMoveSwitch),
                                              .fileSpec = gFileSpec});
    const QString archivePath = gDestDir + gZipName;

    // The question concerns the very file pkzip will write.
    const QString existing = ExactFileName(archivePath);
    if (!existing.isEmpty() && MsgBox(QStringLiteral("Zipfile exists, add files?"), MsgIcon::Question,
                                      MsgButtons::YesNo) == MsgAnswer::No)
        return;
    const FileState before = FileState::of(existing.isEmpty() ? QString() : archivePath);

    if (RunTool(command, QStringLiteral("PKZIP.EXE not found!")) != Launch::Ran)
        return;

    const QString made = ExactFileName(archivePath);
    if (!windows95) {
        if (!made.isEmpty() && MadeAnew(before, archivePath))
            MsgBox(made + QStringLiteral(" made."), MsgIcon::Information);
        else
            MsgBox(QStringLiteral("Archive Failure"), MsgIcon::Stop, MsgButtons::Ok, kUnknownError);
    }
    // Only an archive that is there after the run is worth a recent entry: one
    // never made would push a real one out of the list.
    if (made.isEmpty())
        return;
    try {
        AddRecentZip(archivePath);
    } catch (const FileWriteError&) {
        // The list in memory and the menu are updated; the command ends silently.
    }
}

void RunPkunzip() {
    const bool windows95 = IsWindows95();
    const CommandLine command = PkunzipCommand({.pkzipDir = gPkzipDir,
                                                .target = UnzipTargetOf(gUnzipSpec),
                                                .codeWord = CodeWordOf(gPassSwitch),
                                                .destDir = gDestDir});
    if (RunTool(command, QStringLiteral("PKUNZIP.EXE not found!")) != Launch::Ran)
        return;
    // A tool killed part way has not completed anything.
    if (!windows95 && LastToolEnd() == ToolEnd::Normal)
        MsgBox(QStringLiteral("Unarchiving complete."), MsgIcon::Information);
}

void RunZip2Exe() {
    const bool windows95 = IsWindows95();
    const QString neighbourExe = WithExeEnding(gSelfZipPath);
    CommandLine command = Zip2ExeCommand(gPkzipDir, gSelfZipPath, gDestDir);

    const QString neighbourName = FindFileName(neighbourExe);
    const QString neighbour = neighbourName.isEmpty()
                                  ? QString()
                                  : QFileInfo(neighbourExe).path() + QLatin1Char('/') + neighbourName;
    if (!neighbour.isEmpty() && MsgBox(TrimBlanks(neighbourExe) + QStringLiteral(" exists, overwrite?"),
                                       MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::No)
        return;

    const QString exeName = WithExeEnding(gFileSpec);
    const QString exePath = InDirectory(gDestDir, exeName);
    const FileState before = FileState::of(exePath);
    // zip2exe asks again in its console when the program it writes exists. When
    // that is the file the user has just agreed to replace, the runner gives the
    // tool that answer, so the user is asked once.
    if (!neighbour.isEmpty() && SameDirectoryEntry(neighbour, exePath))
        command.input = "y\n";

    // A start that fails for any other reason is judged by the check below.
    const Launch launch = RunTool(command, QStringLiteral("ZIP2EXE.EXE not found!"));
    if (launch == Launch::NotFound || launch == Launch::Stopped)
        return;

    if (windows95)
        return;
    if (FileExists(exePath) && MadeAnew(before, exePath))
        MsgBox(TrimBlanks(exeName) + QStringLiteral(" made"), MsgIcon::Information);
    else
        MsgBox(TrimBlanks(gFileSpec) + QStringLiteral(" conversion unsuccessful!"), MsgIcon::Stop,
               MsgButtons::Ok, kUnknownError);
}

void RunZipComment() {
    const QString workDir = WorkDir();
    const QString batch = InDirectory(workDir, kCommentBat);
    if (QFileInfo::exists(batch))
        QFile::remove(batch);

    // The shell reads a carriage return as part of the last word (the name of
    // the comment file), so the line ends with a line feed alone.
    QFile file(batch);
    const QByteArray line = (CommentBatchLine(gPkzipDir, gZipFile, workDir) + QLatin1Char('\n')).toUtf8();
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append) &&
                         file.write(line) == line.size() && file.flush();
    file.close();

    if (written) {
        try {
            RunAndWait(CommentBatchCommand(workDir), kNormalWindow);
        } catch (const LaunchFailure&) {
            // The callers go on in every case; the comment is simply not set.
        }
    }
    QFile::remove(InDirectory(workDir, kTempText));
}
