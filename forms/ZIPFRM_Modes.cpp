// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's mode switch: every panel reset to its first state, then the
// panel of the mode chosen by its button shown.

#include "forms/ContentsListBox.h"
#include "forms/PathLabel.h"
#include "forms/ZIPFRM.h"
#include "platform/ProgramTitle.h"
#include "platform/ToolRunner.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/Twips.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Where the file area's "Wild Cards" heading stands, centred over the box.
constexpr int kWildCardsLeft = 5880;

} // namespace

void MainFrm::ResetPanels() {
    setWindowTitle(kProgramTitle);

    for (QLabel* label : {DestDsp, SelArcFiles, UnZipFile, UnArcDestDir})
        ClearPathCaption(label);
    gSelfZipPath.clear();
    gFileSpec.clear();
    ZipFileName->clear();
    for (QLabel* label : {SelfDestDir, LblSelf, LblCommentDir})
        ClearPathCaption(label);

    {
        // The program's own reset of the pattern chooses nothing.
        const QSignalBlocker quiet(TxtWildCard);
        TxtWildCard->setText(QStringLiteral("*.*"));
    }
    LstView->clear(); // and LstAlt, a view of the same listing
    gPassSwitch.clear();
    gMoveSwitch.clear();
    TxtShowCom->clear();
    TxtComment->clear();
    TxtComment1->clear();
    gZipFile.clear();

    DirSel->setEnabled(true);
    DriveSel->setEnabled(true);
    SelfZipOpt->click(); // runs its click behaviour and clears SelfDestDirOpt
    SelfDestDirOpt->setChecked(false);

    Frame1->show();
    for (QFrame* f : {Frame2, Frame3, Frame4, Frame5, Frame6})
        f->hide();

    for (int i = 0; i <= 9; ++i)
        Im[i]->hide();

    LblCaption[4]->show();
    LblCaption[16]->hide();
    TxtWildCard->hide();
    TxtWildCard->setEnabled(true);
    SelArcFiles->show();
    FileSelArc->hide();
    FileSel->show();
    LstView->hide();
    CmndExpand->hide();
    List1->hide();

    if (QFile::exists(kTempList))
        QFile::remove(kTempList);
    if (QFile::exists(kTempText))
        QFile::remove(kTempText);

    List1->clear();
    FileSel->refresh();
    FileSelArc->refresh();
}

bool MainFrm::EnterMode(int mode, const QString& caption) {
    if (ToolBusy())
        return false;
    EnsurePanels();
    gMode = mode;
    ResetPanels();
    // Every panel starts with its own headings, whatever the last one widened.
    if (ViewExpanded)
        NarrowContentsView();
    setWindowTitle(caption);
    Frame1->hide();
    Frame2->show();
    return true;
}

void MainFrm::DBArchive_Click() {
    if (!EnterMode(ModeArchive, QStringLiteral("ARCHIVING")))
        return;
    Frame3->show();
    LblCaption[4]->setText(QStringLiteral("Wild Cards"));
    LblCaption[4]->move(Twips(kWildCardsLeft), LblCaption[4]->y()); // over the wild-card box
    FileSelArc->setPattern(QStringLiteral("*.*"));
    FileSelArc->setEnabled(true);
    FileSelArc->show();
    FileSel->hide();
    TxtWildCard->show();
    CmndOK->show();
    ZipOpt->click();
    CmndAdv->show();
    CmndDecrypt->hide();
    if (gSpan)
        LblSpan->show();
    PartialExtract = false;
}

void MainFrm::DBUnarchive_Click() {
    if (!EnterMode(ModeUnarchive, QStringLiteral("UNARCHIVING")))
        return;
    Frame4->show();
    LblCaption[4]->setText(QStringLiteral("File Contents"));
    LstView->show();
    CmndExpand->show();
    FileSelArc->hide();
    FileSelArc->setEnabled(false);
    FileSel->show();
    FileSel->setEnabled(true);
    FileSel->setPattern(QStringLiteral("*.zip"));
    TxtWildCard->hide();
    CmndOK->show();
    UnZipOpt->click();
    CmndAdv->hide();
    CmndDecrypt->show();
    LblSpan->hide();
    PartialExtract = false;
}

void MainFrm::DBSelf_Click() {
    if (!EnterMode(ModeSelf, QStringLiteral("MAKING SELF EXTRACTOR")))
        return;
    Frame5->show();
    ShowArchiveList();
    FileSelArc->setEnabled(false);
}

void MainFrm::DBComment_Click() {
    if (!EnterMode(ModeComment, QStringLiteral("COMMENT EDITOR")))
        return;
    Frame5->hide();
    Frame6->show();
    ShowArchiveList();
}

void MainFrm::ShowArchiveList() {
    LblCaption[4]->hide();
    FileSel->setPattern(QStringLiteral("*.zip"));
    FileSel->show();
    FileSel->setEnabled(true);
    FileSelArc->hide();
    TxtWildCard->hide();
    CmndOK->show();
    CmndAdv->hide();
    CmndDecrypt->hide();
    LblSpan->hide();
    PartialExtract = false;
}

void MainFrm::NarrowContentsView() {
    CmndExpand->setText(QStringLiteral("Expand"));
    ViewExpanded = false;
    const QRect view = LstView->geometry();
    LstView->setGeometry(Twips(7200), view.top(), Twips(1815), view.height());
    LblCaption[3]->show();
    const QRect label = LblCaption[4]->geometry();
    LblCaption[4]->move(Twips(6000), label.top());
    // In archive mode the same label names the wild-card box and keeps saying so.
    if (gMode != ModeArchive)
        LblCaption[4]->setText(QStringLiteral("File Contents"));
}
