// SPDX-License-Identifier: GPL-3.0-or-later
// The control inventory of the main window: every control at its position
// (twips, converted once by TwipRect), with its caption, colours, font,
// starting visibility and control name. The title screen, the hidden panels
// and the menus are three steps, so that the panels can wait for the first paint.

#include "forms/ZIPFRM.h"

#include "forms/ContentsListBox.h"
#include "platform/MessageBox.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/FormLook.h"
#include "platform/gui/TabStopDelegate.h"
#include "platform/gui/Twips.h"
#include "resources/Pictures.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Ground of the client area and of each panel, so a panel stands out only by its sunken frame.
const QColor kTeal(0, 128, 128);
// The look the windows share (platform/gui/FormLook.h), under this file's short names.
const QColor& kBlue = kCaptionBlue;
const QColor kRed(255, 0, 0);
const QColor kLightGrey(224, 224, 224);

constexpr qreal kDefaultPoints = kDefaultPointSize;

// Changes one role in a copy of the widget's palette and gives the copy back, so its other colours
// stay as they were. This setColor covers the active, inactive and disabled groups alike, so a
// disabled control keeps the colour too and does not turn grey in that role.
void Paint(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
}

// Every control of the window inherits the default font from the client area;
// a control sets its own font only where it differs. A font set on a control
// makes the control measure its text again at once, hidden or not.
void UseFont(QWidget* w, const QFont& font) {
    // A control whose inherited font already equals the wanted one is left without a font of its
    // own, so it goes on following the client area's font if that changes.
    if (w->font() != font)
        w->setFont(font);
}

// The Window colour alone would not show on a plain child widget, which lets its parent show
// through; the automatic fill makes Qt paint it before the widget draws itself.
void Ground(QWidget* w, const QColor& colour) {
    Paint(w, QPalette::Window, colour);
    w->setAutoFillBackground(true);
}

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// expression and the result can go straight into a member. The rectangle is in pixels, relative to
// the widget's parent; callers convert from twips first.
template <class W> W* Place(W* w, const QString& name, const QRect& rect) {
    w->setObjectName(name);
    w->setGeometry(rect);
    return w;
}

// Makes a sunken teal frame. Hiding it explicitly keeps it hidden when the window is shown, and
// controls placed in it appear only when the frame itself is shown.
QFrame* Panel(QWidget* parent, const QString& name, const QRect& rect, bool shown) {
    auto* frame = Place(new QFrame(parent), name, rect);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Ground(frame, kTeal);
    frame->setVisible(shown);
    return frame;
}

// Callers fill this by position: text colour, then point size, then alignment. Keep that order, or
// the brace lists in this file no longer match; an empty list gives black, default size, top left.
struct LabelLook {
    QColor text = Qt::black;
    qreal points = kDefaultPoints;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
};

// The base of the captions, the path labels and the hint line. The font asked for here is the bold
// one; a label that needs another weight sets its font afterwards, as PathLabel does.
QLabel* Label(QWidget* parent, const QString& name, const QString& caption, const QRect& rect,
              const LabelLook& look = {}) {
    auto* label = Place(new QLabel(caption, parent), name, rect);
    UseFont(label, FormFont(look.points, true));
    label->setAlignment(look.align);
    Paint(label, QPalette::WindowText, look.text);
    return label;
}

const LabelLook kStepNumber{kBlue, 13.5, Qt::AlignHCenter | Qt::AlignTop};
const LabelLook kCentred{Qt::black, kDefaultPoints, Qt::AlignHCenter | Qt::AlignTop};
const LabelLook kMedium{Qt::black, 9.75, Qt::AlignLeft | Qt::AlignTop};

