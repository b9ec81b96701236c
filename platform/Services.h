// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's services: what MsgBox, RunAndWait, the 3-D controls calls,
// GetWinFlags/GetFreeSpace, GetVersion, Today, ProgramDir and ListVolumes reach.
// One set is in force at a time, and only a ServicesScope changes it: a scope
// sets parts of it and, when it ends, puts back what it changed, so a service is
// never left pointing at an object that is gone. Declare the scope after the
// objects it installs, and it ends before them.
//
// The program, once, in main.cpp:
//
//     QtMessageService messages;
//     StyleCtl3d ctl3d;
//     ConsoleToolRunner runner;
//     Services services;
//     services.messages = &messages;
//     services.ctl3d = &ctl3d;
//     services.toolRunner = &runner;
//     ServicesScope installed(services);
//
// A test, for as long as `services` lives (a local, a fixture's member, or a
// std::optional emplaced in init() and reset in cleanup()):
//
//     ServicesScope services;
//     services.SetToolRunner(&runner);
//     services.SetToday([] { return QDate(1996, 12, 22); });
//     services.SetProgramDir(dir.path());
//
// The test fixtures carry one (GuiFixture, ToolFixture: fx.services.SetVolumes(...)).
// Nothing undoes a change by hand: the scope's end does, on every way out of a
// test. A setter may be called again on the same scope (the last value holds). The
// recording doubles (RecordingMessageService, RecordingCtl3d, FixedSystemReport)
// carry a scope of their own and are in force while they live.
//
// Scopes that change the same service end in the reverse order of their change;
// ending out of order, or changing a service beneath a newer scope's change,
// stops the program, since the value put back could be an object already gone.

#include "platform/Volumes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class MessageService;
class ToolRunner;
class Ctl3dLibrary;
class SystemReport;

// Every part's empty value means the program's own behaviour.
struct Services {
    MessageService* messages = nullptr;   // none: every box takes its safe answer unseen
    ToolRunner* toolRunner = nullptr;     // none: a tool can't start
    Ctl3dLibrary* ctl3d = nullptr;        // none: the 3-D controls calls do nothing
    SystemReport* systemReport = nullptr; // none: the system's own flag word and free memory
    std::function<quint32()> versionWord; // none: 3.10 (0x0A03)
    std::function<QDate()> today;         // none: the clock's date
    QString programDir;                   // empty: the running executable's directory
    QList<Volume> volumes;                // empty: the mounted volumes
};

// The set in force.
const Services& CurrentServices();

class ServicesScope {
public:
    // Changes nothing until a setter is called.
    ServicesScope() = default;
    // Puts every part of `services` in force.
    explicit ServicesScope(const Services& services);
    // Puts back what this scope changed.
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

    void SetMessageService(MessageService* service);
    void SetToolRunner(ToolRunner* runner);
    void SetCtl3dLibrary(Ctl3dLibrary* library);
    void SetSystemReport(SystemReport* report);
    void SetVersionWord(std::function<quint32()> provider);
    void SetToday(std::function<QDate()> provider);
    void SetProgramDir(const QString& dir);
    void SetVolumes(const QList<Volume>& volumes);

private:
    struct Saved {
        int part;
        const ServicesScope* previousOwner;
        std::function<void()> restore;
    };
    template <typename T> void Set(int part, T Services::*member, T value);

    std::vector<Saved> saved_;
};
