// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up benchmark (not a test): the time from starting a process to the end
// of the first paint of its main window, for the program's main window and for
// a bare QMainWindow of the same size. bench/startup/startup.sh runs it under a
// virtual X display.
//
//   bench_startup compare <program dir> [runs]   both, in turn; prints both medians,
//                                               their ratio and where the time goes
//   bench_startup main <program dir>             one start of the program (main.cpp's steps)
//   bench_startup bare <width> <height>          one start of a bare main window
//
// The launcher hands each child the moment it spawned it (CLOCK_MONOTONIC) in
// MORDANE_BENCH_SPAWN_NS, so loading the program counts too. A child writes its
// window size and the time of each step since the spawn ("name=ms"; "painted" is
// the end of the first paint, "panels" the moment the program's window has built
// its hidden panels as well) to the file named by MORDANE_BENCH_RESULT.

#include "forms/ZIPFRM.h"
#include "platform/Ctl3d.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/FontConfigWarmUp.h"
#include "platform/gui/QtMessageService.h"
#include "platform/gui/StyleCtl3d.h"
#include "resources/Pictures.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The steps of one start, in milliseconds since the spawn.
class Marks {
public:
    explicit Marks(qint64 spawned) : spawned_(spawned) {}
    void mark(const char* name) { marks_.append({name, double(MonotonicNs() - spawned_) / 1e6}); }
    QByteArray text() const {
        QByteArray t;
        for (const auto& [name, ms] : marks_)
            t += ' ' + name + '=' + QByteArray::number(ms, 'f', 3);
        return t;
    }

private:
    qint64 spawned_;
    QList<QPair<QByteArray, double>> marks_;
};

// Notes when the first event that painted the window has been handled in full:
// its paint, its children's and the flush to the display all happen inside it.
class FirstPaintApp : public QApplication {
public:
    using QApplication::QApplication;
    QWidget* window = nullptr;
    Marks* marks = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        // Other threads (D-Bus, the font list) deliver their own events through here too;
        // counting them would race on depth and could miss the end of the paint.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (!painted && event->type() == QEvent::Paint && receiver == window)
            paintSeen = true;
        ++depth;
        const bool result = QApplication::notify(receiver, event);
        --depth;
        if (depth == 0 && paintSeen && !painted) {
            painted = true;
            marks->mark("painted");
            QTimer::singleShot(0, this, [this] { endOnceReady(); });
        }
        return result;
    }

private:
    // The program's window builds its hidden panels after the first paint; the
    // start is over when they are there too ("panels", outside the ratio).
    void endOnceReady() {
        auto* frame = qobject_cast<MainFrm*>(window);
        if (frame && !frame->PanelsBuilt()) {
            QTimer::singleShot(0, this, [this] { endOnceReady(); });
            return;
        }
        if (frame)
            marks->mark("panels");
        quit();
    }

    int depth = 0;
    bool paintSeen = false;
    bool painted = false;
};

int StartOnce(int argc, char* argv[]) {
    const qint64 spawned = qEnvironmentVariableIsSet("MORDANE_BENCH_SPAWN_NS")
                               ? qEnvironmentVariable("MORDANE_BENCH_SPAWN_NS").toLongLong()
                               : MonotonicNs();
    Marks marks(spawned);
    marks.mark("main");
    std::optional<FontConfigWarmUp> fonts;
    if (QByteArray(argv[1]) == "main")
        fonts.emplace();
    FirstPaintApp app(argc, argv);
    app.marks = &marks;
    marks.mark("application");
    const QStringList args = app.arguments();

    std::unique_ptr<QMainWindow> window;
    QtMessageService messages;
    StyleCtl3d ctl3d;
    ConsoleToolRunner runner;
    ServicesScope services;
    if (args[1] == QLatin1String("main")) {
        if (fonts)
            fonts->listFontsAndImageFormats();
        app.setApplicationName(QStringLiteral("mordane"));
        app.setWindowIcon(ProgramIcon());
        services.SetMessageService(&messages);
        services.SetCtl3dLibrary(&ctl3d);
        services.SetToolRunner(&runner);
        services.SetProgramDir(args.value(2));
        marks.mark("icon");
        MainFrm::RegisterCtl3dBeforeBuild();
        auto frame = std::make_unique<MainFrm>(nullptr, MainFrm::Build::TitleFirst);
        if (fonts)
            fonts->finish();
        marks.mark("built");
        if (!frame->Form_Load(QString()))
            return 1;
        marks.mark("loaded");
        frame->move(0, 0);
        frame->setWindowIcon(ProgramIcon());
        window = std::move(frame);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(args.value(2).toInt(), args.value(3).toInt());
        window->move(0, 0);
        marks.mark("built");
    }
    app.window = window.get();
    window->showMaximized();
    marks.mark("shown");
    app.exec();

    QFile out(qEnvironmentVariable("MORDANE_BENCH_RESULT"));
    const QByteArray line = QByteArray::number(window->width()) + ' ' + QByteArray::number(window->height()) +
                            marks.text() + '\n';
    if (out.open(QIODevice::WriteOnly))
        out.write(line);
    else
        std::fputs(line.constData(), stdout);
    window.reset();
    return 0;
}

