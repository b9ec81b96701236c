// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FrmAbout: the About box. Shows the program's icon, name and version and a
// short report on the system (operating mode, free memory, co-processor),
// refreshed every time the box is activated. Modeless; deletes itself on close.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;
    QLabel* LblProgName = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* LblLine = nullptr;
    QLabel* LblMem = nullptr;
    QLabel* LblFree = nullptr;
    QLabel* LblSettings = nullptr; // where the settings file is (full path in its tooltip)
    QTimer* Timer1 = nullptr;

    void Form_Activate(); // refreshes the system report
    void Timer1_Timer();
    void cmdOK_Click();

    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void Form_Load();
};
