// SPDX-License-Identifier: GPL-3.0-or-later
// The unarchive panel and the contents view: picking an archive, its listing
// and comment, choosing members and the destination, the code word, and the OK
// branch that extracts. Also opening an archive by its path, as the command
// line and the recent-archive items do.

#include "forms/ContentsListBox.h"
#include "forms/DECRYPT.h"
#include "forms/PathLabel.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/ListingModel.h"
#include "modules/MemberList.h"
#include "modules/Paths.h"
#include "modules/ZipDirectory.h"
#include "platform/MessageBox.h"
#include "platform/ToolRunner.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/Twips.h"
#include "platform/gui/WaitCursor.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

namespace {

const QString kColumnHeading = QStringLiteral("Filename            Bytes           Date           Time");
const QString kNoMembersChosen =
    QStringLiteral(" No files are selected in File Contents: nothing was unarchived.");

// Runs an action when the mouse is pressed on a widget: the Click event of a
// control that has no click signal of its own.
class PressFilter : public QObject {
public:
    PressFilter(QObject* parent, std::function<void()> onRelease)
        : QObject(parent), action(std::move(onRelease)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action;
};

} // namespace

void MainFrm::ConnectUnarchivePanel() {
    connect(UnZipOpt, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            UnZipOpt_Click();
    });
    connect(UnArcDestDirOpt, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            UnArcDestDirOpt_Click();
    });
    connect(FileSel, &FileListBox::fileClicked, this, &MainFrm::FileSel_ClickUnarchive);
    connect(LstView, &ContentsListBox::selectionToggled, this, &MainFrm::LstView_Click);
    connect(CmndExpand, &QPushButton::clicked, this, &MainFrm::CmndExpand_Click);
    connect(CmndDecrypt, &QPushButton::clicked, this, &MainFrm::CmndDecrypt_Click);
    TxtShowCom->setReadOnly(true);
    TxtShowCom->viewport()->installEventFilter(new PressFilter(this, [this] { TxtShowCom_Click(); }));
}

// ---------------------------------------------------------------- the listing

bool MainFrm::ReadZipDirectory(const QString& path) {
    ShowHourglass();
    const ZipListing listing = WalkZipDirectory(path);
    // LstAlt shows the same rows as full names.
    LstView->appendEntries(listing.entries);

    if (listing.commentFound) {
        TxtShowCom->setPlainText(listing.comment);
        ShowStoredComment(listing.commentBytes);
    }
    ShowDefaultPointer();
    return listing.commentFound;
}

void MainFrm::OpenArchiveFromPath(const QString& path) {
    EnsurePanels();
    if (ToolBusy())
        return;
    gMode = ModeUnarchive;
    gUnzipSpec = path;
    DBUnarchive_Click();

    Im[3]->show();
    ReadZipDirectory(gUnzipSpec);
    ShowPathCaption(UnZipFile, gUnzipSpec);

    gDestDir = DirSel->path();
    ShowPathCaption(UnArcDestDir, gDestDir);
    Im[4]->show();
    UnArcDestDirOpt->setChecked(true);

    // The Quick Unzip directory becomes the destination through the list
    // handlers when it can be reached; otherwise nothing changes and nothing is said.
    if (!gQuickDir.isEmpty() && QFileInfo(gQuickDir).isDir()) {
        DriveSel->setDrive(gQuickDir);
        DirSel->setPath(gQuickDir);
    }
    // The reset hid the control that had the keyboard, which then went to the Zip
    // button, where Enter or Space would drop the archive; OK is the step left.
    CmndOK->setFocus();
}

// ---------------------------------------------------------------- handlers

void MainFrm::UnZipOpt_Click() {
    FileSel->setEnabled(true);
}

void MainFrm::UnArcDestDirOpt_Click() {
    FileSel->setEnabled(false);
    gDestDir = DirSel->path();
    ShowPathCaption(UnArcDestDir, gDestDir);
    Im[4]->show();
}

void MainFrm::FileSel_ClickUnarchive() {
    if (gMode != ModeUnarchive)
        return;
    gUnzipSpec = WithSeparator(FileSel->path()) + FileSel->currentFileName();
    Im[3]->show();
    if (!UnArcDestDirOpt->isChecked())
        LstView->clear();
    ReadZipDirectory(gUnzipSpec);
    ShowPathCaption(UnZipFile, gUnzipSpec);
}

void MainFrm::LstView_Click() {
    PartialExtract = true;
    UnZipFile->setText(QStringLiteral("selected files"));
    // The two lists have their lines at the same indexes; the selection is
    // carried over as ranges, not line by line.
    QItemSelection mirrored;
    const int rows = LstAlt->model()->rowCount();
    for (const QItemSelectionRange& range : LstView->selectionModel()->selection()) {
        const int top = range.top();
        const int bottom = std::min(range.bottom(), rows - 1);
        if (top <= bottom)
            mirrored.select(LstAlt->model()->index(top, 0), LstAlt->model()->index(bottom, 0));
    }
    LstAlt->selectionModel()->select(mirrored, QItemSelectionModel::ClearAndSelect);
}

void MainFrm::CmndExpand_Click() {
    if (!ViewExpanded) {
        const QRect view = LstView->geometry();
        LstView->setGeometry(Twips(4400), view.top(), Twips(4700), view.height());
        CmndExpand->setText(QStringLiteral("Restore"));
        LblCaption[3]->hide();
        LblCaption[4]->move(Twips(4400), LblCaption[4]->y());
        ViewExpanded = true;
        LblCaption[4]->setText(kColumnHeading);
        LstView->raise();
    } else {
        NarrowContentsView();
    }
    CmndOK->setFocus();
}

void MainFrm::CmndDecrypt_Click() {
    FrmDecrypt dialog(this);
    dialog.exec();
}

void MainFrm::TxtShowCom_Click() {
    CmndOK->setFocus();
}

// ---------------------------------------------------------------- OK

void MainFrm::UnarchiveBranch() {
    if (UnZipFile->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please select Zipfile."), MsgIcon::Exclamation);
        return;
    }
    if (UnArcDestDir->text().isEmpty()) {
        MsgBox(QStringLiteral(" Please select destination directory."), MsgIcon::Exclamation);
        return;
    }
    ShowHourglass();
    if (PartialExtract) {
        // Every name is needed to tell which ones pkunzip's matching would confuse.
        const ZipEntries& entries = LstView->entries();
        QList<QByteArray> names;
        names.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            names.append(entries.exactName(i));
        std::vector<bool> picked(size_t(entries.size()));
        for (const QItemSelectionRange& range : LstAlt->selectionModel()->selection()) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                picked[size_t(row)] = !entries.isDamaged(row); // a range may span a damaged line
        }
        QList<qsizetype> chosen;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (picked[size_t(i)])
                chosen.append(i);
        }
        // A choice emptied in the view is no job: nothing runs and the panel stays.
        if (chosen.isEmpty()) {
            ShowDefaultPointer();
            MsgBox(kNoMembersChosen, MsgIcon::Exclamation);
            return;
        }
        QFile list(kTempList);
        if (list.open(QIODevice::Append))
            list.write(MemberListLines(names, chosen));
        list.close();
        gUnzipSpec += QStringLiteral(" @") + kTempList;
    }
    RunPkunzip();
    DBUnarchive_Click();
}
