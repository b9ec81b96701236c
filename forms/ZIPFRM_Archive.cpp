// The archive panel: choosing files, the archive's name, its destination and
// an optional comment, and the OK branch that makes the archive.

#include "forms/OPTION.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "platform/MessageBox.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/WaitCursor.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

void AppendLine(const QString& file, const QString& line) {
    QFile f(file);
    if (f.open(QIODevice::Append)) {
        f.write(line.toUtf8());
        f.write("\r\n");
    }
}

} // namespace

void MainFrm::ZipOpt_Click() {
    Im[0]->hide();
    FileSelArc->setEnabled(true);
    List1->clear();
    List1->hide();
    gFileSpec.clear();
    LblCaption[16]->hide();
    TxtWildCard->show();
    SelArcFiles->show();
    SelArcFiles->setText(QString());
    QFile::remove(kTempList);
}

void MainFrm::ArcDirSelOpt_Click() {
    FileSelArc->setEnabled(false);
    TxtWildCard->hide();
    gDestDir = DirSel->path();
    DestDsp->setText(PathCaption(gDestDir));
    Im[2]->show();
    DirSel->setEnabled(true);
    DriveSel->setEnabled(true);
}

void MainFrm::FileSelArc_Click() {
    const QString name = FileSelArc->currentFileName();
    if (name.isEmpty())
        return;
    const QString fullPath = WithSeparator(FileSelArc->path()) + name;

    // An entry that begins with the clicked name counts as the same file, as the
    // list box's prefix search answers.
    bool found = false;
    for (int i = 0; i < List1->count() && !found; ++i)
        found = List1->item(i)->text().startsWith(name, Qt::CaseInsensitive);
    if (!found) {
        List1->addItem(name);
        AppendLine(kTempList, fullPath);
    }

    if (List1->count() > 1) {
        SelArcFiles->hide();
        List1->show();
        LblCaption[16]->show();
        DirSel->setEnabled(false);
        DriveSel->setEnabled(false);
        TxtWildCard->setEnabled(false);
    }
    gFileSpec = QStringLiteral("@") + kTempList;
    SelArcFiles->setText(PathCaption(fullPath));
    Im[0]->show();
    DirSel->setEnabled(false);
    DriveSel->setEnabled(false);
}

void MainFrm::TxtWildCard_Click() {
    gFileSpec = WithSeparator(FileSelArc->path()) + TxtWildCard->text();
    Im[0]->show();
    SelArcFiles->setText(PathCaption(gFileSpec));
}

void MainFrm::ZipFileName_Change() {
    if (!ZipFileName->text().isEmpty())
        Im[1]->show();
}

bool MainFrm::ZipFileName_KeyPress(int keyAscii) {
    switch (keyAscii) {
    case 34: // "
    case 42: // *
    case 43: // +
    case 46: // .
    case 47: // /
    case 92: // backslash
    case 124: // |
        return false;
    default:
        break;
    }
    if (keyAscii >= 58 && keyAscii <= 63) // : ; < = > ?
        return false;
    return keyAscii >= 33 && keyAscii <= 126;
}

void MainFrm::TxtComment1_Change() {
    if (!TxtComment1->text().isEmpty())
        Im[9]->show();
}

void MainFrm::CmndAdv_Click() {
    options = new FrmOptions(LblCue, LblSpan, this);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options->exec();
}

bool MainFrm::ArchiveBranch() {
    if (gFileSpec.isEmpty()) {
        MsgBox(QStringLiteral("Please select file to archive."), MsgIcon::Exclamation);
        return false;
    }
    if (ZipFileName->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please enter ZIPFILE name."), MsgIcon::Exclamation);
        return false;
    }
    if (DestDsp->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please select destination directory."), MsgIcon::Exclamation);
        return false;
    }
    if (!gPassSwitch.isEmpty()) {
        // gPassSwitch is "-s", the code, one blank: show one "*" per character of the code.
        const int codeLength = qMax(0, int(gPassSwitch.size()) - 3);
        if (MsgBox(QStringLiteral("Encryption code = ") + QString(codeLength, QLatin1Char('*')),
                   MsgIcon::Exclamation, MsgButtons::OkCancel,
                   QStringLiteral("ENCRYPTION ENABLED")) != MsgAnswer::Ok)
            return false;
    }

    SetWaitCursor();
    gZipName = ZipFileName->text() + QStringLiteral(".zip");
    RunPkzip();
    if (!TxtComment1->text().isEmpty()) {
        gZipFile = gDestDir + gZipName;
        AppendLine(kTempText, TxtComment1->text());
        RunZipComment();
    }
    DBArchive_Click();
    return true;
}
