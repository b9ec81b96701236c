// SPDX-License-Identifier: GPL-3.0-or-later
// The four tool commands. Each takes the platform flag first, builds its line,
// asks its question, runs the tool to its end and reports as the user expects
// from the PKZIP front end. The outcome is judged by the tool's exit code and
// by the file the tool was to leave behind; a failure message quotes the
// tool's own reason.

#include "modules/ArchiveTools.h"

#include "modules/ToolCommands.h"
#include "modules/ToolReport.h"
#include "modules/WinUtil.h"
#include "modules/ZipDirectory.h"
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

// Runs the tool; on "not found" tells the user which program is missing.
// A run the user stopped (Stop, or closing the console window) ends the
// command there, without completion messages.
ToolOutcome RunTool(const CommandLine& command, const QString& notFoundText) {
    ToolOutcome outcome = RunAndWait(command, kNormalWindow);
    if (outcome.end == ToolEnd::NotFound)
        MsgBox(notFoundText, MsgIcon::Stop, MsgButtons::Ok, kCheckPath);
    return outcome;
}

// A failure message: its headline, then what the tool said of it.
QString WithReason(const QString& headline, Tool tool, const ToolOutcome& outcome) {
    return headline + QStringLiteral("\n\n") + FailureReport(tool, outcome);
}

// The comment pkzip -z stores from the text it reads: up to a ^Z, without the
// line end of the last line.
QByteArray CommentAsked(QByteArray text) {
    const qsizetype stop = text.indexOf('\x1a');
    if (stop >= 0)
        text.truncate(stop);
    if (text.endsWith("\r\n"))
        text.chop(2);
    else if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

} // namespace

bool RunPkzip() {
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
        return true;
    const FileState before = FileState::of(existing.isEmpty() ? QString() : archivePath);

    const ToolOutcome outcome = RunTool(command, QStringLiteral("PKZIP.EXE not found!"));
    if (outcome.end == ToolEnd::Stopped || outcome.end == ToolEnd::NotFound ||
        outcome.end == ToolEnd::CouldNotStart)
        return false;

    const QString made = ExactFileName(archivePath);
    // pkzip's exit code tells whether it added everything it was asked to; an
    // archive that is there unchanged, or from an earlier run, was not made.
    const bool succeeded = outcome.succeeded() && !made.isEmpty() && MadeAnew(before, archivePath);
    if (!windows95) {
        if (succeeded)
            MsgBox(made + QStringLiteral(" made."), MsgIcon::Information);
        else
            MsgBox(WithReason(QStringLiteral("Archive Failure"), Tool::Pkzip, outcome), MsgIcon::Stop,
                   MsgButtons::Ok, kUnknownError);
    }
    // Only an archive that is there after the run is worth a recent entry: one
    // never made would push a real one out of the list.
    if (made.isEmpty())
        return false;
    try {
        AddRecentZip(archivePath);
    } catch (const FileWriteError&) {
        // The list in memory and the menu are updated; the command ends silently.
    }
    return succeeded;
}

void RunPkunzip() {
    const bool windows95 = IsWindows95();
    const CommandLine command = PkunzipCommand({.pkzipDir = gPkzipDir,
                                                .target = UnzipTargetOf(gUnzipSpec),
                                                .codeWord = CodeWordOf(gPassSwitch),
                                                .destDir = gDestDir});
    const ToolOutcome outcome = RunTool(command, QStringLiteral("PKUNZIP.EXE not found!"));
    if (!outcome.ran() || windows95)
        return;
    if (outcome.succeeded())
        MsgBox(QStringLiteral("Unarchiving complete."), MsgIcon::Information);
    else
        MsgBox(QStringLiteral("Unarchiving failed. ") + FailureReport(Tool::Pkunzip, outcome), MsgIcon::Stop,
               MsgButtons::Ok, kUnknownError);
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
    const ToolOutcome outcome = RunTool(command, QStringLiteral("ZIP2EXE.EXE not found!"));
    if (outcome.end == ToolEnd::NotFound || outcome.end == ToolEnd::Stopped)
        return;

    if (windows95)
        return;
    if (outcome.succeeded() && FileExists(exePath) && MadeAnew(before, exePath))
        MsgBox(TrimBlanks(exeName) + QStringLiteral(" made"), MsgIcon::Information);
    else
        MsgBox(WithReason(TrimBlanks(gFileSpec) + QStringLiteral(" conversion unsuccessful!"), Tool::Zip2Exe,
                          outcome),
               MsgIcon::Stop, MsgButtons::Ok, kUnknownError);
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

    const QString tempText = InDirectory(workDir, kTempText);
    QFile asked(tempText);
    const QByteArray comment = asked.open(QIODevice::ReadOnly) ? CommentAsked(asked.readAll()) : QByteArray();
    asked.close();

    QString failure;
    if (!written) {
        failure = QStringLiteral("The comment batch could not be written: ") + file.errorString();
    } else {
        const ToolOutcome outcome = RunAndWait(CommentBatchCommand(workDir), kNormalWindow);
        if (outcome.end == ToolEnd::Stopped) {
            // Stopped by the user: the job ends as asked, without a message.
        } else if (!outcome.succeeded()) {
            failure = FailureReport(Tool::Pkzip, outcome);
        } else {
            // pkzip said it stored the comment; the archive is read back to be sure.
            const ZipListing listing = WalkZipDirectory(gZipFile);
            if (listing.commentFound && listing.commentBytes != comment)
                failure = QStringLiteral("The archive's comment is not the one asked for.");
        }
    }
    QFile::remove(tempText);
    // The callers go on in every case.
    if (!failure.isEmpty())
        MsgBox(QStringLiteral("The comment could not be set.\n\n") + failure, MsgIcon::Stop, MsgButtons::Ok,
               kUnknownError);
}
