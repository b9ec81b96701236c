// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/HelpWindow.h"

#include "resources/Pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The one help window. The pointer turns null by itself when the window is deleted, on closing or
// with its owner, and WinHelp then makes a new one.
QPointer<HelpWindow> theWindow;

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and the dialog would then
    // click one on Enter; keyPressEvent relies on this being off.
    button->setAutoDefault(false);
    return button;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Mordane Help"));
    setAccessibleDescription(QStringLiteral("The help document: how to use each job of the program."));
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Closing deletes the window, so a pointer returned by WinHelp is valid only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 560);

    contents = Button(QStringLiteral("&Contents"), QStringLiteral("contents"), this);
    back = Button(QStringLiteral("&Back"), QStringLiteral("back"), this);
    forward = Button(QStringLiteral("&Forward"), QStringLiteral("forward"), this);
    auto* findLabel = new QLabel(QStringLiteral("F&ind:"), this);
    searchBox = new QLineEdit(this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setAccessibleName(QStringLiteral("Find"));
    searchBox->setClearButtonEnabled(true);
    findLabel->setBuddy(searchBox);
    findNext = Button(QStringLiteral("&Next"), QStringLiteral("findNext"), this);
    findPrevious = Button(QStringLiteral("&Previous"), QStringLiteral("findPrevious"), this);
    searchState = new QLabel(this);
    searchState->setObjectName(QStringLiteral("searchState"));

    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setAccessibleName(QStringLiteral("Help text"));
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addSpacing(16);
    bar->addWidget(findLabel);
    bar->addWidget(searchBox, 1);
    bar->addWidget(findNext);
    bar->addWidget(findPrevious);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser, 1);
    layout->addWidget(searchState);

    // The history starts empty and the browser reports only later changes, so both buttons begin
    // disabled by hand.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    // The lambda reads file when clicked, so Contents opens the document last given to showIndex,
    // not the one known at construction.
    connect(contents, &QPushButton::clicked, this, [this] { showIndex(file); });
    connect(findNext, &QPushButton::clicked, this, [this] { find(searchBox->text()); });
    connect(findPrevious, &QPushButton::clicked, this, [this] { find(searchBox->text(), true); });
    connect(searchBox, &QLineEdit::returnPressed, this, [this] { find(searchBox->text()); });
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        searchBox->setFocus();
        searchBox->selectAll();
    });
    auto* nextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(nextKey, &QShortcut::activated, this, [this] { find(searchBox->text()); });
}

void HelpWindow::showIndex(const QString& helpFile) {
    // Kept before the checks, so that Contents tries the same file again after a failure.
    file = helpFile;
    const QFileInfo info(helpFile);
    QFile probe(helpFile);
    // setSource returns no result, so a trial opening finds out beforehand whether the file can be
    // read, and why not.
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        const QString reason = info.exists() ? probe.errorString() : QStringLiteral("it does not exist");
        // The path and the reason go into HTML; unescaped, a "<" in a file name would be taken for
        // a tag.
        browser->setHtml(
            QStringLiteral("<h2>Help is not available</h2><p>The help file %1 could not be opened: %2.</p>")
                .arg(helpFile.toHtmlEscaped(), reason.toHtmlEscaped()));
        return;
    }
    // The file's name does not tell its kind; it is HTML.
    browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()), QTextDocument::HtmlResource);
    // Searches start from the text cursor, so the next one begins at the top of the document.
    browser->moveCursor(QTextCursor::Start);
    browser->ensureCursorVisible();
}

// Searches from the cursor and wraps round once; true means the match is now selected. With the
// only match above the cursor, a forward search fails, jumps to the start, finds it there and says
// so in searchState.
bool HelpWindow::find(const QString& text, bool backward) {
    // Cleared first, so that an earlier "not found" does not stay beside a new match.
    searchState->clear();
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A followed link or the scroll bar moves the view, not the cursor: when the
    // last place found is out of sight, the search goes on from the page in view.
    const QRect view = browser->viewport()->rect();
    // Both rectangles are in viewport coordinates. A backward search starts at the bottom right,
    // so that it runs up through the whole visible page.
    if (!view.intersects(browser->cursorRect()))
        browser->setTextCursor(browser->cursorForPosition(backward ? view.bottomRight() : view.topLeft()));
    if (browser->find(text, flags))
        return true;
    // Start over at the other end.
    const QTextCursor keep = browser->textCursor();
    browser->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (browser->find(text, flags)) {
        searchState->setText(backward ? QStringLiteral("Search went on from the end.")
                                      : QStringLiteral("Search went on from the top."));
        return true;
    }
    // The jump to the other end dropped the reader's place and selection; the saved cursor brings
    // both back.
    browser->setTextCursor(keep);
    searchState->setText(QStringLiteral("\"%1\" was not found.").arg(text));
    return false;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // No button is a default one, so that Enter in the search box only searches;
    // Enter on the button that has the focus still presses that button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // In the search box the cast gives null and the key goes on to the dialog, which has no
        // default button to press.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

HelpWindow* WinHelp(QWidget* owner, const QString& file, int command, int /*data*/) {
    // Any other command opens nothing and gives null, so the caller has to check the result.
    if (command != HELP_INDEX)
        return nullptr;
    // The owner counts only when a window is made: one that is already open keeps its first parent
    // and just loads the new file.
    if (!theWindow)
        theWindow = new HelpWindow(owner);
    theWindow->showIndex(file);
    theWindow->show();
    // For a window already open behind others show() changes nothing; these two calls bring it to
    // the front and ask for the focus.
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}
