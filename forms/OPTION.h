// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FrmOptions: the archive options dialog. It reads recursion and spanning from
// the program-wide variables when it opens, writes them back at each click,
// and sets the code-word and move switches only when closed with Done. It
// writes the main window's hint line and its "Span Enabled" label directly.

#include <QDialog>

class HintLine;
class QKeyEvent;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmOptions : public QDialog {
    Q_OBJECT
public:
    // lblCue: the main window's hint line; lblSpan: its "Span Enabled" label.
    // Either may be null. The dialog deletes itself when it closes.
    FrmOptions(QLabel* cue, QLabel* span, QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* TxtEncrypt = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* CmndDone = nullptr;

    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void CmndDone_Click();

    // Closes the dialog without the Done steps, as the main window does when its
    // own size or state changes: the switches and "Span Enabled" stay as they were.
    void Unload();

protected:
    void keyPressEvent(QKeyEvent* event) override; // Escape does what Done does

private:
    void BuildLayout();
    // The tab order, the focus and the handlers.
    void ConnectControls();
    void Form_Load();

    QLabel* lblCue;
    QLabel* lblSpan;
    HintLine* hints = nullptr;
};
