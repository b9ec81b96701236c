// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ConsoleWindow.h"

#include "platform/gui/EnterPressesButton.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

ConsoleWindow::ConsoleWindow(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ConsoleWindow"));
    setWindowTitle(title);
    setAccessibleDescription(
        QStringLiteral("The output of a running tool; a line typed below it is the answer to the tool."));

    TxtOutput = new QPlainTextEdit(this);
    TxtOutput->setObjectName(QStringLiteral("TxtOutput"));
    TxtOutput->setReadOnly(true);
    TxtOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TxtOutput->setAccessibleName(QStringLiteral("Tool Output"));

    TxtInput = new QLineEdit(this);
    TxtInput->setObjectName(QStringLiteral("TxtInput"));
    TxtInput->setAccessibleName(QStringLiteral("Answer to the Tool"));

    CmndStop = new QPushButton(QStringLiteral("Stop"), this);
    CmndStop->setObjectName(QStringLiteral("CmndStop"));
    CmndStop->setAutoDefault(false);

    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(TxtInput, 1);
    inputRow->addWidget(CmndStop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TxtOutput, 1);
    layout->addLayout(inputRow);
    resize(640, 400);

    connect(TxtInput, &QLineEdit::returnPressed, this, &ConsoleWindow::sendInput);
    connect(CmndStop, &QPushButton::clicked, this, &ConsoleWindow::stopOrClose);
    // A plain window gives its buttons no Enter; Enter in the input line still
    // answers the tool.
    EnterPressesButtons(this);
    TxtInput->setFocus();
}

void ConsoleWindow::appendOutput(const QByteArray& bytes) {
    showText(decoder.decode(bytes));
}

void ConsoleWindow::showText(const QString& text) {
    // Everything from the start of the open line is replaced in one edit: the
    // lines finished by this text and the line left open after it.
    QString replacement;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            replacement += line + QLatin1Char('\n');
            line.clear();
            column = 0;
        } else if (c == QLatin1Char('\r')) {
            column = 0;
        } else if (c == QLatin1Char('\b')) {
            column = qMax<qsizetype>(0, column - 1);
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    replacement += line;

    QTextCursor cursor(TxtOutput->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    TxtOutput->verticalScrollBar()->setValue(TxtOutput->verticalScrollBar()->maximum());
    maskWhileAsked();
}

bool ConsoleWindow::askingForCodeWord() const {
    // The tools ask "Enter code word: " and wait on the same line.
    return line.contains(QLatin1String("code word"), Qt::CaseInsensitive);
}

void ConsoleWindow::maskWhileAsked() {
    const bool masked = toolRunning && askingForCodeWord();
    const QLineEdit::EchoMode mode = masked ? QLineEdit::Password : QLineEdit::Normal;
    if (TxtInput->echoMode() == mode)
        return;
    // A code word typed but never sent is not shown once the question is gone.
    if (!masked)
        TxtInput->clear();
    TxtInput->setEchoMode(mode);
}

void ConsoleWindow::sendInput() {
    const QString typed = TxtInput->text();
    TxtInput->clear();
    // The typed text is not echoed: it may be a code word the tool asked for.
    // The answer still ends the question's line, as on a terminal.
    showText(QStringLiteral("\n"));
    emit inputEntered((typed + QLatin1Char('\n')).toUtf8());
}

void ConsoleWindow::setToolRunning(bool running) {
    toolRunning = running;
    CmndStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Close"));
    TxtInput->setEnabled(running);
    maskWhileAsked();
    if (!running)
        CmndStop->setFocus();
}

void ConsoleWindow::stopOrClose() {
    if (toolRunning)
        emit stopRequested();
    else
        close();
}

void ConsoleWindow::showEnd(const QString& note) {
    // The tool's last line, even one it left open, stays as it wrote it.
    if (!line.isEmpty())
        showText(QStringLiteral("\n"));
    showText(QStringLiteral("\n") + note + QStringLiteral("\n"));
}

QString ConsoleWindow::screenText() const {
    return TxtOutput->toPlainText();
}

void ConsoleWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes a window that only shows what an ended tool wrote.
    if (event->key() == Qt::Key_Escape && !toolRunning) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    if (toolRunning) {
        // The window goes when the tool has ended.
        event->ignore();
        emit stopRequested();
        return;
    }
    event->accept();
}
