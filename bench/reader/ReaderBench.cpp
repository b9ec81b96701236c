// SPDX-License-Identifier: GPL-3.0-or-later
// Lists one archive with the reader's walk, and fills the main window's
// contents view with it, and prints the times (the best of several runs).
// Usage: bench_zip_reader ARCHIVE [RUNS]

#include "forms/ZIPFRM.h"
#include "modules/ZipDirectory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <cstdio>
#include <limits>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_zip_reader ARCHIVE [RUNS]\n");
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    double walk = std::numeric_limits<double>::max();
    qsizetype members = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const ZipListing listing = WalkZipDirectory(archive);
        walk = std::min(walk, timer.nsecsElapsed() / 1e9);
        members = listing.entries.size();
    }

    // The window as a user sees it in the unarchive panel; the time runs until
    // the listing is in both lists and the view has been laid out and painted.
    MainFrm w;
    w.show();
    w.DBUnarchive_Click();
    QApplication::processEvents();
    double view = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        w.LstView->clear();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        w.ReadZipDirectory(archive);
        QApplication::processEvents();
        w.LstView->viewport()->repaint();
        view = std::min(view, timer.nsecsElapsed() / 1e9);
        if (w.LstView->count() != members)
            return 1;
    }
    std::printf("members %lld\nwalk_seconds %.4f\nview_seconds %.4f\n", static_cast<long long>(members), walk,
                view);
    return 0;
}
