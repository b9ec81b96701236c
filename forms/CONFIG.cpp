// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CONFIG.h"

#include "forms/PathLabel.h"
#include "modules/ArchiveTools.h"
#include "modules/Paths.h"
#include "platform/DirectoryCheck.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFiles.h"
#include "platform/Volumes.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/EnterPressesButton.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/FormLook.h"
#include "platform/gui/FormPlacement.h"
#include "platform/gui/Twips.h"
#include "resources/Pictures.h"
#include "state/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

// Starts from the label's own palette and changes the text colour alone, so the label still takes
// its background from the form. The parent owns the label.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& rect,
                  const QColor& colour, qreal points, Qt::Alignment align) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setFont(FormFont(points, true));
    label->setAlignment(align);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

// The dialog has no Qt parent, so the main window neither owns it nor disables it along with
// itself. The signals are connected only after BuildLayout, so nothing the lists emit while being
// built can reach a handler before every list and label exists; Form_Load then runs the first
// update itself.
FrmConfigure::FrmConfigure(QWidget* main) : QDialog(nullptr), mainWindow(main) {
    BuildLayout();
    connect(DriveSel, &DriveListBox::driveChanged, this, &FrmConfigure::DriveSel_Change);
    connect(DirSel, &DirListBox::pathChanged, this, &FrmConfigure::DirSel_Change);
    connect(DirSel, &DirListBox::dirClicked, this, &FrmConfigure::DirSel_Click);
    connect(CmndSavePath, &QPushButton::clicked, this, &FrmConfigure::CmndSavePath_Click);
    connect(CmndDone, &QPushButton::clicked, this, &FrmConfigure::CmndDone_Click);
    Form_Load();
}

// Covers a dialog destroyed without passing through done(), which would otherwise leave the main
// window disabled. After a normal close this call does nothing.
FrmConfigure::~FrmConfigure() {
    EnableMainWindow();
}

void FrmConfigure::BuildLayout() {
    setObjectName(QStringLiteral("FrmConfigure"));
    setWindowTitle(QStringLiteral("CONFIGURE"));
    setAccessibleDescription(QStringLiteral(
        "Choose the directory that holds pkzip, pkunzip and zip2exe, then save the configuration."));
    setWindowIcon(ProgramIcon());
    setFixedSize(Twips(7875), Twips(5775));
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(ground);
    setAutoFillBackground(true);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("SELECT PKZIP PATH AND SAVE"),
                       TwipRect(120, 180, 7635, 375), kCaptionBlue, 13.5, centred);
    Label3 = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Drives"),
                       TwipRect(240, 780, 2220, 255), Qt::black, kDefaultPointSize, centred);
    Label4 = MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("Directories"),
                       TwipRect(2700, 780, 2400, 255), Qt::black, kDefaultPointSize, centred);
    Label6 = MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("Files"),
                       TwipRect(5340, 780, 2280, 255), Qt::black, kDefaultPointSize, centred);

    // An installed copy's working directory holds only work files: the lists
    // open on its tools instead.
    const QString startDir = ToolDirDialogStart();
    // All three lists are given the same starting directory, so they agree before any signal has
    // linked them.
    DriveSel = new DriveListBox(this, startDir);
    DriveSel->setObjectName(QStringLiteral("DriveSel"));
    DriveSel->setGeometry(TwipRect(240, 1080, 2220, 315));
    DriveSel->setAccessibleName(QStringLiteral("Drives"));
    // A drop-down list is named by its current text; its label names it through this relation.
    Label3->setBuddy(DriveSel);
    DirSel = new DirListBox(this, startDir);
    DirSel->setObjectName(QStringLiteral("DirSel"));
    DirSel->setGeometry(TwipRect(2700, 1080, 2400, 2280));
    DirSel->setAccessibleName(QStringLiteral("Directories"));
    FileSel = new FileListBox(false, this, startDir);
    FileSel->setObjectName(QStringLiteral("FileSel"));
    FileSel->setGeometry(TwipRect(5340, 1080, 2280, 2280));
    FileSel->setAccessibleName(QStringLiteral("Files"));
    FileSel->setEnabled(false); // it only shows what the chosen directory holds
    for (QWidget* list : std::initializer_list<QWidget*>{DriveSel, DirSel, FileSel})
        list->setFont(FormFont(kDefaultPointSize, true));

    Label5 = MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("PKZip Path"),
                       TwipRect(240, 3540, 7380, 255), kCaptionBlue, kDefaultPointSize, centred);
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QString(), TwipRect(240, 3840, 7380, 360),
                       kCaptionBlue, 12, centred);
    Label2->setAccessibleDescription(QStringLiteral("Label2"));

    CmndSavePath = new QPushButton(QStringLiteral("&Save Configuration"), this);
    CmndSavePath->setObjectName(QStringLiteral("CmndSavePath"));
    CmndSavePath->setGeometry(TwipRect(480, 4440, 2700, 495));
    CmndDone = new QPushButton(QStringLiteral("&Cancel"), this);
    CmndDone->setObjectName(QStringLiteral("CmndDone"));
    CmndDone->setGeometry(TwipRect(4680, 4440, 2700, 495));
    for (QPushButton* b : {CmndSavePath, CmndDone}) {
        b->setFont(FormFont(kDefaultPointSize, true));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // take over the default role. With that off, Save Configuration remains the default
        // wherever the focus is.
        b->setAutoDefault(false);
    }
    CmndSavePath->setDefault(true);
    // Enter on a focused Cancel cancels; without this it fell through to the
    // default button and saved.
    EnterPressesButtons(this);

    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from start to end: save, cancel, drives, directories. The Files list is disabled and takes
    // no focus.
    setTabOrder(CmndSavePath, CmndDone);
    setTabOrder(CmndDone, DriveSel);
    setTabOrder(DriveSel, DirSel);
    CmndSavePath->setFocus();
}

