// SPDX-License-Identifier: GPL-3.0-or-later
// Lists one archive in the main window's unarchive panel, fills the contents
// view, selects every line with Ctrl+A (which the hidden list of full names
// follows), scrolls to the end and back, and prints the process's peak memory
// (VmHWM) before and after, with the time the listing took.
// Usage: bench_view_memory ARCHIVE

#include "forms/ZIPFRM.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <cstdio>

namespace {

// A line of /proc/self/status in kB ("VmHWM:  1234 kB"), 0 when not there.
long long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Rows the selection of a list covers.
long long SelectedRows(const QAbstractItemView* list) {
    long long rows = 0;
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        rows += range.height();
    return rows;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_view_memory ARCHIVE\n");
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);

    MainFrm w;
    w.show();
    w.DBUnarchive_Click();
    QApplication::processEvents();
    const long long before = StatusKb("VmHWM:");

    QElapsedTimer timer;
    timer.start();
    w.ReadZipDirectory(archive);
    QApplication::processEvents();
    w.LstView->viewport()->repaint();
    const double listed = timer.nsecsElapsed() / 1e9;

    // Every line chosen as a user does it, and the view run through to its end.
    w.LstView->setFocus();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w.LstView, &selectAll);
    QApplication::processEvents();
    QScrollBar* down = w.LstView->verticalScrollBar();
    down->setValue(down->maximum());
    w.LstView->viewport()->repaint();
    down->setValue(0);
    w.LstView->viewport()->repaint();
    QApplication::processEvents();

    const long long members = w.LstView->count();
    const long long chosen = SelectedRows(w.LstAlt);
    std::printf("members %lld\nchosen %lld\nlist_seconds %.4f\nhwm_before_kb %lld\nhwm_kb %lld\n", members,
                chosen, listed, before, StatusKb("VmHWM:"));
    return chosen == members && members > 0 ? 0 : 1;
}
