// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/QUICK.h"

#include "modules/ArchiveTools.h"
#include "modules/WinUtil.h"
#include "platform/DesktopAssociation.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"
#include "platform/gui/FormLook.h"
#include "platform/gui/Twips.h"
#include "resources/Pictures.h"
#include "state/Globals.h"

#include <QBuffer>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Sets up Quick Unzip in a small dialog whose buttons work independently. Save creates the typed
// directory if it can, puts it in gQuickDir and writes the settings; OK associates zip files with
// the program and reports the outcome. The constructor first builds the controls with a suggested
// directory, which Form_Load then replaces if gQuickDir holds one. InstructionLines feeds both the
// painted text and the accessible description, so the two cannot drift apart.
const QString kTitle = QStringLiteral("QUICK UNZIP");

// The rectangle counts from the parent's corner, so a button in a frame is placed relative to that
// frame. The parent owns the button.
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QRect& rect) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    return button;
}

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, const QRect& rect) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(rect);
    QPalette blue = frame->palette();
    blue.setColor(QPalette::WindowText, kCaptionBlue);
    frame->setPalette(blue);
    return frame;
}

QByteArray IconPng() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ProgramPicture(kIconSize).save(&buffer, "PNG");
    return png;
}

} // namespace

FrmQuick::FrmQuick(QWidget* parent) : QDialog(parent) {
    // The dialog deletes itself when closed, so it must be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildLayout();
    Form_Load();
}

// The empty strings are spacing: paintEvent moves down a line for each, and BuildLayout leaves
// them out of the spoken text.
QStringList FrmQuick::InstructionLines() {
    const QString indent(9, QLatin1Char(' '));
    return {QString(), indent + QStringLiteral("TO SET UP QUICK UNZIP"), QString(),
            indent + QStringLiteral("1. Designate and save destination directory. (optional) "),
            indent + QStringLiteral("2. Click OK to enable Quick Unzip.")};
}

QString FrmQuick::SuggestedDirectory() {
    // The platform's own place for passing files, as C:\TEMP was on DOS.
    return QDir::tempPath();
}

void FrmQuick::BuildLayout() {
    setObjectName(QStringLiteral("FrmQuick"));
    setWindowTitle(QStringLiteral("Quick Unzip"));
    setWindowIcon(ProgramIcon());
    setFont(FormFont(kDefaultPointSize, true));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(grey);
    setAutoFillBackground(true);
    setFixedSize(Twips(5610), Twips(4155));
    move(Twips(1845), Twips(1890));

    Frame1 = Frame(this, QStringLiteral("Frame1"), QStringLiteral("Default Destination Directory"),
                   TwipRect(720, 1080, 4095, 1095));
    Text1 = new QLineEdit(SuggestedDirectory(), Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipRect(240, 435, 1835, 345));
    Text1->setAccessibleName(QStringLiteral("Default Destination Directory"));
    Text1->setPalette(QPalette());
    CmndSave =
        Button(Frame1, QStringLiteral("CmndSave"), QStringLiteral("&Save "), TwipRect(2280, 360, 1455, 495));
    CmndSave->setPalette(QPalette());
    Frame2 = Frame(this, QStringLiteral("Frame2"), QStringLiteral("Enable"), TwipRect(720, 2280, 4095, 1095));
    CmndEnable =
        Button(Frame2, QStringLiteral("CmndEnable"), QStringLiteral("&OK"), TwipRect(1320, 360, 1455, 495));
    CmndEnable->setPalette(QPalette());
    CmndDone =
        Button(this, QStringLiteral("CmndDone"), QStringLiteral("&Done"), TwipRect(2040, 3480, 1455, 495));

    // The painted instructions, for a screen reader too.
    QStringList said;
    for (const QString& line : InstructionLines()) {
        // Of the five lines two are empty, so three are joined, without their indent.
        if (!line.trimmed().isEmpty())
            said << line.trimmed();
    }
    setAccessibleDescription(said.join(QLatin1Char(' ')));

    // Enter in the directory box saves it; on a button, Enter presses that button.
    CmndSave->setDefault(true);
    // Each call puts its second control right after its first, so the calls follow the chain:
    // Save, directory box, OK, Done.
    setTabOrder(CmndSave, Text1);
    setTabOrder(Text1, CmndEnable);
    setTabOrder(CmndEnable, CmndDone);
    CmndSave->setFocus();

    connect(CmndSave, &QPushButton::clicked, this, &FrmQuick::CmndSave_Click);
    connect(CmndEnable, &QPushButton::clicked, this, &FrmQuick::CmndEnable_Click);
    connect(CmndDone, &QPushButton::clicked, this, &FrmQuick::CmndDone_Click);
}

void FrmQuick::Form_Load() {
    // With nothing saved, the suggestion from BuildLayout stays in the box, which is why the
    // layout must come first.
    if (!gQuickDir.isEmpty())
        Text1->setText(TrimBlanks(gQuickDir));
}

void FrmQuick::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Regular weight: the longest line fits the form's width only so.
    const QFont text = FormFont(kDefaultPointSize, false);
    painter.setFont(text);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(text);
    // drawText takes the baseline, so starting at 0 would cut off the first line's top. With an
    // ascent of 12 and a height of 15 the baselines are 12, 27, 42, 57 and 72.
    int y = metrics.ascent();
    for (const QString& line : InstructionLines()) {
        painter.drawText(0, y, line);
        y += metrics.height();
    }
}

void FrmQuick::CmndSave_Click() {
    const QString dir = Text1->text(); // as typed
    // mkdir makes only the last level of the path; if a parent is missing nothing is created, and
    // the path is kept all the same.
    QDir().mkdir(dir);                 // an existing or impossible directory is no error here
    // Set before the write, so that a FileWriteError cannot skip it.
    gQuickDir = dir;
    // Only FileWriteError is absorbed; any other exception leaves this method.
    try {
        SaveSettings();
    } catch (const FileWriteError&) {
        // The directory is used for this run all the same.
    }
}

void FrmQuick::CmndEnable_Click() {
    const QString program = QDir(ProgramDir()).filePath(QStringLiteral("mordane"));
    // Zero means success; any other number is shown to the user as it is.
    const int error = AssociateZipFiles(program, IconPng(), PackagedDesktopEntry());
    if (error == 0)
        MsgBox(QStringLiteral("Setup successful."), MsgIcon::Information, MsgButtons::Ok, kTitle);
    else
        MsgBox(QStringLiteral("Setup failure, error ") + QString::number(error), MsgIcon::Stop,
               MsgButtons::Ok, kTitle);
}

void FrmQuick::CmndDone_Click() {
    // A directory typed but not saved is dropped, as only CmndSave_Click copies the box to
    // gQuickDir.
    close();
}
