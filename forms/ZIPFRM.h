// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// MainFrm: the main window. The control inventory is built in ZIPFRM_Layout.cpp;
// start-up, modes, the OK dispatcher and shutdown in ZIPFRM.cpp; each panel's
// handlers in a unit of its own (ZIPFRM_Archive.cpp, ...). Every control's
// objectName is its control name ("LblCaption(5)" for array elements).

#include "forms/ContentsListBox.h"
#include "modules/ArchiveTools.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

class DBPush;
class SingleInstance;
class DriveListBox;
class DirListBox;
class FileListBox;
class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class FrmAbout;
class FrmConfigure;

class MainFrm : public QMainWindow, public RecentMenu {
    Q_OBJECT
public:
    // How much of the window the constructor builds. Whole: every control, for a
    // window that is used at once. TitleFirst: the title screen and the menus; the
    // hidden panels (the file area and the four job panels) follow as soon as the
    // window has painted for the first time, or before that when something needs
    // them (a mode button, an archive to open): the window shows sooner.
    enum class Build { Whole, TitleFirst };
    explicit MainFrm(QWidget* parent = nullptr, Build build = Build::Whole);
    ~MainFrm() override;

    // Opens an archive in the unarchive panel with its listing, comment and the
    // destination already chosen (the directory list's, or the Quick Unzip
    // directory when it can be reached); the user then presses OK. For an
    // archive named on the command line and the recent-archive items. The path
    // keeps its letter case.
    void OpenArchiveFromPath(const QString& path);

    // A later copy of the program handed over an archive: the window comes to the
    // front and opens it as the command line does; while a tool runs it says so
    // and opens it once the job is done.
    void ArchiveHandedOver(const QString& path);

    // Appends the listing of the archive at path to LstView and LstAlt and, when
    // its end record is reached, sets TxtShowCom and TxtComment to its comment.
    // Never clears anything first.
    bool ReadZipDirectory(const QString& path); // true when the archive's comment was reached

    // Start-up, step by step in a fixed order. Returns false when the program must end at
    // once (another copy is running; an archive to open went to it). commandLine: the
    // archive path, or empty.
    bool Form_Load(const QString& commandLine);

    // Registers the 3-D controls before the window is built, where Form_Load will
    // register them, so that every control is built and polished under the style it
    // keeps; Form_Load's own registration then changes nothing. Call it once, before
    // the first MainFrm.
    static void RegisterCtl3dBeforeBuild();

    // Builds the hidden panels if they are not built yet (Build::TitleFirst).
    void EnsurePanels();
    bool PanelsBuilt() const;

    // RecentMenu
    void setRecentCaption(int index, const QString& caption) override;
    void showRecentItem(int index) override;

    // ---- Controls on the window ----
    DBPush* DBArchive = nullptr;
    DBPush* DBUnarchive = nullptr;
    DBPush* DBSelf = nullptr;
    DBPush* DBComment = nullptr;
    DBPush* DBExit = nullptr;
    QLabel* LblCue = nullptr;
    QPushButton* CmndDecrypt = nullptr;
    QPushButton* CmndAdv = nullptr;
    QLabel* LblSpan = nullptr;
    QFrame* Frame1 = nullptr; // title panel
    QFrame* Frame2 = nullptr; // file area
    QFrame* Frame3 = nullptr; // archive panel
    QFrame* Frame4 = nullptr; // unarchive panel
    QFrame* Frame5 = nullptr; // self-extractor panel
    QFrame* Frame6 = nullptr; // comment panel

    // Control arrays; LblCaption(14) does not exist.
    std::array<QLabel*, 24> LblCaption{};
    std::array<QLabel*, 11> Im{};
    std::array<QAction*, 5> mnuAddOnItem{};

    // ---- File area ----
    DriveListBox* DriveSel = nullptr;
    DirListBox* DirSel = nullptr;
    FileListBox* FileSel = nullptr;
    FileListBox* FileSelArc = nullptr;
    QLineEdit* TxtWildCard = nullptr;
    ContentsListBox* LstView = nullptr;
    QListView* LstAlt = nullptr; // the listing's full names: a view of LstView's rows
    QPushButton* CmndOK = nullptr;
    QPushButton* CmndExpand = nullptr;