// A label that shows a chosen path; its text is its name, its control name its description.
QLabel* PathLabel(QWidget* parent, const QString& name, const QRect& rect) {
    // Starts empty, to be filled when a path is chosen. Some of these labels run past their panel:
    // UnArcDestDir starts at 4995 and is 4500 wide, so it ends at 9495 in a panel of 9350 and its
    // last 145 twips are cut off.
    QLabel* label = Label(parent, name, QString(), rect, {kBlue, 12, Qt::AlignLeft | Qt::AlignTop});
    // Regular weight, narrow letters: a full path caption (27 characters and
    // "  selected") then fits the part of the label inside its panel.
    QFont font = FormFont(12, false);
    // Set before UseFont compares fonts, so the difference in stretch counts and the narrow font
    // is applied over the bold one from Label.
    font.setStretch(QFont::Condensed);
    UseFont(label, font);
    label->setAccessibleDescription(name);
    return label;
}

// Radio buttons with the same parent exclude each other, so the two options of a panel form a pair
// without a button group. Moving one to another parent would break its pair.
QRadioButton* Option(QWidget* parent, const QString& name, const QString& caption, const QRect& rect) {
    auto* option = Place(new QRadioButton(caption, parent), name, rect);
    UseFont(option, FormFont(kDefaultPoints, true));
    return option;
}

QPushButton* Command(QWidget* parent, const QString& name, const QString& caption, const QRect& rect,
                     bool shown) {
    auto* button = Place(new QPushButton(caption, parent), name, rect);
    UseFont(button, FormFont(kDefaultPoints, true));
    // Sets only the button's own state: a button asked to be shown inside a hidden panel appears
    // together with that panel.
    button->setVisible(shown);
    return button;
}

QLineEdit* TextBox(QWidget* parent, const QString& name, const QString& text, const QRect& rect,
                   int maxLength, const QString& accessibleName) {
    auto* box = Place(new QLineEdit(text, parent), name, rect);
    UseFont(box, FormFont(kDefaultPoints, true));
    // Zero means no limit of our own, which leaves the default of QLineEdit in force. A positive
    // limit also cuts text that is already in the box.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setAccessibleName(accessibleName);
    return box;
}

QListWidget* ListBox(QWidget* parent, const QString& name, const QRect& rect, bool multiSelect,
                     const QString& accessibleName) {
    auto* list = Place(new QListWidget(parent), name, rect);
    UseFont(list, FormFont(kDefaultPoints, true));
    // MultiSelection: each click toggles its entry.
    list->setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection
                                       : QAbstractItemView::SingleSelection);
    list->setAccessibleName(accessibleName);
    return list;
}

void Caption(std::array<QLabel*, 24>& captions, int index, QWidget* parent, const QString& text,
             const QRect& rect, const LabelLook& look = {}) {
    // The index is both the array slot and the number in the control name. It must lie in 0 to 23,
    // since the array does not check it. The numbers follow neither the steps nor the panels, and
    // slot 14 gets no label from the build steps here, so code that walks the array must allow for
    // that.
    captions[index] = Label(parent, QStringLiteral("LblCaption(%1)").arg(index), text, rect, look);
}

// A step's tick, shown once the step is done.
void Mark(std::array<QLabel*, 11>& marks, int index, const QPixmap& picture, QWidget* parent,
          const QRect& rect) {
    auto* image = Place(new QLabel(parent), QStringLiteral("Im(%1)").arg(index), rect);
    image->setPixmap(picture);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAccessibleName(QStringLiteral("step %1 done").arg(index));
    // An explicit hide outlasts showing the panel: when the panel appears, the tick stays hidden
    // until it is shown itself.
    image->hide();
    marks[index] = image;
}

} // namespace

