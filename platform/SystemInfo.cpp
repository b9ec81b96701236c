#include "platform/SystemInfo.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>

namespace {
std::function<quint32()> versionProvider;
std::function<QDate()> todayProvider;
QString programDirOverride;
} // namespace

quint32 GetVersion() {
    return versionProvider ? versionProvider() : 0x0A03u;
}
void SetVersionWordForTest(std::function<quint32()> provider) {
    versionProvider = std::move(provider);
}

QDate Today() {
    return todayProvider ? todayProvider() : QDate::currentDate();
}
void SetTodayForTest(std::function<QDate()> provider) {
    todayProvider = std::move(provider);
}

QString ShortDateText(const QDate& date) {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char(' ')) || format.contains(QLatin1Char(',')))
        format = QStringLiteral("MM/dd/yy");
    QString text = date.toString(format);
    // A locale format may still yield a blank or comma through its separators.
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char(',')))
        text = date.toString(QStringLiteral("MM/dd/yy"));
    return text;
}

QString ProgramDir() {
    if (!programDirOverride.isEmpty())
        return programDirOverride;
    return QCoreApplication::applicationDirPath();
}
void SetProgramDirForTest(const QString& dir) {
    programDirOverride = dir;
}

namespace {

// Reads a /proc text file whole; they are small, and the bound keeps it so.
QByteArray ProcText(const char* name) {
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(1 << 20);
}

class ProcSystemReport : public SystemReport {
public:
    quint32 winFlags() override {
        quint32 flags = WF_ENHANCED;
        for (const QByteArray& line : ProcText("/proc/cpuinfo").split('\n')) {
            // x86 names it "flags: ... fpu ..."; ARM "Features: ... fp ..." or "vfp".
            const int colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed();
            if (key != "flags" && key != "Features")
                continue;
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
                const QByteArrayList words = line.simplified().split(' ');
                if (words.size() >= 2)
                    return words[1].toULongLong() * 1024; // the file counts in kB
            }
        }
        return 0;
    }
};

ProcSystemReport realReport;
SystemReport* currentReport = nullptr;

} // namespace

void SetSystemReport(SystemReport* report) {
    currentReport = report;
}

quint32 GetWinFlags() {
    return (currentReport ? currentReport : &realReport)->winFlags();
}

quint64 GetFreeSpace(int) {
    return (currentReport ? currentReport : &realReport)->freeSpace();
}