    // ---- Archive panel ----
    QRadioButton* ZipOpt = nullptr;
    QLabel* SelArcFiles = nullptr;
    QListWidget* List1 = nullptr;
    QLineEdit* ZipFileName = nullptr;
    QRadioButton* ArcDirSelOpt = nullptr;
    QLabel* DestDsp = nullptr;
    QLineEdit* TxtComment1 = nullptr;

    // ---- Unarchive panel ----
    QRadioButton* UnZipOpt = nullptr;
    QLabel* UnZipFile = nullptr;
    QRadioButton* UnArcDestDirOpt = nullptr;
    QLabel* UnArcDestDir = nullptr;
    QFrame* Line1 = nullptr;
    QPlainTextEdit* TxtShowCom = nullptr;

    // ---- Self-extractor panel ----
    QRadioButton* SelfZipOpt = nullptr;
    QLabel* LblSelf = nullptr;
    QRadioButton* SelfDestDirOpt = nullptr;
    QLabel* SelfDestDir = nullptr;

    // ---- Comment panel ----
    QLabel* LblCommentDir = nullptr;
    QLineEdit* TxtComment = nullptr;

    // ---- Menus ----
    QMenu* mnufile = nullptr;
    QAction* mnuspace = nullptr;
    QAction* mnuabout = nullptr;
    QAction* mnuspace1 = nullptr;
    QAction* mnuexit = nullptr;
    QMenu* mnusetup = nullptr;
    QAction* mnuquick = nullptr;
    QAction* configmnu = nullptr;
    QAction* mnuhelp = nullptr;

    // ---- Window state ----
    bool PartialExtract = false;
    bool ViewExpanded = false;
    QString HelpFile; // the help document the ReadMe menu opens

    // ---- Handlers of the main window (ZIPFRM.cpp) ----
    void Form_Activate();
    void ResetPanels();
    void SetListTabs();
    void DBArchive_Click();
    void DBUnarchive_Click();
    void DBSelf_Click();
    void DBComment_Click();
    void DBExit_Click();
    void CmndOK_Click();
    void configmnu_Click();
    void mnuexit_Click();

    // ---- File area, shared by all modes (ZIPFRM.cpp) ----
    void DriveSel_Change();
    void DirSel_Change();
    void DirSel_Click();

    // The contents view back to its narrow geometry (Expand's Restore half).
    void NarrowContentsView();

    // ---- Unarchive panel and contents view (ZIPFRM_Unarchive.cpp) ----
    void UnZipOpt_Click();
    void UnArcDestDirOpt_Click();
    void FileSel_ClickUnarchive(); // the mode-2 branch of FileSel_Click
    void LstView_Click();
    void CmndExpand_Click();
    void CmndDecrypt_Click();
    void TxtShowCom_Click();
    void UnarchiveBranch(); // the unarchive branch of CmndOK_Click

    // ---- Archive panel (ZIPFRM_Archive.cpp) ----
    void ZipOpt_Click();
    void ArcDirSelOpt_Click();
    void FileSelArc_Click();
    // Adds a file (or, for pkzip to recurse into, a directory) to the files to
    // archive, as a click on it in the file list does.
    void ChooseArchiveFile(const QString& fullPath);
    void TxtWildCard_Click();
    // The wild-card choice taken by the keyboard or assistive technology: as a
    // click into the box, while the box can be clicked.
    void TakeWildCards();
    void ZipFileName_Change();
    bool ZipFileName_KeyPress(int keyAscii); // false: the character is refused
    void TxtComment1_Change();
    void CmndAdv_Click();
    void ArchiveBranch(); // the archive branch of CmndOK_Click

