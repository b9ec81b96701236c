// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FrmDecrypt: the small modal dialog in which the user types the code word of
// an encrypted archive. OK sets gPassSwitch to " -s" and the code word (blanks
// at its end removed); Cancel, Escape or closing the window clear it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmDecrypt : public QDialog {
    Q_OBJECT
public:
    explicit FrmDecrypt(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* TxtDecrypt = nullptr;
    QPushButton* CmndOK = nullptr;
    QPushButton* CmndCancel = nullptr;

    void CmndOK_Click();
    void CmndCancel_Click();

    // Escape and the window's close button count as Cancel.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override; // Form_Paint

private:
    void BuildLayout();
};
