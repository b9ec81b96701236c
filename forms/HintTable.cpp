// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/HintTable.h"

namespace {

// Texts exactly as the window shows them, doubled and trailing blanks included.
const QString kFiles =
    QStringLiteral("Select files for archiving using Drive, Directory, File Select  or Wild Cards");
// Shared by the option ArcDirSelOpt and its label LblCaption(8), so a change here shows at both.
const QString kArchiveDest =
    QStringLiteral("Select destination directory for zipfile using directory select box");
// Serves the name box and two labels, LblCaption(7) and LblCaption(23).
const QString kName = QStringLiteral("Type desired name for zipfile");
const QString kArchiveComment = QStringLiteral("Enter comment to be attached to zipfile");
// The blank at the end is part of the text, here as in kSelfFile and kCommentFile.
const QString kUnzipFile = QStringLiteral("Select zipfile for unarchiving or viewing ");
const QString kUnzipDest = QStringLiteral("Select destination directory for unarchived files");
const QString kSelfFile = QStringLiteral("Select zipfile for conversion to a self-extracting archive file ");
const QString kSelfDest = QStringLiteral("Select destination directory for self-extracting archive file");
// Used by two labels only, LblCaption(15) and LblCaption(18).
const QString kCommentFile = QStringLiteral("Select zipfile to attach information comment ");
// For the labels LblCaption(17) and LblCaption(19); the box TxtComment has a different text of its
// own in the table.
const QString kCommentText = QStringLiteral("Type comments in text box");

} // namespace

// The table is built at the first call and then shared, so the reference stays valid while the
// program runs. It copies the constants above, so that first call must not come from another
// source file's static initialiser, which may run before they are set.
const QList<HintEntry>& MainWindowHints() {
    // Each name must equal the control's objectName to the letter, the index in brackets included.
    // LblCaption(14) has no entry, so moving over a control of that name leaves the line alone,
    // while LblCaption(13) empties it.
    static const QList<HintEntry> table{
        {QStringLiteral("DBArchive"), QStringLiteral("Archive files")},
        {QStringLiteral("DBUnarchive"), QStringLiteral("Unarchive files/view zipfile comments ")},
        {QStringLiteral("DBSelf"), QStringLiteral("Make self-extracting archived files")},
        {QStringLiteral("DBComment"), QStringLiteral("Add or edit comments to zip files")},
        {QStringLiteral("DBExit"), QString()},
        {QStringLiteral("CmndAdv"), QStringLiteral("Selects advanced archive options.")},
        {QStringLiteral("CmndDecrypt"), QStringLiteral("Selects decryption option.")},
        {QStringLiteral("CmndOK"), QStringLiteral("Click OK to execute")},
        {QStringLiteral("CmndExpand"), QStringLiteral("Expand file information")},
        {QStringLiteral("ZipOpt"), kFiles},
        {QStringLiteral("ArcDirSelOpt"), kArchiveDest},
        {QStringLiteral("ZipFileName"), kName},
        {QStringLiteral("TxtComment1"), kArchiveComment},
        {QStringLiteral("TxtWildCard"),
         QStringLiteral("Click to select all files and subdirectories, or modify wild cards")},
        {QStringLiteral("UnZipOpt"), kUnzipFile},
        {QStringLiteral("UnArcDestDirOpt"), kUnzipDest},
        {QStringLiteral("SelfZipOpt"), kSelfFile},
        {QStringLiteral("SelfDestDirOpt"), kSelfDest},
        {QStringLiteral("TxtComment"), QStringLiteral("Enter or edit  zipfile comment")},
        {QStringLiteral("DirSel"), QStringLiteral("Double click to select directory")},
        {QStringLiteral("FileSel"), QStringLiteral("Click to select zipfile")},
        {QStringLiteral("FileSelArc"), QStringLiteral("Click on one or more files")},
        // The window's own background and the frames.
        {QStringLiteral("MainFrmClient"), QString()},
        {QStringLiteral("Frame2"), QString()},
        {QStringLiteral("Frame3"), QString()},
        {QStringLiteral("Frame4"), QString()},
        {QStringLiteral("Frame5"), QString()},
        {QStringLiteral("Frame6"), QString()},
        // The label array's tag texts; the labels without one empty the line.
        {QStringLiteral("LblCaption(0)"), kSelfDest},
        {QStringLiteral("LblCaption(1)"), QString()},
        {QStringLiteral("LblCaption(2)"), QString()},
        {QStringLiteral("LblCaption(3)"), QString()},
        {QStringLiteral("LblCaption(4)"), QString()},
        {QStringLiteral("LblCaption(5)"), QString()},
        {QStringLiteral("LblCaption(6)"), kFiles},
        {QStringLiteral("LblCaption(7)"), kName},
        {QStringLiteral("LblCaption(8)"), kArchiveDest},
        {QStringLiteral("LblCaption(9)"), QString()},
        {QStringLiteral("LblCaption(10)"), kUnzipFile},
        {QStringLiteral("LblCaption(11)"), kUnzipDest},
        {QStringLiteral("LblCaption(12)"), kSelfFile},
        {QStringLiteral("LblCaption(13)"), QString()},
        {QStringLiteral("LblCaption(15)"), kCommentFile},
        {QStringLiteral("LblCaption(16)"), QString()},
        {QStringLiteral("LblCaption(17)"), kCommentText},
        {QStringLiteral("LblCaption(18)"), kCommentFile},
        {QStringLiteral("LblCaption(19)"), kCommentText},
        {QStringLiteral("LblCaption(20)"), QStringLiteral("Select zipfile to view comments")},
        {QStringLiteral("LblCaption(21)"), kArchiveComment},
        {QStringLiteral("LblCaption(22)"), kArchiveComment},
        {QStringLiteral("LblCaption(23)"), kName},
    };
    return table;
}

// The result has two kinds of nothing, which a caller must keep apart: DBExit gives a value that
// is an empty string, an unlisted name gives no value at all. Testing only for an empty text would
// mix them up.
std::optional<QString> MainWindowHint(const QString& control) {
    // A plain search from the top, short enough for a table of this size. The first match wins, so
    // a second entry for the same control would never be reached.
    for (const HintEntry& entry : MainWindowHints()) {
        // The comparison is of the whole name and case-sensitive: "dbexit" does not find DBExit.
        if (entry.control == control)
            return entry.text;
    }
    // A control without an objectName ends here too, since no entry has an empty name.
    return std::nullopt;
}