// Builds what the first paint needs: the client area, the mode buttons, the hint line, the six
// frames and the contents of the title panel. It must run before BuildPanelControls, which uses
// frames 2 to 6 as parents. Those frames are still empty and hidden when it returns.
void MainFrm::BuildTitle() {
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(kProgramTitle);
    setWindowIcon(ProgramIcon());
    setAccessibleDescription(QStringLiteral(
        "Makes, extracts, converts and comments ZIP archives: choose a job with the buttons at the top, "
        "follow its numbered steps, then press OK."));
    resize(Twips(9600), Twips(6630));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("MainFrmClient"));
    Ground(client, kTeal);
    client->setFont(FormFont(kDefaultPoints, true));  // before any control, which then inherits it
    client->setMinimumSize(Twips(9600), Twips(6330)); // the window's size less the caption bar
    // The window takes ownership of the client area here, and with it of the controls below, so
    // none of them is deleted by hand. The main window places it under the menu bar.
    setCentralWidget(client);

    // ---- The mode buttons, the hint line and the controls beside it ----
    DBArchive = new DBPush(QStringLiteral("DBArchive"), QStringLiteral("&Zip"), ArchivePicture(), client);
    DBUnarchive =
        new DBPush(QStringLiteral("DBUnarchive"), QStringLiteral("&UnZip"), UnarchivePicture(), client);
    DBSelf = new DBPush(QStringLiteral("DBSelf"), QStringLiteral("&SelfZip"), SelfPicture(), client);
    DBComment = new DBPush(QStringLiteral("DBComment"), QStringLiteral("&Comment"), CommentPicture(), client);
    DBExit = new DBPush(QStringLiteral("DBExit"), QStringLiteral("E&xit"), ExitPicture(), client);
    const std::array<DBPush*, 5> modeButtons{DBArchive, DBUnarchive, DBSelf, DBComment, DBExit};
    // The buttons stand side by side, each 1000 twips wide: the last, at i = 4, spans 4000 to
    // 5000, which leaves a gap before the hint line at 5400.
    for (int i = 0; i < 5; ++i) {
        modeButtons[i]->setGeometry(TwipRect(1000 * i, 0, 1000, 900));
        UseFont(modeButtons[i], FormFont(kDefaultPoints, true));
    }

    LblCue = Label(client, QStringLiteral("LblCue"), QString(), TwipRect(5400, 240, 3495, 495),
                   {Qt::black, kDefaultPoints, Qt::AlignCenter});
    // The label needs its own ground, as it would otherwise show the teal of the client area.
    Ground(LblCue, kLightGrey);
    LblCue->setWordWrap(true);
    LblCue->setAccessibleDescription(QStringLiteral("LblCue"));
    CmndDecrypt = Command(client, QStringLiteral("CmndDecrypt"), QStringLiteral("Decrypt"),
                          TwipRect(5160, 840, 1335, 255), false);
    CmndAdv = Command(client, QStringLiteral("CmndAdv"), QStringLiteral("Advanced"),
                      TwipRect(6600, 840, 1335, 255), false);
    LblSpan = Label(client, QStringLiteral("LblSpan"), QStringLiteral("Span Enabled"),
                    TwipRect(8160, 840, 1215, 255), {kRed, kDefaultPoints, Qt::AlignLeft | Qt::AlignTop});
    LblSpan->hide();

    // The title panel is the only one visible at the start. Frames 3 to 6 overlap one another and
    // the title panel, so they are meant to be shown one at a time. Frame 2 lies below them: frame
    // 3 ends at 1080 + 2500 = 3580 and frame 2 starts at 3600. Where shown frames overlap, the one
    // created later is drawn on top.
    Frame1 = Panel(client, QStringLiteral("Frame1"), TwipRect(2240, 1900, 5000, 3000), true);
    Frame2 = Panel(client, QStringLiteral("Frame2"), TwipRect(120, 3600, 9350, 2600), false);
    Frame3 = Panel(client, QStringLiteral("Frame3"), TwipRect(120, 1080, 9350, 2500), false);
    Frame4 = Panel(client, QStringLiteral("Frame4"), TwipRect(120, 1080, 9350, 2500), false);
    Frame5 = Panel(client, QStringLiteral("Frame5"), TwipRect(120, 1560, 9350, 1600), false);
    Frame6 = Panel(client, QStringLiteral("Frame6"), TwipRect(120, 2000, 9350, 1600), false);

    // ---- Title panel ----
    Caption(LblCaption, 5, Frame1, kProgramTitle, TwipRect(1080, 600, 3000, 375),
            {kBlue, 13.5, Qt::AlignHCenter | Qt::AlignTop});
    Caption(LblCaption, 13, Frame1, QStringLiteral("vers 2.5"), TwipRect(1920, 1200, 1095, 300),
            {Qt::white, kDefaultPoints, Qt::AlignHCenter | Qt::AlignTop});
    // The last slot of the array holds the title picture and not a tick, so code that hides or
    // shows ticks must stop at index 9. The square of 480 twips is a third of an inch, which is 32
    // pixels at 96 dots per inch.
    Im[10] = Place(new QLabel(Frame1), QStringLiteral("Im(10)"), TwipRect(480, 1000, 480, 480));
    Im[10]->setPixmap(ProgramPicture(32));
    Im[10]->setAccessibleName(kProgramTitle);
}

