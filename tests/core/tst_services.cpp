// SPDX-License-Identifier: GPL-3.0-or-later
// The services in force change only through scopes, and every scope puts back
// what it changed, so nothing is left pointing at an object that is gone.

#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/ToolRunner.h"
#include "platform/Volumes.h"
#include "tests/doubles/RecordingMessageService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

namespace {

class IdleRunner : public ToolRunner {
public:
    ToolOutcome runAndWait(const CommandLine&, int) override { return {}; }
    bool busy() const override { return false; }
};

// Set in the copy of this test that is meant to stop.
constexpr char kChild[] = "MORDANE_SERVICES_CHILD";

} // namespace

class TestServices : public QObject {
    Q_OBJECT
private slots:
    // What a scope sets holds while it lives, a newer scope's change holds over
    // it, and each end puts back exactly what that scope changed.
    void scopesPutBackWhatTheyChanged() {
        const QString ownDir = ProgramDir();
        QCOMPARE(GetVersion(), 0x0A03u);
        QCOMPARE(CurrentServices().toolRunner, nullptr);
        IdleRunner runner;
        {
            ServicesScope outer;
            outer.SetProgramDir(QStringLiteral("/outer"));
            outer.SetVersionWord([] { return 0x5F03u; });
            outer.SetToolRunner(&runner);
            {
                ServicesScope inner;
                inner.SetProgramDir(QStringLiteral("/inner"));
                inner.SetProgramDir(QStringLiteral("/inner again")); // the last value holds
                inner.SetToday([] { return QDate(1996, 12, 22); });
                QCOMPARE(ProgramDir(), QStringLiteral("/inner again"));
                QCOMPARE(GetVersion(), 0x5F03u);
                QCOMPARE(Today(), QDate(1996, 12, 22));
                // A part the inner scope left alone may still change through the outer.
                outer.SetVersionWord([] { return 0x0B03u; });
                QCOMPARE(GetVersion(), 0x0B03u);
            }
            QCOMPARE(ProgramDir(), QStringLiteral("/outer"));
            QCOMPARE(Today(), QDate::currentDate());
            QCOMPARE(GetVersion(), 0x0B03u);
            QCOMPARE(CurrentServices().toolRunner, &runner);
        }
        QCOMPARE(ProgramDir(), ownDir);
        QCOMPARE(GetVersion(), 0x0A03u);
        QCOMPARE(CurrentServices().toolRunner, nullptr);
        QCOMPARE(RunAndWait(CommandLine::Masked(QStringLiteral("/bin/true"), {}, {}, {}), 1).end,
                 ToolEnd::CouldNotStart);
    }

    // The program's set, installed whole, replaces every part while it lives;
    // a double installs itself while it lives. Once both have ended, a box
    // takes its safe answer unseen.
    void wholeSetAndDoublesEndClean() {
        IdleRunner runner;
        {
            RecordingMessageService messages;
            {
                Services services;
                services.toolRunner = &runner;
                services.volumes = {{QStringLiteral("/"), QStringLiteral("/")}};
                ServicesScope installed(services);
                QCOMPARE(CurrentServices().messages, nullptr);
                QCOMPARE(CurrentServices().toolRunner, &runner);
                QCOMPARE(ListVolumes().size(), 1);
                QCOMPARE(MsgBox(QStringLiteral("Go on?"), MsgIcon::Question, MsgButtons::YesNo),
                         MsgAnswer::No);
            }
            QCOMPARE(CurrentServices().messages, &messages);
            messages.answers.enqueue(MsgAnswer::Yes);
            QCOMPARE(MsgBox(QStringLiteral("Go on?"), MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Go on?")});
        }
        QCOMPARE(CurrentServices().messages, nullptr);
        QCOMPARE(CurrentServices().toolRunner, nullptr);
        QCOMPARE(MsgBox(QStringLiteral("Go on?"), MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    }

    // Ending out of order, or changing a part beneath a newer change, could put
    // back an object already gone: the program stops with the reason.
    void misuseStops_data() {
        QTest::addColumn<QString>("misuse");
        QTest::addColumn<QString>("reason");
        QTest::newRow("out of order") << "order"
                                      << "scopes ended out of order";
        QTest::newRow("beneath a newer change") << "beneath"
                                                << "a service changed beneath a newer scope's change";
    }
    void misuseStops() {
        QFETCH(QString, misuse);
        QFETCH(QString, reason);
        if (qEnvironmentVariableIsSet(kChild)) {
            IdleRunner first, second;
            auto outer = std::make_unique<ServicesScope>();
            outer->SetToolRunner(&first);
            ServicesScope inner;
            inner.SetToolRunner(&second);
            if (qEnvironmentVariable(kChild) == QLatin1String("order"))
                outer.reset();
            else
                outer->SetToolRunner(&second);
            return; // not reached
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChild), misuse);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels); // the test log takes the message
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("misuseStops:") + QTest::currentDataTag()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(child.readAll().contains(reason.toUtf8()), qPrintable(reason));
    }
};

QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