    // ---- Self-extractor and comment panels (ZIPFRM_SelfComment.cpp) ----
    void SelfZipOpt_Click();
    void SelfDestDirOpt_Click();
    void FileSelSelfComment_Click(); // FileSel_Click in modes 3 and 5
    void TxtComment_Change();
    void SelfBranch();    // the self-extractor branch of CmndOK_Click
    void CommentBranch(); // the comment branch of CmndOK_Click
    // Puts an archive's stored comment into TxtComment, line breaks shown as marks.
    void ShowStoredComment(const QByteArray& stored);
    // Empties TxtComment for an archive whose comment the walk did not reach.
    void ShowUnreadComment();

    FrmConfigure* configureDialog() const; // the PKZIP directory dialog while it is open

    // ---- Menus and hint line (ZIPFRM_Menus.cpp) ----
    void mnuAddOnItem_Click(int Index);
    void mnuabout_Click();
    void mnuquick_Click();
    void mnuhelp_Click();
    // Gives every control inside `within` that the hint table names its hint.
    void WireHints(QWidget* within);
    QString RecentArchivePath(int index) const; // the path of a recent item's caption
    FrmAbout* aboutDialog() const;              // the About box while it is open

protected:
    bool event(QEvent* event) override;                         // the panels after the first paint
    void changeEvent(QEvent* event) override;                   // Form_Resize on state changes
    void resizeEvent(QResizeEvent* event) override;             // Form_Resize
    void closeEvent(QCloseEvent* event) override;               // Form_Unload
    bool eventFilter(QObject* watched, QEvent* event) override; // Form_Paint, key filters, hints
    // Files dropped from a file manager (ZIPFRM_Drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildTitle();         // ZIPFRM_Layout.cpp
    void BuildPanelControls(); // ZIPFRM_Layout.cpp
    void BuildMenus();         // ZIPFRM_Layout.cpp
    void ConnectTitle();
    void ConnectPanels();
    void OpaqueScrollBarsOff();
    // The opening steps of every job button: the mode, a reset, the caption, the
    // file area in place of the title panel. False while a tool runs.
    bool EnterMode(int mode, const QString& caption);
    // The self-extractor's and the comment editor's panels: one archive picked from the file list.
    void ShowArchiveList();
    void ConnectArchivePanel();                               // ZIPFRM_Archive.cpp
    void ConnectUnarchivePanel();                             // ZIPFRM_Unarchive.cpp
    void ConnectMenus();                                      // ZIPFRM_Menus.cpp
    bool ArchivePanelFilter(QObject* watched, QEvent* event); // true: the event is eaten
    void ConnectSelfCommentPanels();                          // ZIPFRM_SelfComment.cpp
    // What a drop would do now, with the dropped paths (ZIPFRM_Drop.cpp).
    struct DropPlan {
        enum Use { Refuse, Choose, Open } use = Refuse;
        QStringList paths;
    };
    DropPlan PlanDrop(const QMimeData* mime) const;
    bool AcceptDrag(QDropEvent* event); // false: refused
    void ConnectDrops();
    bool DropFilter(QObject* watched, QEvent* event); // true: the event is taken
    QByteArray storedComment;   // the comment TxtComment was given, as the archive stored it
    bool commentUnread = false; // the picked archive's comment could not be read, and the box is untouched
    class CommentTypingLimit* commentLimit = nullptr;
    void Form_Resize();
    void Form_Paint();
    void Form_Unload();

    // The PKZIP directory dialog, modeless on the first run or modal from the menu.
    void ShowConfigure(bool modal);

    QString launchDir; // the working directory when the window was made: the file area starts there
    bool panelsBuilt = false;
    bool panelsQueued = false;
    QString systemDir; // taken once at start-up, used again at shutdown
    QPointer<FrmConfigure> configDialog;
    QPointer<FrmAbout> aboutBox;
    // The user chose to stop the running tool and exit: asked once.
    bool exitWhenToolEnds = false;
    std::unique_ptr<SingleInstance> instance;
    QString handedArchive; // handed over while a tool ran: opened when its job is done
    void OpenHandedArchive();
    void BringToFront();
    class HintLine* hints = nullptr;
};