// Fills frames 2 to 6 and must run once, after BuildTitle and while these frames are hidden: Qt
// does not show a child added to a visible parent until it is told to. ConnectDrops finds text
// boxes by searching the children, so it reaches only those that exist when it runs. The order of
// creation is also the default tab order.
void MainFrm::BuildPanelControls() {
    const auto caption = [this](int index, QWidget* parent, const QString& text, const QRect& rect,
                                const LabelLook& look = {}) {
        Caption(LblCaption, index, parent, text, rect, look);
    };
    // Made once and shared by the ten ticks below; the lambda holds it by reference, which is fine
    // as long as the lambda is not kept after this function returns.
    const QPixmap stepMark = StepMarkPicture();
    const auto mark = [this, &stepMark](int index, QWidget* parent, const QRect& rect) {
        Mark(Im, index, stepMark, parent, rect);
    };

    // ---- File area ----
    caption(1, Frame2, QStringLiteral("Drive Select"), TwipRect(480, 240, 1575, 255), kCentred);
    DriveSel =
        Place(new DriveListBox(Frame2, launchDir), QStringLiteral("DriveSel"), TwipRect(240, 600, 2000, 315));
    DriveSel->setAccessibleName(QStringLiteral("Drive Select"));
    // A drop-down list is named by its current text; its label names it through this relation.
    LblCaption[1]->setBuddy(DriveSel);
    caption(2, Frame2, QStringLiteral("Directory Select"), TwipRect(2400, 240, 1815, 255), kCentred);
    DirSel =
        Place(new DirListBox(Frame2, launchDir), QStringLiteral("DirSel"), TwipRect(2400, 480, 1800, 1830));
    DirSel->setAccessibleName(QStringLiteral("Directory Select"));
    caption(3, Frame2, QStringLiteral("File Select"), TwipRect(5040, 240, 1395, 255), kCentred);
    // FileSel and FileSelArc take the same rectangle, so only one of them can be used at a time;
    // FileSel is the one left visible here.
    FileSel = Place(new FileListBox(false, Frame2, launchDir), QStringLiteral("FileSel"),
                    TwipRect(4800, 480, 1800, 1785));
    FileSel->setAccessibleName(QStringLiteral("File Select"));
    FileSelArc = Place(new FileListBox(true, Frame2, launchDir), QStringLiteral("FileSelArc"),
                       TwipRect(4800, 480, 1800, 1785));
    FileSelArc->setAccessibleName(QStringLiteral("File Select"));
    // PlanDrop looks at this list too: in archive mode it refuses dropped files unless the list is
    // visible and enabled.
    FileSelArc->hide();
    // These four are made without the helpers that set a font. The list type is spelled out
    // because the pointers have different types and the compiler could not deduce a common one.
    for (QWidget* list : std::initializer_list<QWidget*>{DriveSel, DirSel, FileSel, FileSelArc})
        UseFont(list, FormFont(kDefaultPoints, true));
    // Wider than its text needs, to centre it over the box below: its middle is at 5880 + 4195 /
    // 2, about 7977, and that of TxtWildCard at 7560 + 735 / 2, about 7927. The part beyond the
    // panel's 9350 is cut off.
    caption(4, Frame2, QStringLiteral("Wild Cards"), TwipRect(5880, 240, 4195, 270), kCentred);
    TxtWildCard = TextBox(Frame2, QStringLiteral("TxtWildCard"), QStringLiteral("*.*"),
                          TwipRect(7560, 600, 735, 375), 0, QStringLiteral("Wild Cards"));
    // Covers the place of TxtWildCard and is created after it, so the box can be seen only while
    // this list is hidden.
    LstView = Place(new ContentsListBox(Frame2), QStringLiteral("LstView"), TwipRect(7200, 480, 1815, 1790));
    UseFont(LstView, FormFont(kDefaultPoints, true));
    LstView->setAccessibleName(QStringLiteral("File Contents"));
    // A view does not take ownership of its delegate; passing the list as parent is what gets the
    // delegate deleted with it.
    LstView->setItemDelegate(new TabStopDelegate(LstView));
    LstAlt = Place(new QListView(Frame2), QStringLiteral("LstAlt"), TwipRect(360, 2040, 1575, 225));
    UseFont(LstAlt, FormFont(kDefaultPoints, true));
    LstAlt->setSelectionMode(QAbstractItemView::MultiSelection);
    // LstAlt holds no entries of its own but shows the model that LstView supplies, so LstView
    // must be created first. The selection belongs to each view: selecting a row here does not
    // select it in LstView.
    LstAlt->setModel(LstView->fullNames());
    LstAlt->hide();
    CmndOK =
        Command(Frame2, QStringLiteral("CmndOK"), QStringLiteral("&OK"), TwipRect(840, 1320, 735, 615), true);
    CmndExpand = Command(Frame2, QStringLiteral("CmndExpand"), QStringLiteral("Expand"),
                         TwipRect(7680, 2280, 860, 275), false);

    // ---- Archive panel ----
    caption(6, Frame3, QStringLiteral("1."), TwipRect(240, 200, 375, 345), kStepNumber);
    mark(0, Frame3, TwipRect(600, 200, 420, 330));
    ZipOpt = Option(Frame3, QStringLiteral("ZipOpt"), QStringLiteral("SELECT FILES FOR ARCHIVE"),
                    TwipRect(1320, 290, 3000, 255));
    SelArcFiles = PathLabel(Frame3, QStringLiteral("SelArcFiles"), TwipRect(4920, 320, 4500, 300));
    caption(16, Frame3, QStringLiteral("Selected Files"), TwipRect(7560, 120, 1455, 200), kCentred);
    // The caption and List1 are siblings, so hiding one does not hide the other; both start hidden
    // and have to be shown and hidden together.
    LblCaption[16]->hide();
    List1 = ListBox(Frame3, QStringLiteral("List1"), TwipRect(7560, 320, 1500, 1005), false,
                    QStringLiteral("Selected Files"));
    List1->hide();
    caption(7, Frame3, QStringLiteral("2."), TwipRect(240, 800, 375, 375), kStepNumber);
    mark(1, Frame3, TwipRect(600, 800, 420, 330));
    caption(23, Frame3, QStringLiteral("ENTER ZIP FILE NAME"), TwipRect(1320, 910, 2500, 255));
    // At most eight characters, as in the base name of a DOS 8.3 file name. The extension is a
    // fixed caption to the right of the box and is not typed.
    ZipFileName = TextBox(Frame3, QStringLiteral("ZipFileName"), QString(), TwipRect(4900, 900, 1000, 300), 8,
                          QStringLiteral("ENTER ZIP FILE NAME"));
    caption(9, Frame3, QStringLiteral(".zip"), TwipRect(6000, 920, 855, 255), kMedium);
    caption(8, Frame3, QStringLiteral("3."), TwipRect(240, 1400, 375, 375), kStepNumber);
    mark(2, Frame3, TwipRect(600, 1400, 420, 330));
    ArcDirSelOpt = Option(Frame3, QStringLiteral("ArcDirSelOpt"),
                          QStringLiteral("SELECT DESTINATION DIRECTORY"), TwipRect(1320, 1500, 3500, 195));
    DestDsp = PathLabel(Frame3, QStringLiteral("DestDsp"), TwipRect(5040, 1400, 4500, 300));
    caption(21, Frame3, QStringLiteral("4."), TwipRect(240, 2000, 375, 375), kStepNumber);
    // The tick of step 4 has index 9, because 3 to 8 belong to the other panels. Code that marks
    // steps must use these indexes and not count from the step number.
    mark(9, Frame3, TwipRect(600, 2000, 420, 330));
    caption(22, Frame3, QStringLiteral("ENTER COMMENT (OPTIONAL)"), TwipRect(1320, 2100, 2775, 255));
    TxtComment1 = TextBox(Frame3, QStringLiteral("TxtComment1"), QString(), TwipRect(4800, 2040, 4215, 300),
                          120, QStringLiteral("ENTER COMMENT (OPTIONAL)"));

    // ---- Unarchive panel ----
    caption(10, Frame4, QStringLiteral("1."), TwipRect(240, 360, 495, 375), kStepNumber);
    mark(3, Frame4, TwipRect(720, 360, 420, 330));
    UnZipOpt = Option(Frame4, QStringLiteral("UnZipOpt"), QStringLiteral("SELECT ZIP FILE TO UNARCHIVE"),
                      TwipRect(1320, 360, 3300, 255));
    UnZipFile = PathLabel(Frame4, QStringLiteral("UnZipFile"), TwipRect(4995, 360, 4500, 300));
    caption(11, Frame4, QStringLiteral("2."), TwipRect(240, 840, 495, 375), kStepNumber);
    mark(4, Frame4, TwipRect(720, 840, 420, 330));
    UnArcDestDirOpt = Option(Frame4, QStringLiteral("UnArcDestDirOpt"),
                             QStringLiteral("SELECT DESTINATION DIRECTORY"), TwipRect(1320, 840, 3615, 375));
    UnArcDestDir = PathLabel(Frame4, QStringLiteral("UnArcDestDir"), TwipRect(4995, 840, 4500, 300));
    // The width is the distance between the end points, 8520 - 1080 = 7440 twips. The height is 2
    // pixels, not twips, so TwipRect cannot be used for this rectangle.
    Line1 = Place(new QFrame(Frame4), QStringLiteral("Line1"),
                  QRect(Twips(1080), Twips(1440), Twips(8520 - 1080), 2));
    Line1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    // A plain frame line is drawn in the WindowText colour, so this sets the colour of the line
    // itself.
    Paint(Line1, QPalette::WindowText, Qt::black);
    caption(20, Frame4, QStringLiteral("Selected Zip File Comments"), TwipRect(2400, 1500, 4695, 255),
            kCentred);
    TxtShowCom =
        Place(new QPlainTextEdit(Frame4), QStringLiteral("TxtShowCom"), TwipRect(1320, 1800, 6855, 400));
    UseFont(TxtShowCom, FormFont(kDefaultPoints, true));
    TxtShowCom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text box fills its text area with the Base colour and not with Window, so Ground would not
    // colour it.
    Paint(TxtShowCom, QPalette::Base, kLightGrey);
    TxtShowCom->setAccessibleName(QStringLiteral("Selected Zip File Comments"));

    // ---- Self-extractor panel ----
    caption(12, Frame5, QStringLiteral("1."), TwipRect(240, 360, 375, 375), kStepNumber);
    mark(5, Frame5, TwipRect(720, 360, 420, 330));
    SelfZipOpt = Option(Frame5, QStringLiteral("SelfZipOpt"), QStringLiteral("SELECT ZIPFILE FOR CONVERSION"),
                        TwipRect(1320, 360, 3500, 375));
    // This panel starts with its first step already chosen; the option pairs of the archive and
    // unarchive panels are left with neither chosen.
    SelfZipOpt->setChecked(true);
    LblSelf = PathLabel(Frame5, QStringLiteral("LblSelf"), TwipRect(4920, 360, 4500, 300));
    caption(0, Frame5, QStringLiteral("2."), TwipRect(240, 840, 375, 375), kStepNumber);
    mark(6, Frame5, TwipRect(720, 840, 420, 330));
    SelfDestDirOpt = Option(Frame5, QStringLiteral("SelfDestDirOpt"),
                            QStringLiteral("SELECT DESTINATION DIRECTORY"), TwipRect(1320, 840, 3500, 255));
    SelfDestDir = PathLabel(Frame5, QStringLiteral("SelfDestDir"), TwipRect(4920, 840, 4500, 375));

    // ---- Comment panel ----
    caption(15, Frame6, QStringLiteral("1."), TwipRect(240, 360, 375, 375), kStepNumber);
    mark(7, Frame6, TwipRect(600, 360, 420, 330));
    caption(18, Frame6, QStringLiteral("SELECT ZIPFILE TO COMMENT"), TwipRect(1200, 440, 3855, 255), kMedium);
    LblCommentDir = PathLabel(Frame6, QStringLiteral("LblCommentDir"), TwipRect(4800, 360, 4500, 255));
    caption(17, Frame6, QStringLiteral("2."), TwipRect(240, 840, 375, 375), kStepNumber);
    mark(8, Frame6, TwipRect(600, 840, 420, 330));
    caption(19, Frame6, QStringLiteral("ENTER COMMENT"), TwipRect(1200, 900, 2205, 255), kMedium);
    // The same limit of 120 characters as TxtComment1 in the archive panel; change both together
    // if comments are to keep one length.
    TxtComment = TextBox(Frame6, QStringLiteral("TxtComment"), QString(), TwipRect(3600, 880, 5000, 335), 120,
                         QStringLiteral("ENTER COMMENT"));
}