void FrmConfigure::Form_Load() {
    CenterForm(this);
    if (mainWindow) {
        // The dialog is not made modal here; disabling the main window is what keeps the user out
        // of it, so each way of closing must lead to EnableMainWindow.
        mainWindow->setEnabled(false);
        // A parentless dialog is not disabled with the main window, yet it stays above it.
        if (mainWindow->windowHandle()) {
            // Asking for the id creates the native window now. Before the first show there would
            // be no window handle to attach to the main window.
            winId();
            if (windowHandle())
                windowHandle()->setTransientParent(mainWindow->windowHandle());
        }
    }
    // Must come before DirSel_Change, which overwrites gPkzipDir. If it was /old and the lists
    // open on /tools, dirBefore keeps /old while gPkzipDir and the caption become /tools; a cancel
    // then brings /old back.
    dirBefore = gPkzipDir;
    // The directory the lists open on counts as picked, so that Save Configuration
    // at once keeps the directory the Files list shows.
    DirSel_Change();
}

void FrmConfigure::EnableMainWindow() {
    // Once only: a dialog that closed may be deleted while its successor holds the window.
    if (released)
        return;
    released = true;
    if (mainWindow)
        mainWindow->setEnabled(true);
}

// Escape, the window's close button and close() on the visible dialog all arrive here through
// reject(), so restoring the directory in this one place serves them all.
void FrmConfigure::done(int result) {
    // A directory picked in the lists but never saved is not the tool directory:
    // however the dialog closes without a save, the one from before stays.
    if (!saved)
        gPkzipDir = dirBefore;
    // Done while the dialog is still on screen, so that the main window can take the focus when
    // the dialog goes.
    EnableMainWindow();
    QDialog::done(result);
}

// Only moves the directory list. The Files list, gPkzipDir and the caption follow in
// DirSel_Change, to which the list's pathChanged is connected.
void FrmConfigure::DriveSel_Change() {
    if (DirSel->setPath(DriveCurrentDirectory(DriveSel->drive())) == PathError::DeviceUnavailable)
        MsgBox(QStringLiteral(" Check Disk Drive."), MsgIcon::Exclamation);
}

// Writes the global at once, before anything is saved; CmndSavePath_Click reads the choice from
// there, and done() takes it back when no save followed. The caption comes last because it shows
// the new value.
void FrmConfigure::DirSel_Change() {
    FileSel->setPath(DirSel->path());
    gPkzipDir = DirSel->path();
    ShowPathCaption(Label2, gPkzipDir);
}

void FrmConfigure::DirSel_Click() {
    DirSel_Change();
}

// pkzip and pkunzip are required: without either, the method returns with the dialog open and
// saved still false, so a later cancel restores the old directory. A missing zip2exe only brings a
// warning and the save goes on.
void FrmConfigure::CmndSavePath_Click() {
    // The slash is added to a copy, so gPkzipDir keeps the form the list gave it. /opt/tools
    // becomes /opt/tools/, while the root directory, already ending in a slash, is left alone.
    QString toolDir = gPkzipDir;
    if (!toolDir.endsWith(QLatin1Char('/')))
        toolDir += QLatin1Char('/');
    if (FindFileName(toolDir + QStringLiteral("pkzip")).isEmpty()) {
        MsgBox(QStringLiteral("PKZIP.EXE not found."), MsgIcon::Stop, MsgButtons::Ok,
               QStringLiteral("CHECK PATH"));
        return;
    }
    if (FindFileName(toolDir + QStringLiteral("pkunzip")).isEmpty()) {
        MsgBox(QStringLiteral("PKUNZIP.EXE not found."), MsgIcon::Stop, MsgButtons::Ok,
               QStringLiteral("CHECK PATH"));
        return;
    }
    if (FindFileName(toolDir + QStringLiteral("zip2exe")).isEmpty())
        MsgBox(QStringLiteral("ZIP2EXE.EXE not found."), MsgIcon::Exclamation, MsgButtons::Ok,
               QStringLiteral("SELF EXTRACTING NOT AVAILABLE"));

    try {
        SaveSettings();
        MsgBox(QStringLiteral(" PKZIP Path saved."), MsgIcon::Information);
    } catch (const FileWriteError& failure) {
        // The directory passed its checks and serves this run; only keeping it failed.
        MsgBox(
            QStringLiteral("The settings file %1 could not be written: %2").arg(failure.file, failure.reason),
            MsgIcon::Exclamation);
    }
    // Must be set before close(), which leads to done(): with saved still false, that would put
    // the old directory back. It is set after a failed write too, so the choice holds for this
    // run.
    saved = true;
    // Leaves ModeNoPkzipDir, the mode in which Cancel asks about ending the program.
    gMode = ModeNone;
    EnableMainWindow();
    close();
}

// Without a tool directory, cancelling means leaving the program, so the user is asked first. Yes
// closes the main window, or just this dialog when there is none; any other answer keeps the
// dialog open. In other modes it closes at once and done() restores the earlier directory.
void FrmConfigure::CmndDone_Click() {
    if (gMode == ModeNoPkzipDir) {
        if (MsgBox(QStringLiteral("PKZIP path not saved, exit program?"), MsgIcon::Question,
                   MsgButtons::YesNo) == MsgAnswer::Yes) {
            if (mainWindow)
                mainWindow->close();
            else
                close();
            return;
        }
        gPkzipDir.clear();
        return;
    }
    EnableMainWindow();
    close();
}
