// SPDX-License-Identifier: GPL-3.0-or-later
// The self-extractor panel (an archive, the directory that receives its
// program, OK runs zip2exe) and the comment panel (an archive, its comment
// loaded into the box, OK sets the edited comment with the comment batch).

#include "forms/PathLabel.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/CommentBox.h"
#include "modules/Paths.h"
#include "platform/MessageBox.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/OptionClick.h"
#include "platform/gui/WaitCursor.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>
#include <algorithm>

// At most 120 characters can be typed or pasted into the comment box. A longer
// comment loaded from an archive is shown and kept whole: it may be shortened,
// never lengthened. An edit that would pass the limit is refused as a whole.
// Pasted lines keep their breaks, shown as marks like a loaded comment's.
class CommentTypingLimit : public QValidator {
public:
    static constexpr qsizetype kTyped = 120;
    using QValidator::QValidator;
    // The text the box now holds, which sets how long the next edit may make it.
    void accept(const QString& text) { allowed = std::max(kTyped, text.size()); }
    State validate(QString& input, int& pos) const override {
        if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n'))) {
            pos = int(WithLineBreakMarks(input.left(pos)).size());
            input = WithLineBreakMarks(input);
        }
        return input.size() <= allowed ? Acceptable : Invalid;
    }

private:
    qsizetype allowed = kTyped;
};

void MainFrm::ConnectSelfCommentPanels() {
    // The option buttons act on every way of selecting them (mouse, keyboard,
    // assistive technology), once each; a click on the one already selected runs
    // its behaviour again, as the mode switch relies on for SelfZipOpt.
    OnOptionClick(SelfZipOpt, this, [this] { SelfZipOpt_Click(); });
    OnOptionClick(SelfDestDirOpt, this, [this] { SelfDestDirOpt_Click(); });
    connect(FileSel, &FileListBox::fileClicked, this, &MainFrm::FileSelSelfComment_Click);
    // The validator holds the typing limit, so the box itself takes a comment of
    // any length an archive can store.
    commentLimit = new CommentTypingLimit(TxtComment);
    TxtComment->setValidator(commentLimit);
    TxtComment->setMaxLength(0xFFFF);
    connect(TxtComment, &QLineEdit::textChanged, commentLimit, &CommentTypingLimit::accept);
    connect(TxtComment, &QLineEdit::textChanged, this, &MainFrm::TxtComment_Change);
    // Whatever the user does to the box (typing, pasting, cutting) makes its text the comment to set.
    connect(TxtComment, &QLineEdit::textEdited, this, [this] { commentUnread = false; });
}

// ---------------------------------------------------------------- self-extractor

void MainFrm::SelfZipOpt_Click() {
    FileSel->setEnabled(true);
}

void MainFrm::SelfDestDirOpt_Click() {
    FileSel->setEnabled(false);
    gDestDir = DirSel->path();
    ShowPathCaption(SelfDestDir, gDestDir);
    Im[6]->show();
}

void MainFrm::FileSelSelfComment_Click() {
    if (gMode != ModeSelf && gMode != ModeComment)
        return;
    const QString name = FileSel->currentFileName();
    if (name.isEmpty())
        return;
    gFileSpec = name;
    const QString path = WithSeparator(FileSel->path()) + gFileSpec;
    if (gMode == ModeSelf) {
        gSelfZipPath = path;
        ShowPathCaption(LblSelf, gSelfZipPath);
        Im[5]->show();
        return;
    }
    gZipFile = path;
    ShowPathCaption(LblCommentDir, gZipFile);
    Im[7]->show();
    TxtComment->setFocus();
    // The box now holds the archive's comment, or is empty when it has none or
    // when the walk stopped short of the end record: the comment of the archive
    // picked before must never be written onto this one.
    if (!ReadZipDirectory(gZipFile))
        ShowUnreadComment();
}

void MainFrm::ShowStoredComment(const QByteArray& stored) {
    commentUnread = false;
    storedComment = stored;
    const QString text = CommentBoxText(stored);
    commentLimit->accept(text);
    TxtComment->setText(text);
}

void MainFrm::ShowUnreadComment() {
    ShowStoredComment(QByteArray());
    commentUnread = true;
}

void MainFrm::SelfBranch() {
    if (gSelfZipPath.isEmpty()) {
        MsgBox(QStringLiteral(" Please select Zipfile."), MsgIcon::Exclamation);
        return;
    }
    if (SelfDestDir->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please select destination directory."), MsgIcon::Exclamation);
        return;
    }
    ShowHourglass();
    RunZip2Exe();
    DBSelf_Click();
}

// ---------------------------------------------------------------- comment

void MainFrm::TxtComment_Change() {
    if (!TxtComment->text().isEmpty())
        Im[8]->show();
}

void MainFrm::CommentBranch() {
    // Opened first: a check that fails leaves it empty, and the next OK's line
    // is then the only one in it.
    QFile temp(kTempText);
    const bool open = temp.open(QIODevice::Append);
    if (gZipFile.isEmpty()) {
        MsgBox(QStringLiteral(" Please select Zipfile."), MsgIcon::Exclamation);
        return;
    }
    // The archive may have a comment the walk could not reach; only one the user
    // typed for it replaces that.
    if (commentUnread) {
        MsgBox(QStringLiteral("The comment of %1 could not be read; nothing was written. Type the comment "
                              "it is to have and press OK again.")
                   .arg(gFileSpec),
               MsgIcon::Exclamation);
        return;
    }
    if (TxtComment->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please enter comments."), MsgIcon::Exclamation);
        return;
    }
    // One line for the comment batch; a comment of several lines keeps its
    // breaks, which pkzip takes as they are. pkzip drops the line end written
    // after it before it counts the length, so a loaded comment of the longest
    // length an archive holds goes back byte for byte.
    if (open) {
        temp.write(CommentFromBox(TxtComment->text(), storedComment));
        temp.write("\r\n");
    }
    temp.close();
    RunZipComment();
}