// Does not depend on the other two build steps, since menuBar() belongs to the window and creates
// the bar on first use. The menus own their entries, and the members only point to them.
void MainFrm::BuildMenus() {
    QMenuBar* bar = menuBar();
    mnufile = bar->addMenu(QStringLiteral("&File"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    // Reserves five places at the top of the File menu. They have no text and stay invisible until
    // they are given a caption and shown; making them now fixes their position above About.
    for (int i = 0; i < 5; ++i) {
        mnuAddOnItem[i] = mnufile->addAction(QString());
        mnuAddOnItem[i]->setObjectName(QStringLiteral("mnuAddOnItem(%1)").arg(i));
        mnuAddOnItem[i]->setVisible(false);
    }
    // While no add-on entry is visible this separator comes first in the menu, and QMenu by
    // default does not draw a leading separator, so no stray line appears.
    mnuspace = mnufile->addSeparator();
    mnuspace->setObjectName(QStringLiteral("mnuspace"));
    mnuabout = mnufile->addAction(QStringLiteral("&About"));
    mnuabout->setObjectName(QStringLiteral("mnuabout"));
    mnuspace1 = mnufile->addSeparator();
    mnuspace1->setObjectName(QStringLiteral("mnuspace1"));
    mnuexit = mnufile->addAction(QStringLiteral("&Exit"));
    mnuexit->setObjectName(QStringLiteral("mnuexit"));
    mnusetup = bar->addMenu(QStringLiteral("&Setup"));
    mnusetup->setObjectName(QStringLiteral("mnusetup"));
    mnuquick = mnusetup->addAction(QStringLiteral("&Quick Unzip"));
    mnuquick->setObjectName(QStringLiteral("mnuquick"));
    configmnu = mnusetup->addAction(QStringLiteral("&Pkzip Directory"));
    configmnu->setObjectName(QStringLiteral("configmnu"));
    // An action placed directly on the bar, without a menu: choosing it triggers it at once.
    mnuhelp = bar->addAction(QStringLiteral("&ReadMe"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
}
