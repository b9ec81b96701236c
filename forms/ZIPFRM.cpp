// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the OK dispatcher, the file area shared by every
// mode, and shutdown (the mode switch: ZIPFRM_Modes.cpp).

#include "forms/ZIPFRM.h"

#include "forms/CONFIG.h"
#include "forms/ContentsListBox.h"
#include "forms/PathLabel.h"
#include "modules/Paths.h"
#include "modules/WinUtil.h"
#include "platform/DirectoryCheck.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFiles.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "platform/ToolRunner.h"
#include "platform/Volumes.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/EnterPressesButton.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/Twips.h"
#include "platform/gui/WaitCursor.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

namespace {

const QString kCtl3dFile = QStringLiteral("/CTL3D.DLL");

} // namespace

MainFrm::MainFrm(QWidget* parent, Build build) : QMainWindow(parent), launchDir(QDir::currentPath()) {
    BuildTitle();
    BuildMenus();
    ConnectTitle();
    WireHints(this);
    // The hint line's bevel is drawn on the surface LblCue sits on.
    LblCue->parentWidget()->installEventFilter(this);
    SetRecentMenu(this);
    // An archive may be dropped on the title screen already.
    setAcceptDrops(true);
    if (build == Build::Whole)
        EnsurePanels();
}

void MainFrm::EnsurePanels() {
    if (panelsBuilt)
        return;
    panelsBuilt = true;
    BuildPanelControls();
    OpaqueScrollBarsOff();
    ConnectPanels();
    for (QFrame* panel : {Frame2, Frame3, Frame4, Frame5, Frame6})
        WireHints(panel);
    EnterPressesButtons(this);
    SetListTabs();
    ConnectDrops();
}

bool MainFrm::PanelsBuilt() const {
    return panelsBuilt;
}

bool MainFrm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    // Queued, the panels are built once this paint has reached the screen.
    if (event->type() == QEvent::Paint && !panelsBuilt && !panelsQueued) {
        panelsQueued = true;
        QMetaObject::invokeMethod(this, &MainFrm::EnsurePanels, Qt::QueuedConnection);
    }
    return result;
}

