// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Services.h"

#include <QtGlobal>
#include <array>

namespace {

// Keeps the one set of services in force and, beside it, the scope that owns each part. The
// setters go through Set, which records the earlier owner and value at a scope's first change of a
// part; the destructor plays those records back. These values index the owner array and kParts is
// its size, so a new service needs its entry before kParts.
enum Part {
    kMessages,
    kToolRunner,
    kCtl3d,
    kSystemReport,
    kVersionWord,
    kToday,
    kProgramDir,
    kVolumes,
    kParts
};

// Built at first use, so it is ready even for a caller that runs during static initialization.
Services& InForce() {
    static Services services;
    return services;
}

// The scope whose value each part holds; nullptr for the program's own.
std::array<const ServicesScope*, kParts>& Owners() {
    static std::array<const ServicesScope*, kParts> owners{};
    return owners;
}

} // namespace

const Services& CurrentServices() {
    return InForce();
}

template <typename T> void ServicesScope::Set(int part, T Services::*member, T value) {
    // A reference into the array, so assigning to it below changes the recorded owner.
    const ServicesScope*& owner = Owners()[size_t(part)];
    if (owner != this) {
        for (const Saved& s : saved_) {
            // A record without ownership means a newer scope took the part over: A sets it, B sets
            // it, then A again stops here.
            if (s.part == part)
                qFatal("ServicesScope: a service changed beneath a newer scope's change");
        }
        // Must come before the assignment below, which overwrites the old value. The closure hides
        // T, so parts of different types share one vector. Later calls by the same owner skip this
        // and keep the first saved value.
        saved_.push_back({part, owner, [member, old = InForce().*member] { InForce().*member = old; }});
        owner = this;
    }
    InForce().*member = std::move(value);
}

ServicesScope::ServicesScope(const Services& services) {
    // Empty parts are set as well, so they hide an outer scope's values.
    SetMessageService(services.messages);
    SetToolRunner(services.toolRunner);
    SetCtl3dLibrary(services.ctl3d);
    SetSystemReport(services.systemReport);
    SetVersionWord(services.versionWord);
    SetToday(services.today);
    SetProgramDir(services.programDir);
    SetVolumes(services.volumes);
}

ServicesScope::~ServicesScope() {
    for (auto s = saved_.rbegin(); s != saved_.rend(); ++s) {
        const ServicesScope*& owner = Owners()[size_t(s->part)];
        // Checked before restoring, so a newer scope's value is not overwritten.
        if (owner != this)
            qFatal("ServicesScope: scopes ended out of order");
        s->restore();
        owner = s->previousOwner;
    }
}

void ServicesScope::SetMessageService(MessageService* service) {
    Set(kMessages, &Services::messages, service);
}
void ServicesScope::SetToolRunner(ToolRunner* runner) {
    Set(kToolRunner, &Services::toolRunner, runner);
}
void ServicesScope::SetCtl3dLibrary(Ctl3dLibrary* library) {
    Set(kCtl3d, &Services::ctl3d, library);
}
void ServicesScope::SetSystemReport(SystemReport* report) {
    Set(kSystemReport, &Services::systemReport, report);
}
void ServicesScope::SetVersionWord(std::function<quint32()> provider) {
    Set(kVersionWord, &Services::versionWord, std::move(provider));
}
void ServicesScope::SetToday(std::function<QDate()> provider) {
    Set(kToday, &Services::today, std::move(provider));
}
void ServicesScope::SetProgramDir(const QString& dir) {
    Set(kProgramDir, &Services::programDir, dir);
}
void ServicesScope::SetVolumes(const QList<Volume>& volumes) {
    Set(kVolumes, &Services::volumes, volumes);
}
