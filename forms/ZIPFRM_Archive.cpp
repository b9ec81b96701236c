// SPDX-License-Identifier: GPL-3.0-or-later
// The archive panel: choosing files, the archive's name, its destination and
// an optional comment, and the OK branch that makes the archive.

#include "forms/OPTION.h"
#include "forms/PathLabel.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/Paths.h"
#include "modules/ToolCommands.h"
#include "platform/MessageBox.h"
#include "platform/ToolRunner.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/OptionClick.h"
#include "platform/gui/WaitCursor.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <functional>

namespace {

void AppendLine(const QString& file, const QString& line) {
    QFile f(file);
    if (f.open(QIODevice::Append)) {
        f.write(line.toUtf8());
        f.write("\r\n");
    }
}

// Text that reaches the name box without a key press of its own (pasted by
// the menu or the keyboard, dropped, or from an input method) loses the
// characters that the key filter refuses, so no way in brings a dot, a slash
// or a blank into the archive's name. The filter also holds the box to its
// length: the box's own limit would cut pasted text before the refused
// characters are out ("my.file.name" must give "myfilena", as typing it does).
class NameFilter : public QValidator {
public:
    NameFilter(std::function<bool(int)> accepted, int limit, QObject* parent)
        : QValidator(parent), accepts(std::move(accepted)), maxLength(limit) {}
    State validate(QString& input, int& pos) const override {
        QString kept;
        int keptPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!accepts(input.at(i).unicode()))
                continue;
            kept += input.at(i);
            if (i < pos)
                ++keptPos;
        }
        // What was just put in ends at the cursor: its end goes, as the keys
        // past the limit would have been refused.
        const int over = int(kept.size()) - maxLength;
        if (over > 0) {
            const int from = qMax(0, keptPos - over);
            kept.remove(from, keptPos - from);
            keptPos = from;
            kept.truncate(maxLength);
        }
        input = kept;
        pos = keptPos;
        return Acceptable;
    }

private:
    std::function<bool(int)> accepts;
    int maxLength;
};

} // namespace

void MainFrm::ConnectArchivePanel() {
    OnOptionClick(ZipOpt, this, [this] { ZipOpt_Click(); });
    OnOptionClick(ArcDirSelOpt, this, [this] { ArcDirSelOpt_Click(); });
    connect(FileSelArc, &FileListBox::fileClicked, this, &MainFrm::FileSelArc_Click);
    connect(ZipFileName, &QLineEdit::textChanged, this, &MainFrm::ZipFileName_Change);
    connect(TxtComment1, &QLineEdit::textChanged, this, &MainFrm::TxtComment1_Change);
    connect(CmndAdv, &QPushButton::clicked, this, &MainFrm::CmndAdv_Click);
    ZipFileName->installEventFilter(this);
    ZipFileName->setValidator(
        new NameFilter([this](int code) { return code != 8 && code != 13 && ZipFileName_KeyPress(code); },
                       ZipFileName->maxLength(), ZipFileName));
    ZipFileName->setMaxLength(32767); // Qt's default: the filter holds the limit
    TxtWildCard->installEventFilter(this);
    // The wild-card choice by the keyboard and by assistive technology: typing
    // or pasting a pattern, Enter in the box, text set through the box's
    // accessible interface. The program's own resets block these signals.
    connect(TxtWildCard, &QLineEdit::textChanged, this, [this] { TakeWildCards(); });
    connect(TxtWildCard, &QLineEdit::returnPressed, this, [this] { TakeWildCards(); });
}

void MainFrm::TakeWildCards() {
    if (gMode == ModeArchive && TxtWildCard->isVisible() && TxtWildCard->isEnabled())
        TxtWildCard_Click();
}

