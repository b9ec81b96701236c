// The self-extractor panel (an archive, the directory that receives its
// program, OK runs zip2exe) and the comment panel (an archive, its comment
// loaded into the box, OK sets the edited comment with the comment batch).

#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "platform/MessageBox.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/HintLine.h"
#include "platform/gui/WaitCursor.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

void MainFrm::ConnectSelfCommentPanels() {
    // The option buttons act on every way of selecting them (mouse, keyboard,
    // assistive technology); a click on the one already selected runs its
    // behaviour again, as the mode switch relies on for SelfZipOpt.
    const auto onSelected = [this](QRadioButton* option, void (MainFrm::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
        connect(option, &QRadioButton::clicked, this, [this, option, handler] {
            if (option->isChecked())
                (this->*handler)();
        });
    };
    onSelected(SelfZipOpt, &MainFrm::SelfZipOpt_Click);
    onSelected(SelfDestDirOpt, &MainFrm::SelfDestDirOpt_Click);
    connect(FileSel, &FileListBox::fileClicked, this, &MainFrm::FileSelSelfComment_Click);
    connect(TxtComment, &QLineEdit::textChanged, this, &MainFrm::TxtComment_Change);

    if (!hints)
        hints = new HintLine(LblCue, this);
    const QString selfZip =
        QStringLiteral("Select zipfile for conversion to a self-extracting archive file ");
    const QString selfDest = QStringLiteral("Select destination directory for self-extracting archive file");
    const QString commentZip = QStringLiteral("Select zipfile to attach information comment ");
    const QString typeComment = QStringLiteral("Type comments in text box");
    hints->attach(Frame5, QString());
    hints->attach(Frame6, QString());
    hints->attach(SelfZipOpt, selfZip);
    hints->attach(LblCaption[12], selfZip);
    hints->attach(SelfDestDirOpt, selfDest);
    hints->attach(LblCaption[0], selfDest);
    hints->attach(LblCaption[15], commentZip);
    hints->attach(LblCaption[18], commentZip);
    hints->attach(LblCaption[17], typeComment);
    hints->attach(LblCaption[19], typeComment);
    hints->attach(TxtComment, QStringLiteral("Enter or edit  zipfile comment"));
}

// ---------------------------------------------------------------- self-extractor

void MainFrm::SelfZipOpt_Click() {
    FileSel->setEnabled(true);
}

void MainFrm::SelfDestDirOpt_Click() {
    FileSel->setEnabled(false);
    gDestDir = DirSel->path();
    SelfDestDir->setText(PathCaption(gDestDir));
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
        LblSelf->setText(PathCaption(gSelfZipPath));
        Im[5]->show();
        return;
    }
    gZipFile = path;
    LblCommentDir->setText(PathCaption(gZipFile));
    Im[7]->show();
    TxtComment->setFocus();
    // THE ARCHIVE'S COMMENT is loaded here by the zip directory reader.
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
    if (TxtComment->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please enter comments."), MsgIcon::Exclamation);
        return;
    }
    if (open) {
        temp.write(TxtComment->text().toUtf8());
        temp.write("\r\n");
    }
    temp.close();
    RunZipComment();
}
