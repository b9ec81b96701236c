// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the main window from a file manager. In the archive panel,
// while files can be chosen, dropped files (and directories, when
// subdirectories are archived) are chosen as clicks in the file list choose
// them; in any other mode one dropped archive is opened in the unarchive panel
// as the command line opens it. Anything else is refused, so the pointer shows
// that it cannot be dropped. A drop never starts a tool: OK does.

#include "forms/ZIPFRM.h"

#include "platform/ToolRunner.h"
#include "platform/gui/FileListBox.h"
#include "state/Globals.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

MainFrm::DropPlan MainFrm::PlanDrop(const QMimeData* mime) const {
    DropPlan refused;
    // While a tool runs it may be reading the work files a choice would change.
    if (!mime || !mime->hasUrls() || ToolBusy())
        return refused;
    DropPlan plan;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return refused;
        const QString path = QDir::cleanPath(url.toLocalFile());
        // The list of files to archive holds one path a line.
        if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
            return refused;
        plan.paths.append(path);
    }
    if (plan.paths.isEmpty())
        return refused;

    if (gMode == ModeArchive) {
        // Only while a click in the file list would choose a file.
        if (!panelsBuilt || !FileSelArc->isVisible() || !FileSelArc->isEnabled())
            return refused;
        for (const QString& path : plan.paths) {
            const QFileInfo file(path);
            if (!(file.isFile() || (file.isDir() && gRecurse)))
                return refused;
        }
        plan.use = DropPlan::Choose;
        return plan;
    }
    const QFileInfo archive(plan.paths.constFirst());
    if (plan.paths.size() != 1 || !archive.isFile() ||
        archive.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) != 0)
        return refused;
    plan.use = DropPlan::Open;
    return plan;
}

bool MainFrm::AcceptDrag(QDropEvent* event) {
    // A copy, never a move: the file manager must keep its files.
    if (PlanDrop(event->mimeData()).use == DropPlan::Refuse || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void MainFrm::dragEnterEvent(QDragEnterEvent* event) {
    AcceptDrag(event);
}

void MainFrm::dragMoveEvent(QDragMoveEvent* event) {
    AcceptDrag(event);
}

void MainFrm::dropEvent(QDropEvent* event) {
    const DropPlan plan = PlanDrop(event->mimeData());
    if (!AcceptDrag(event))
        return;
    if (plan.use == DropPlan::Choose) {
        for (const QString& path : plan.paths) {
            // A file of the listed directory is highlighted there, as its click would.
            const QFileInfo file(path);
            if (file.isFile() && file.absolutePath() == QDir::cleanPath(FileSelArc->path())) {
                for (QListWidgetItem* line : FileSelArc->findItems(file.fileName(), Qt::MatchExactly))
                    line->setSelected(true);
            }
            ChooseArchiveFile(path);
        }
    } else {
        OpenArchiveFromPath(plan.paths.constFirst());
    }
    activateWindow();
}

void MainFrm::ConnectDrops() {
    // The text boxes take dropped text as usual; files dropped on them are the
    // window's to take or refuse.
    for (QWidget* box : findChildren<QLineEdit*>())
        box->installEventFilter(this);
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        box->viewport()->installEventFilter(this);
}

bool MainFrm::DropFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (!watched->isWidgetType() || !static_cast<QDropEvent*>(event)->mimeData()->hasUrls())
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (type == QEvent::Drop)
        dropEvent(drop);
    else
        AcceptDrag(drop);
    return true;
}
