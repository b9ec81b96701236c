// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FrmQuick: the Quick Unzip dialog. Stores the default destination directory
// for archives opened from the desktop, and makes the program the one that opens
// .zip files there. Modal; deletes itself on close.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class FrmQuick : public QDialog {
    Q_OBJECT
public:
    explicit FrmQuick(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CmndSave = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* CmndEnable = nullptr;
    QPushButton* CmndDone = nullptr;

    // The instruction text painted on the form, one entry a line.
    static QStringList InstructionLines();
    // What Text1 offers before any directory was saved.
    static QString SuggestedDirectory();

    void CmndSave_Click();
    void CmndEnable_Click();
    void CmndDone_Click();

protected:
    void paintEvent(QPaintEvent* event) override; // Form_Paint

private:
    void BuildLayout();
    void Form_Load();
};
