// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/OPTION.h"

#include "modules/ToolCommands.h"
#include "modules/WinUtil.h"
#include "platform/gui/EnterPressesButton.h"
#include "platform/gui/FormLook.h"
#include "platform/gui/HintLine.h"
#include "platform/gui/Twips.h"
#include "state/Globals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmOptions::FrmOptions(QLabel* cue, QLabel* span, QWidget* parent)
    : QDialog(parent), lblCue(cue), lblSpan(span) {
    setAttribute(Qt::WA_DeleteOnClose);
    BuildLayout();
    ConnectControls();
    Form_Load();
}

void FrmOptions::BuildLayout() {
    hints = new HintLine(lblCue, this);
    setObjectName(QStringLiteral("FrmOptions"));
    // No caption and no title bar: the dialog is left through Done.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setWindowTitle(QString());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);
    setAutoFillBackground(true);
    setFixedSize(Twips(2880), Twips(3360));
    move(Twips(5775), Twips(1890));

    Frame1 = new QGroupBox(QStringLiteral("Enter Code"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipRect(360, 80, 2175, 565));
    QPalette blue = Frame1->palette();
    blue.setColor(QPalette::WindowText, kCaptionBlue);
    Frame1->setPalette(blue);
    hints->attach(Frame1, QStringLiteral("Type desired encryption code word."));
    Frame1->hide();

    TxtEncrypt = new QLineEdit(Frame1);
    TxtEncrypt->setObjectName(QStringLiteral("TxtEncrypt"));
    TxtEncrypt->setGeometry(TwipRect(240, 200, 1800, 285));
    // The code word is never shown in the clear.
    TxtEncrypt->setEchoMode(QLineEdit::Password);
    TxtEncrypt->setAccessibleName(QStringLiteral("Enter Code"));
    TxtEncrypt->setPalette(QPalette());

    Check3 = new QCheckBox(QStringLiteral("Encrypt "), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setGeometry(TwipRect(360, 720, 2200, 355));
    hints->attach(Check3, QStringLiteral("Use zip file encryption."));

    Check4 = new QCheckBox(QStringLiteral("Move Files"), this);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setGeometry(TwipRect(360, 1200, 1815, 355));
    hints->attach(Check4, QStringLiteral("Archive selected files, and then delete."));

    Check2 = new QCheckBox(QStringLiteral("Span Floppy Disks "), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(TwipRect(360, 1680, 2200, 355));
    hints->attach(
        Check2, QStringLiteral("Zipfile can be spanned on multiple floppy disks, no archive to fixed disk."));

    Check1 = new QCheckBox(QStringLiteral("Exclude Subdirectories"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipRect(360, 2160, 2500, 355));
    hints->attach(Check1, QStringLiteral("Subdirectories, if present will not be archived."));

    CmndDone = new QPushButton(QStringLiteral("&Done"), this);
    CmndDone->setObjectName(QStringLiteral("CmndDone"));
    CmndDone->setGeometry(TwipRect(1200, 2760, 615, 375));
    // Enter in the code box does not close the dialog; only Done does, also by
    // Enter while it has the focus.
    CmndDone->setAutoDefault(false);
    EnterPressesButtons(this);

    hints->attach(this, QStringLiteral("Select options, click DONE when finished."));
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Check1),
          static_cast<QWidget*>(Check2), static_cast<QWidget*>(Check3), static_cast<QWidget*>(Check4)}) {
        w->setAccessibleDescription(w->property(HintLine::kTag).toString());
    }

    // The dialog has no caption to be named by.
    setAccessibleName(QStringLiteral("Archive Options"));
    setAccessibleDescription(QStringLiteral("Options for the archive to be made: leave out subdirectories, "
                                            "span floppy disks, encrypt with a code word, move the files. ") +
                             accessibleDescription());
}

void FrmOptions::ConnectControls() {
    setTabOrder(CmndDone, Check1);
    setTabOrder(Check1, Check2);
    setTabOrder(Check2, Check3);
    setTabOrder(Check3, TxtEncrypt);
    setTabOrder(TxtEncrypt, Check4);
    CmndDone->setFocus();

    // On toggled, so that the keyboard and assistive technology (whose Toggle
    // action emits no clicked) act as the mouse does.
    connect(Check1, &QCheckBox::toggled, this, &FrmOptions::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &FrmOptions::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &FrmOptions::Check3_Click);
    connect(CmndDone, &QPushButton::clicked, this, &FrmOptions::CmndDone_Click);
}

void FrmOptions::Form_Load() {
    Check1->setChecked(!gRecurse);
    Check2->setChecked(gSpan);
}

void FrmOptions::Check1_Click() {
    gRecurse = !Check1->isChecked();
}

void FrmOptions::Check2_Click() {
    gSpan = Check2->isChecked();
}

void FrmOptions::Check3_Click() {
    // The frame's visibility decides, not the box's value.
    if (Frame1->isHidden()) {
        Frame1->show();
        TxtEncrypt->setFocus();
    } else {
        Frame1->hide();
        gPassSwitch.clear();
    }
}

void FrmOptions::CmndDone_Click() {
    if (lblSpan)
        lblSpan->setVisible(gSpan);
    if (Check3->isChecked())
        gPassSwitch = ArchiveCodeSwitch(TrimTrailingBlanks(TxtEncrypt->text()));
    else
        gPassSwitch.clear();
    gMoveSwitch = Check4->isChecked() ? QStringLiteral("-m ") : QString();
    accept();
}

void FrmOptions::Unload() {
    reject();
}

void FrmOptions::keyPressEvent(QKeyEvent* event) {
    // Done is the only way out of this dialog, so Escape leaves it the same way
    // and a typed code word or Move Files is never dropped behind the user's back.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CmndDone_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
