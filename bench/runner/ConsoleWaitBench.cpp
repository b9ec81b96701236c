// SPDX-License-Identifier: GPL-3.0-or-later
// How much processor time the program itself spends while it waits for a tool:
// runs a tool of several seconds through the console runner (the program's own
// runner, window and all) and compares the program's CPU time with the wall
// time. The goal is below 1%.
//
//   bench_console_wait [seconds]     (default 5; run with QT_QPA_PLATFORM=offscreen)

#include "platform/gui/ConsoleToolRunner.h"

#include <QApplication>
#include <QTextStream>
#include <ctime>

namespace {
double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("5");
    ConsoleToolRunner runner;
    const CommandLine sleep =
        CommandLine::Masked(QStringLiteral("/bin/sleep"), {seconds}, QStringLiteral("sleep ") + seconds, {});

    const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall0 = Seconds(CLOCK_MONOTONIC);
    runner.runAndWait(sleep, 1);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double wall = Seconds(CLOCK_MONOTONIC) - wall0;

    QTextStream(stdout) << "wall time " << wall << " s, own CPU time " << cpu * 1000 << " ms, ratio "
                        << 100.0 * cpu / wall << " % (goal < 1 %)\n";
    return 0;
}
