// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/DECRYPT.h"

#include "modules/ToolCommands.h"
#include "modules/WinUtil.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/FormLook.h"
#include "platform/gui/Twips.h"
#include "state/Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

FrmDecrypt::FrmDecrypt(QWidget* parent) : QDialog(parent) {
    BuildLayout();
}

void FrmDecrypt::BuildLayout() {
    setObjectName(QStringLiteral("FrmDecrypt"));
    setWindowTitle(QString());
    // The dialog has no caption to be named by.
    setAccessibleName(QStringLiteral("Decryption Code"));
    setAccessibleDescription(QStringLiteral(
        "Type the code word of the encrypted archive: OK extracts with it, Cancel without a code word."));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);
    setAutoFillBackground(true);
    // The form's size less its caption bar, at its place on the screen.
    setFixedSize(Twips(3450), Twips(2940 - 300));
    move(Twips(2850), Twips(1845));

    Label1 = new QLabel(QStringLiteral("Enter Encryption Code"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipRect(480, 360, 2535, 375));
    Label1->setFont(FormFont(kDefaultPointSize, true));
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, kCaptionBlue);
    Label1->setPalette(blue);

    TxtDecrypt = new QLineEdit(this);
    TxtDecrypt->setObjectName(QStringLiteral("TxtDecrypt"));
    TxtDecrypt->setGeometry(TwipRect(840, 1080, 1815, 375));
    // The code word is never shown in the clear.
    TxtDecrypt->setEchoMode(QLineEdit::Password);
    TxtDecrypt->setAccessibleName(QStringLiteral("Enter Encryption Code"));
    TxtDecrypt->setPalette(QPalette());
    Label1->setBuddy(TxtDecrypt);

    CmndOK = new QPushButton(QStringLiteral("&OK"), this);
    CmndOK->setObjectName(QStringLiteral("CmndOK"));
    CmndOK->setGeometry(TwipRect(840, 1920, 735, 495));
    CmndOK->setDefault(true); // Enter in the code box confirms it
    CmndCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmndCancel->setObjectName(QStringLiteral("CmndCancel"));
    CmndCancel->setGeometry(TwipRect(1800, 1920, 735, 495));
    // Cancel stays an auto-default button: Enter while it has the focus presses
    // Cancel, not OK with the code word typed.

    setTabOrder(TxtDecrypt, CmndOK);
    setTabOrder(CmndOK, CmndCancel);
    TxtDecrypt->setFocus();

    connect(CmndOK, &QPushButton::clicked, this, &FrmDecrypt::CmndOK_Click);
    connect(CmndCancel, &QPushButton::clicked, this, &FrmDecrypt::CmndCancel_Click);
}

void FrmDecrypt::CmndOK_Click() {
    gPassSwitch = ExtractCodeSwitch(TrimTrailingBlanks(TxtDecrypt->text()));
    TxtDecrypt->clear();
    accept();
}

void FrmDecrypt::CmndCancel_Click() {
    reject();
}

void FrmDecrypt::reject() {
    gPassSwitch.clear();
    TxtDecrypt->clear();
    QDialog::reject();
}

void FrmDecrypt::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    Draw3DBorder(painter, TxtDecrypt, QStringLiteral("sunken"), 1);
}
