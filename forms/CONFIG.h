// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FrmConfigure: the PKZIP directory dialog. It picks the tool directory with
// drive, directory and file lists, checks the tools and saves the settings.
// While it is open the main window is disabled; however it closes, the main
// window is enabled again.

#include <QDialog>
#include <QPointer>

class DriveListBox;
class DirListBox;
class FileListBox;
class QLabel;
class QPushButton;

class FrmConfigure : public QDialog {
    Q_OBJECT
public:
    // mainWindow: the window disabled while the dialog is open (may be null).
    explicit FrmConfigure(QWidget* mainWindow);
    ~FrmConfigure() override;

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    DriveListBox* DriveSel = nullptr;
    DirListBox* DirSel = nullptr;
    FileListBox* FileSel = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* CmndSavePath = nullptr;
    QPushButton* CmndDone = nullptr;

    void DriveSel_Change();
    void DirSel_Change();
    void DirSel_Click();
    void CmndSavePath_Click();
    void CmndDone_Click();

    void done(int result) override;

private:
    void BuildLayout();
    void Form_Load();
    void EnableMainWindow();

    QPointer<QWidget> mainWindow;
    bool released = false; // the main window was enabled again as the dialog closed
    QString dirBefore;     // the tool directory when the dialog opened
    bool saved = false;    // the directory passed its checks and was kept
};
