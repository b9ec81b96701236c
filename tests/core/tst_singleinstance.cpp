// One running copy per program directory across processes: a second process is
// refused while the first runs, and a copy killed without cleaning up leaves
// the way free.

#include "platform/SingleInstance.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void otherProcessHoldsUntilKilled() {
        QTemporaryDir dir;
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            SingleInstance held(dir.path());
            const char answer = held.isFirst() ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            ::pause(); // until killed
            ::_exit(0);
        }
        QVERIFY(child > 0);
        ::close(ready[1]);
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(answer, 'y');
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.isFirst());
        }
        QCOMPARE(::kill(child, SIGKILL), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        SingleInstance after(dir.path());
        QVERIFY(after.isFirst());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
