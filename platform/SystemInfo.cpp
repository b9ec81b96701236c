// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemInfo.h"

#include "platform/Services.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>

// Answers questions about the system, preferring a substitute from CurrentServices() and falling
// back to the real source when none is set. The services are looked up on every call, so a
// substitute takes effect at once and nothing is cached here. The two report functions share one
// choice of report, whose fallback reads /proc afresh each time.
quint32 GetVersion() {
    const auto& provider = CurrentServices().versionWord;
    return provider ? provider() : 0x0A03u;
}

QDate Today() {
    const auto& provider = CurrentServices().today;
    return provider ? provider() : QDate::currentDate();
}

QString ShortDateText(const QDate& date) {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A locale format such as "d. M. yyyy" holds blanks, so 5 March 2024 comes out as "03/05/24"
    // instead.
    if (format.contains(QLatin1Char(' ')) || format.contains(QLatin1Char(',')))
        format = QStringLiteral("MM/dd/yy");
    QString text = date.toString(format);
    // A locale format may still yield a blank or comma through its separators.
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char(',')))
        text = date.toString(QStringLiteral("MM/dd/yy"));
    return text;
}

QString ProgramDir() {
    const QString& dir = CurrentServices().programDir;
    if (!dir.isEmpty())
        return dir;
    return QCoreApplication::applicationDirPath();
}

namespace {

// Reads a /proc text file whole; they are small, and the bound keeps it so.
QByteArray ProcText(const char* name) {
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that can't be opened reads as empty, so the callers' loops find no match and keep
    // their defaults.
    return file.read(1 << 20);
}

class ProcSystemReport : public SystemReport {
public:
    quint32 winFlags() override {
        quint32 flags = WF_ENHANCED;
        for (const QByteArray& line : ProcText("/proc/cpuinfo").split('\n')) {
            // x86 names it "flags: ... fpu ..."; ARM "Features: ... fp ..." or "vfp".
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed();
            if (key != "flags" && key != "Features")
                continue;
            // Whole words are compared, so "vfpv3" alone does not count as "vfp". The first
            // matching line decides for all processors.
            const QByteArrayList words = line.mid(colon + 1).simplified().split(' ');
            if (words.contains("fpu") || words.contains("fp") || words.contains("vfp"))
                flags |= WF_80x87;
            break;
        }
        return flags;
    }
    quint64 freeSpace() override {
        for (const QByteArray& line : ProcText("/proc/meminfo").split('\n')) {
            if (line.startsWith("MemAvailable:")) {
                // "MemAvailable:    8000000 kB" splits into three words, and the second gives
                // 8192000000 bytes.
                const QByteArrayList words = line.simplified().split(' ');
                if (words.size() >= 2)
                    return words[1].toULongLong() * 1024; // the file counts in kB
            }
        }
        return 0;
    }
};

ProcSystemReport realReport;

SystemReport* ReportInForce() {
    SystemReport* report = CurrentServices().systemReport;
    return report ? report : &realReport;
}

} // namespace

quint32 GetWinFlags() {
    return ReportInForce()->winFlags();
}

quint64 GetFreeSpace(int) {
    return ReportInForce()->freeSpace();
}