bool MainFrm::ArchivePanelFilter(QObject* watched, QEvent* event) {
    if (watched == ZipFileName && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        int code = -1;
        // Delete types no character, though the keyboard reports DEL as its text.
        if (key->key() == Qt::Key_Delete)
            code = -1;
        else if (key->key() == Qt::Key_Backspace)
            code = 8;
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            code = 13;
        else if (!key->text().isEmpty())
            code = key->text().at(0).unicode();
        // Keys that type no character (Delete, the arrows) edit as usual.
        return code >= 0 && !ZipFileName_KeyPress(code);
    }
    // The filter sees the mouse before the box does, also while the box is
    // disabled, and a disabled box takes no clicks.
    if (watched == TxtWildCard && event->type() == QEvent::MouseButtonRelease && TxtWildCard->isEnabled())
        TxtWildCard_Click();
    // Focus given on purpose chooses the wild cards as a click into the box
    // does: by assistive technology (its SetFocus action) or a shortcut. Tab
    // only passes through the box on its way elsewhere, and a chosen file must
    // not silently give way to a whole directory.
    if (watched == TxtWildCard && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason)
            TakeWildCards();
    }
    return false;
}

void MainFrm::ZipOpt_Click() {
    Im[0]->hide();
    FileSelArc->setEnabled(true);
    FileSelArc->clearSelection(); // nothing is chosen any more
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
    ShowPathCaption(DestDsp, gDestDir);
    Im[2]->show();
    DirSel->setEnabled(true);
    DriveSel->setEnabled(true);
}

void MainFrm::FileSelArc_Click() {
    const QString name = FileSelArc->currentFileName();
    if (name.isEmpty())
        return;
    const QString fullPath = WithSeparator(FileSelArc->path()) + name;
    // A chosen file stays chosen until the choice starts over, so its line stays
    // highlighted: a second click does not take the highlight away.
    FileSelArc->currentItem()->setSelected(true);
    ChooseArchiveFile(fullPath);
}

void MainFrm::ChooseArchiveFile(const QString& fullPath) {
    const QString name = QFileInfo(fullPath).fileName();
    // The same file is the same whole name, letter case included: a name that
    // merely begins another (A.B beside A.BAT), or differs in case, is a file of its own.
    bool found = false;
    for (int i = 0; i < List1->count() && !found; ++i)
        found = List1->item(i)->text() == name;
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
    ShowPathCaption(SelArcFiles, fullPath);
    Im[0]->show();
    DirSel->setEnabled(false);
    DriveSel->setEnabled(false);
}

void MainFrm::TxtWildCard_Click() {
    gFileSpec = WithSeparator(FileSelArc->path()) + TxtWildCard->text();
    Im[0]->show();
    ShowPathCaption(SelArcFiles, gFileSpec);
}

void MainFrm::ZipFileName_Change() {
    if (!ZipFileName->text().isEmpty())
        Im[1]->show();
}

bool MainFrm::ZipFileName_KeyPress(int keyAscii) {
    switch (keyAscii) {
    case 34:  // "
    case 42:  // *
    case 43:  // +
    case 46:  // .
    case 47:  // /
    case 92:  // backslash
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
    if (ToolBusy())
        return;
    // The dialog deletes itself when it closes; a resize of this window closes it by name.
    auto* options = new FrmOptions(LblCue, LblSpan, this);
    options->exec();
}

void MainFrm::ArchiveBranch() {
    if (gFileSpec.isEmpty()) {
        MsgBox(QStringLiteral("Please select file to archive."), MsgIcon::Exclamation);
        return;
    }
    if (ZipFileName->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please enter ZIPFILE name."), MsgIcon::Exclamation);
        return;
    }
    if (DestDsp->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please select destination directory."), MsgIcon::Exclamation);
        return;
    }
    if (!gPassSwitch.isEmpty()) {
        // One "*" per character of the code.
        const qsizetype codeLength = CodeWordOf(gPassSwitch).value_or(QString()).size();
        if (MsgBox(QStringLiteral("Encryption code = ") + QString(codeLength, QLatin1Char('*')),
                   MsgIcon::Exclamation, MsgButtons::OkCancel,
                   QStringLiteral("ENCRYPTION ENABLED")) != MsgAnswer::Ok)
            return;
    }

    ShowHourglass();
    gZipName = ZipFileName->text() + QStringLiteral(".zip");
    // After a Stop or a failure the job ends there, its message already shown;
    // the comment would run pkzip once more.
    if (RunPkzip() && !TxtComment1->text().isEmpty()) {
        gZipFile = gDestDir + gZipName;
        AppendLine(kTempText, TxtComment1->text());
        RunZipComment();
    }
    DBArchive_Click();
}
