// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per program directory across processes: a second process is
// refused while the first runs, and a copy killed without cleaning up leaves
// the way free. The first copy's socket is reachable by its user alone.

#include "platform/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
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

    // The socket lives where only the user can reach it: in $XDG_RUNTIME_DIR when
    // that is the user's private directory, else in a private one of the user's.
    void socketOnlyInAPrivateDirectory_data() {
        QTest::addColumn<int>("runtimeMode"); // -1: no XDG_RUNTIME_DIR
        QTest::addColumn<bool>("inRuntimeDir");
        QTest::newRow("private") << 0700 << true;
        QTest::newRow("open to others") << 0755 << false;
        QTest::newRow("unset") << -1 << false;
    }
    void socketOnlyInAPrivateDirectory() {
        QFETCH(int, runtimeMode);
        QFETCH(bool, inRuntimeDir);
        QTemporaryDir programDir, runtime;
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        if (runtimeMode < 0) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)), 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        }
        const QString name = SingleInstance::SocketName(programDir.path());
        {
            SingleInstance first(programDir.path());
            QVERIFY(first.isFirst());
            QVERIFY(QFileInfo::exists(name));
        }
        QVERIFY(!QFileInfo::exists(name)); // the socket goes with its copy
        qputenv("XDG_RUNTIME_DIR", before);
        QCOMPARE(QFileInfo(name).path() == runtime.path(), inRuntimeDir);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(QFileInfo(name).path()).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        if (!inRuntimeDir)
            QCOMPARE(st.st_mode & 077, 0u);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
