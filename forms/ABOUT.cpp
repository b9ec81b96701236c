// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ABOUT.h"

#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"
#include "platform/gui/FormLook.h"
#include "platform/gui/Twips.h"
#include "resources/Pictures.h"
#include "state/WorkFiles.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {

// Places one empty label, top-left aligned like the rest of the form; the caller changes the
// alignment afterwards where it needs another, as for Picture1. The parent owns the label, so the
// form never deletes it.
QLabel* Label(QWidget* parent, const QString& name, const QRect& rect) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// WA_DeleteOnClose makes the box delete itself when it closes, so it has to be created with new.
// BuildLayout comes first because Form_Load writes into the labels it creates.
FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    BuildLayout();
    Form_Load();
}

void FrmAbout::BuildLayout() {
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAccessibleDescription(
        QStringLiteral("The program's name and version, the system's mode and its free memory."));
    setWindowIcon(ProgramIcon());
    setFont(FormFont(kDefaultPointSize, true));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);
    setFixedSize(Twips(5355), Twips(3240));
    move(Twips(2130), Twips(2400));

    Picture1 = Label(this, QStringLiteral("Picture1"), TwipRect(360, 480, 600, 600));
    Picture1->setPixmap(ProgramPicture(32));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setAccessibleName(kProgramTitle);

    LblProgName = Label(this, QStringLiteral("LblProgName"), TwipRect(1080, 360, 3000, 495));
    // One line: the notice is short enough to stand beside the name in the wide
    // fonts of this platform.
    LblProgName->setWordWrap(false);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipRect(4320, 600, 612, 350));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &FrmAbout::cmdOK_Click);

    LblLine = Label(this, QStringLiteral("LblLine"), TwipRect(480, 1920, 4455, 300));
    LblLine->setFont(FormFont(9.75, true));
    // The line is drawn as 36 underscores; the accessible name keeps a screen reader from spelling
    // them out.
    LblLine->setText(QString(36, QLatin1Char('_')));
    LblLine->setAccessibleName(QStringLiteral("separator"));

    // Below the picture, above the line: a copy in a folder of its own and an
    // installed copy keep the file in different places.
    LblSettings = Label(this, QStringLiteral("LblSettings"), TwipRect(480, 1200, 4455, 600));
    // Form_Load shortens the path by this font's metrics and this label's width, so both must be
    // set before it runs.
    LblSettings->setFont(FormFont(kDefaultPointSize, false));
    LblSettings->setWordWrap(true);

    LblMem = Label(this, QStringLiteral("LblMem"), TwipRect(600, 2280, 1995, 795));
    LblFree = Label(this, QStringLiteral("LblFree"), TwipRect(3000, 2280, 1995, 795));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmAbout::Timer1_Timer);
}

// Fills the texts that stay the same while the box is open. The path is cut in the middle, so that
// its beginning and the file name both stay readable, and the tooltip and the accessible
// description carry it in full.
void FrmAbout::Form_Load() {
    LblProgName->setText(QStringLiteral("MORDANE vers. 2.5 \u00A9 2026"));
    const QString settings = QDir(SettingsDir()).absoluteFilePath(kSettingsFile);
    LblSettings->setText(
        QStringLiteral("Settings:\n") +
        LblSettings->fontMetrics().elidedText(settings, Qt::ElideMiddle, LblSettings->width()));
    LblSettings->setToolTip(settings);
    LblSettings->setAccessibleDescription(settings);
}

// The two report labels are empty until the first activation, which arrives when the box is shown.
// The event still goes on to QDialog, which does its own handling.
bool FrmAbout::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

// LblMem and LblFree stand side by side and are read row by row, so their line breaks must match:
// the mode faces an empty line, "Memory:" the free kilobytes, and "Math Co-Processor:" its state.
// With 8388608 bytes free, the second row shows 8192 KB, grouped as the locale does it.
void FrmAbout::Form_Activate() {
    const quint32 flags = GetWinFlags();
    const QString mode =
        (flags & WF_ENHANCED) ? QStringLiteral("386 Enhanced Mode") : QStringLiteral("Standard Mode");
    // Lines are separated as labels break them on this platform.
    LblMem->setText(mode + QStringLiteral("\nMemory:\nMath Co-Processor:"));
    const QString coprocessor = (flags & WF_80x87) ? QStringLiteral("Present") : QStringLiteral("None");
    // Grouped in thousands as the user's locale writes numbers.
    LblFree->setText(QStringLiteral("\n") + QLocale().toString(GetFreeSpace(0) / 1024) +
                     QStringLiteral(" KB Free\n") + coprocessor);
}

void FrmAbout::Timer1_Timer() {
    Form_Activate();
}

void FrmAbout::cmdOK_Click() {
    Timer1->stop();
    close();
}

void FrmAbout::reject() {
    // Escape and the window's close button end the box as OK does.
    Timer1->stop();
    // Ends in done(), which deletes a dialog with WA_DeleteOnClose set, so no member should be
    // used after this call.
    QDialog::reject();
}
