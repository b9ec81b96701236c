// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The console window of a running tool: its output as a terminal would show it
// (lines as they come, a carriage return going back to the line's start so that
// progress overwrites itself), a line for typing answers to the tool's
// questions, and Stop. While the tool asks for a code word the answer line is
// masked. Once the tool has ended the window only shows what it wrote: Stop
// becomes Close.

#include <QByteArray>
#include <QStringDecoder>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleWindow(const QString& title, QWidget* parent = nullptr);

    void appendOutput(const QByteArray& bytes);
    // While the tool runs, closing the window stops it instead.
    void setToolRunning(bool running);
    // A last line below the tool's output, once the tool has ended.
    void showEnd(const QString& note);
    QString screenText() const;
    // The tool's open line asks for a code word: the answer line is masked.
    bool askingForCodeWord() const;

    QPlainTextEdit* TxtOutput = nullptr;
    QLineEdit* TxtInput = nullptr;
    QPushButton* CmndStop = nullptr;

signals:
    void inputEntered(const QByteArray& line); // with its line end
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showText(const QString& text);
    void sendInput();
    void stopOrClose();
    void maskWhileAsked();

    QStringDecoder decoder{QStringDecoder::Utf8};
    QString line; // the last line of the screen, still open
    qsizetype column = 0;
    bool toolRunning = false;
};
