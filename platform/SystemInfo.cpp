#include "platform/SystemInfo.h"

#include <QCoreApplication>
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