void MainFrm::OpaqueScrollBarsOff() {
    // A scroll bar polished by the platform's style paints with transparency and keeps
    // that when Form_Load switches to the 3-D style, so the last row of a groove too short
    // for both arrows shows the panel behind. Built under the 3-D style already
    // (RegisterCtl3dBeforeBuild), a bar would paint opaque and leave that row unpainted.
    for (QScrollBar* bar : findChildren<QScrollBar*>())
        bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void MainFrm::RegisterCtl3dBeforeBuild() {
    if (FileExists(GetSystemDir() + kCtl3dFile))
        RegisterCtl3d();
}

MainFrm::~MainFrm() {
    SetRecentMenu(nullptr);
    delete configDialog.data();
}

void MainFrm::ConnectTitle() {
    connect(DBArchive, &DBPush::clicked, this, &MainFrm::DBArchive_Click);
    connect(DBUnarchive, &DBPush::clicked, this, &MainFrm::DBUnarchive_Click);
    connect(DBSelf, &DBPush::clicked, this, &MainFrm::DBSelf_Click);
    connect(DBComment, &DBPush::clicked, this, &MainFrm::DBComment_Click);
    connect(DBExit, &DBPush::clicked, this, &MainFrm::DBExit_Click);
    connect(configmnu, &QAction::triggered, this, &MainFrm::configmnu_Click);
    connect(mnuexit, &QAction::triggered, this, &MainFrm::mnuexit_Click);
    ConnectMenus();
}

void MainFrm::ConnectPanels() {
    connect(CmndOK, &QPushButton::clicked, this, [this] {
        try {
            CmndOK_Click();
            OpenHandedArchive();
        } catch (const RunAbandoned&) {
            // The program is ending: its tool was stopped, and the job ends here
            // without its completion steps. Now that no tool runs, the window closes.
            ShowDefaultPointer();
            close();
        }
    });
    connect(DriveSel, &DriveListBox::driveChanged, this, &MainFrm::DriveSel_Change);
    connect(DirSel, &DirListBox::pathChanged, this, &MainFrm::DirSel_Change);
    connect(DirSel, &DirListBox::dirClicked, this, &MainFrm::DirSel_Click);
    ConnectArchivePanel();
    ConnectUnarchivePanel();
    ConnectSelfCommentPanels();
}

// ---------------------------------------------------------------- start-up

bool MainFrm::Form_Load(const QString& commandLine) {
    const QString startDir = QDir::currentPath();
    instance.reset(); // a second start in the same window lets go of its own lock first
    instance = std::make_unique<SingleInstance>(ProgramDir());
    if (!instance->isFirst()) {
        // An archive to open goes to the running copy, which opens it; this copy
        // ends without a word. Only when that copy does not take it is it told.
        if (!commandLine.isEmpty() && instance->handOver(QDir(startDir).absoluteFilePath(commandLine)))
            return false;
        MsgBox(QStringLiteral("Mordane already running."), MsgIcon::Exclamation);
        return false;
    }
    connect(instance.get(), &SingleInstance::archiveHandedOver, this, &MainFrm::ArchiveHandedOver);

    HelpFile = QStringLiteral("mordane.hlp");
    move(0, 0);

    systemDir = GetSystemDir();
    if (FileExists(systemDir + kCtl3dFile))
        RegisterCtl3d();

    QDir::setCurrent(WorkDir());
    if (panelsBuilt)
        SetListTabs();
    ReadSettings();
    gRecurse = true;

    // A relative path names a file of the directory the program was started in.
    if (!commandLine.isEmpty())
        OpenArchiveFromPath(QDir(startDir).absoluteFilePath(commandLine));

    for (int i = 0; i < 5; ++i) {
        if (!gRecentZips[i].isEmpty()) {
            setRecentCaption(i, gRecentZips[i]);
            showRecentItem(i);
        }
    }
    return true;
}

void MainFrm::ArchiveHandedOver(const QString& path) {
    BringToFront();
    if (ToolBusy()) {
        handedArchive = path;
        MsgBox(QStringLiteral("%1 will be opened when the running job is done.").arg(path),
               MsgIcon::Information);
        return;
    }
    OpenArchiveFromPath(path);
    qCInfo(lcInstance) << "opened:" << gUnzipSpec;
}

void MainFrm::OpenHandedArchive() {
    if (handedArchive.isEmpty() || ToolBusy())
        return;
    const QString path = std::exchange(handedArchive, QString());
    BringToFront();
    OpenArchiveFromPath(path);
    qCInfo(lcInstance) << "opened after the job:" << gUnzipSpec;
}

void MainFrm::BringToFront() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainFrm::SetListTabs() {
    // Dialog-template units: a quarter of the font's average character width.
    const int quarter = QFontMetrics(LstView->font()).averageCharWidth();
    LstView->setTabStops({54 * quarter / 4, 88 * quarter / 4});
}

void MainFrm::setRecentCaption(int index, const QString& caption) {
    // A path may hold "&", which a menu caption would take for an accelerator mark.
    mnuAddOnItem.at(index)->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void MainFrm::showRecentItem(int index) {
    mnuAddOnItem.at(index)->setVisible(true);
}

void MainFrm::Form_Activate() {
    if (gMode == ModeNoPkzipDir)
        ShowConfigure(false);
}

void MainFrm::ShowConfigure(bool modal) {
    // A dialog that is closing but not yet deleted no longer counts as open.
    if (configDialog && configDialog->isVisible()) {
        configDialog->raise();
        configDialog->activateWindow();
        return;
    }
    configDialog = new FrmConfigure(this);
    configDialog->setAttribute(Qt::WA_DeleteOnClose);
    if (modal)
        configDialog->exec();
    else
        configDialog->show();
}

FrmConfigure* MainFrm::configureDialog() const {
    return configDialog.data();
}

void MainFrm::DBExit_Click() {
    close();
}

void MainFrm::mnuexit_Click() {
    close();
}

void MainFrm::configmnu_Click() {
    if (ToolBusy())
        return;
    ShowConfigure(true);
}

// ---------------------------------------------------------------- OK

void MainFrm::CmndOK_Click() {
    if (ToolBusy())
        return;
    if (gPkzipDir.isEmpty()) {
        MsgBox(QStringLiteral(" Check PKZIP path, can't find PKZIP."), MsgIcon::Exclamation);
        return;
    }
    switch (gMode) {
    case ModeArchive:
        ArchiveBranch();
        break;
    case ModeUnarchive:
        UnarchiveBranch();
        break;
    case ModeSelf:
        SelfBranch();
        break;
    case ModeComment:
        CommentBranch();
        break;
    default:
        break;
    }
    // A branch that stopped at a check left the default pointer as it was, so
    // restoring it here is the same for every way through.
    ShowDefaultPointer();
}

// ---------------------------------------------------------------- file area

void MainFrm::DriveSel_Change() {
    const PathError error = DirSel->setPath(DriveCurrentDirectory(DriveSel->drive()));
    if (error != PathError::None) {
        if (error == PathError::DeviceUnavailable)
            MsgBox(QStringLiteral(" Check Disk Drive."), MsgIcon::Exclamation);
        return;
    }
    if (!UnArcDestDirOpt->isChecked())
        LstView->clear();
    if (ViewExpanded)
        NarrowContentsView();
}

void MainFrm::DirSel_Change() {
    const QString path = DirSel->path();
    FileSel->setPath(path);
    FileSelArc->setPath(path);
    if (!UnArcDestDirOpt->isChecked())
        LstView->clear();
    // Each panel's destination option makes every new directory its destination.
    struct Destination {
        int mode;
        QRadioButton* option;
        QLabel* caption;
        int mark;
    };
    const Destination destinations[] = {
        {ModeArchive, ArcDirSelOpt, DestDsp, 2},
        {ModeUnarchive, UnArcDestDirOpt, UnArcDestDir, 4},
        {ModeSelf, SelfDestDirOpt, SelfDestDir, 6},
    };
    if (gMode == ModeComment)
        gDestDir = path;
    for (const Destination& d : destinations) {
        if (gMode == d.mode && d.option->isChecked()) {
            gDestDir = path;
            ShowPathCaption(d.caption, gDestDir);
            Im[d.mark]->show();
        }
    }
}

void MainFrm::DirSel_Click() {
    if (ViewExpanded)
        NarrowContentsView();
}

// ---------------------------------------------------------------- window events

void MainFrm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void MainFrm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainFrm::Form_Resize() {
    // The options dialog, then the Quick Unzip dialog, whichever is showing.
    for (const QString& name : {QStringLiteral("FrmOptions"), QStringLiteral("FrmQuick")}) {
        QDialog* dialog = findChild<QDialog*>(name);
        if (dialog && dialog->isVisible())
            dialog->close();
    }
}

bool MainFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && LblCue && watched == LblCue->parentWidget())
        Form_Paint();
    if (ArchivePanelFilter(watched, event) || DropFilter(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainFrm::Form_Paint() {
    QPainter painter(LblCue->parentWidget());
    Draw3DBorder(painter, LblCue, QStringLiteral("sunken"), 2);
}

void MainFrm::closeEvent(QCloseEvent* event) {
    if (ToolBusy()) {
        // The program ends only after its tool: the OK handler waiting for the
        // tool closes the window again once it has ended (RunAbandoned).
        event->ignore();
        if (!exitWhenToolEnds && MsgBox(QStringLiteral("A tool is still running. Stop it and exit?"),
                                        MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes) {
            exitWhenToolEnds = true;
            AbandonTool();
        }
        return;
    }
    Form_Unload();
    event->accept();
}

void MainFrm::Form_Unload() {
    if (FileExists(systemDir + kCtl3dFile))
        UnregisterCtl3d();
    // Ending the program closes every other window it has open.
    if (configDialog)
        configDialog->close();
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w != this && w->isVisible() && !qobject_cast<MainFrm*>(w))
            w->close();
    }
}