struct Start {
    bool ok = false;
    int width = 0;
    int height = 0;
    QList<QPair<QByteArray, double>> marks; // in order
    double at(const QByteArray& name) const {
        for (const auto& [mark, ms] : marks)
            if (mark == name)
                return ms;
        return 0;
    }
    double total() const { return at("painted"); } // the end of the first paint
};

// Spawns this program with `args` and reads what it measured.
Start Spawn(const QByteArray& self, const QStringList& args, const QString& resultFile) {
    QFile::remove(resultFile);
    std::vector<QByteArray> words{self};
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    QByteArray resultVar = "MORDANE_BENCH_RESULT=" + QFile::encodeName(resultFile);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("MORDANE_BENCH_"))
            env.push_back(*e);
    env.push_back(resultVar.data());
    QByteArray spawnVar = "MORDANE_BENCH_SPAWN_NS=" + QByteArray::number(MonotonicNs());
    env.push_back(spawnVar.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    QFile f(resultFile);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    if (fields.size() < 3)
        return {};
    Start start{true, fields[0].toInt(), fields[1].toInt(), {}};
    for (const QByteArray& field : fields.mid(2)) {
        const qsizetype eq = field.indexOf('=');
        start.marks.append({field.left(eq), field.mid(eq + 1).toDouble()});
    }
    return start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each step's own time (since the step before it), median over the starts.
void PrintSteps(const char* title, const std::vector<Start>& starts) {
    std::printf("%s:", title);
    const auto& names = starts.front().marks;
    for (qsizetype i = 0; i < names.size(); ++i) {
        std::vector<double> own;
        for (const Start& s : starts)
            own.push_back(s.marks[i].second - (i ? s.marks[i - 1].second : 0.0));
        std::printf(" %s %.2f", names[i].first.constData(), Median(own));
    }
    std::printf("\n");
}

int Compare(const QByteArray& self, const QString& programDir, int runs) {
    QTemporaryDir scratch;
    const QString result = scratch.filePath("result");
    // One start of each first, unmeasured: it fills the caches the later ones find full.
    const Start first = Spawn(self, {"main", programDir}, result);
    if (!first.ok) {
        std::fprintf(stderr, "the program's start failed\n");
        return 1;
    }
    const QStringList bareArgs{"bare", QString::number(first.width), QString::number(first.height)};
    Spawn(self, bareArgs, result);
    std::vector<Start> mains, bares;
    // In turn, each first every other time, with a pause before each start, so
    // that neither meets the display still busy with the other's exit.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            pause();
            bares.push_back(Spawn(self, bareArgs, result));
        }
        pause();
        mains.push_back(Spawn(self, {"main", programDir}, result));
        if (i % 2 == 0) {
            pause();
            bares.push_back(Spawn(self, bareArgs, result));
        }
        if (!mains.back().ok || !bares.back().ok) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
    }
    std::vector<double> mainTimes, bareTimes;
    for (int i = 0; i < runs; ++i) {
        mainTimes.push_back(mains[i].total());
        bareTimes.push_back(bares[i].total());
    }
    const double mainMs = Median(mainTimes);
    const double bareMs = Median(bareTimes);
    // The fastest start of each says the same with less of the machine's other load in it.
    const double mainBest = *std::min_element(mainTimes.begin(), mainTimes.end());
    const double bareBest = *std::min_element(bareTimes.begin(), bareTimes.end());
    std::printf("window %dx%d, %d starts each; from the spawn to the end of the first paint\n", first.width,
                first.height, runs);
    std::printf("                  median    fastest\n");
    std::printf("main window      %7.2f ms %7.2f ms\n", mainMs, mainBest);
    std::printf("bare main window %7.2f ms %7.2f ms\n", bareMs, bareBest);
    std::printf("ratio            %7.2f    %7.2f\n", mainMs / bareMs, mainBest / bareBest);
    std::vector<double> readyTimes;
    for (const Start& s : mains)
        readyTimes.push_back(s.at("panels"));
    std::printf("main window with its hidden panels built: %.2f ms (median)\n", Median(readyTimes));
    std::printf("steps, ms (median of each step's own time):\n");
    PrintSteps("  main window", mains);
    PrintSteps("  bare window", bares);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const QByteArray mode = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "compare" && argc >= 3)
        return Compare(argv[0], QFile::decodeName(argv[2]), argc >= 4 ? atoi(argv[3]) : 40);
    if ((mode == "main" && argc >= 3) || (mode == "bare" && argc >= 4))
        return StartOnce(argc, argv);
    std::fprintf(stderr,
                 "usage: bench_startup compare <program dir> [runs] | main <program dir> | bare <width> "
                 "<height>\n");
    return 2;
}
