// SPDX-License-Identifier: GPL-3.0-or-later
// The self-extractor panel's option buttons run their action once for each
// click or key that selects them, and once more for a click on the one already
// selected.

#include "PanelDriver.h"

#include "platform/gui/DBPush.h"
#include "platform/gui/FileListBox.h"

#include <QRadioButton>

// A run of an option's action is recognised by the trace it leaves in the window. The test wipes
// that trace, selects the option, and counts how often the trace comes back.
class TestSelfOptionClicks : public QObject {
    Q_OBJECT
private slots:
    void actionRunsOncePerChoice_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("selectedBefore");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("destination, clicked") << "SelfDestDirOpt" << false << false;
        QTest::newRow("destination, clicked again") << "SelfDestDirOpt" << true << false;
        QTest::newRow("destination, arrow key") << "SelfDestDirOpt" << false << true;
        QTest::newRow("archive, clicked") << "SelfZipOpt" << false << false;
        QTest::newRow("archive, clicked again") << "SelfZipOpt" << true << false;
        QTest::newRow("archive, arrow key") << "SelfZipOpt" << false << true;
    }
    void actionRunsOncePerChoice() {
        QFETCH(QString, option);
        QFETCH(bool, selectedBefore);
        QFETCH(bool, byKey);
        PanelDriver fx;
        QTemporaryDir dir;
        QVERIFY(fx.start(fx.w.DBSelf, dir.path()));
        MainFrm& w = fx.w;
        const bool destination = option == "SelfDestDirOpt";
        QRadioButton* target = destination ? w.SelfDestDirOpt : w.SelfZipOpt;
        QRadioButton* other = destination ? w.SelfZipOpt : w.SelfDestDirOpt;
        // Clicking the other button first leaves the target unselected, so selecting it will emit
        // toggled. When the row wants it selected already, the click goes to the target itself.
        fx.clickMark(selectedBefore ? target : other);
        QVERIFY(target->isChecked() == selectedBefore);

        // What the action leaves behind, wiped each time it is counted, so a
        // second run shows.
        const auto done = [&] {
            return destination ? !w.SelfDestDir->text().isEmpty() : w.FileSel->isEnabled();
        };
        const auto wipe = [&] {
            if (destination)
                w.SelfDestDir->clear();
            else
                w.FileSel->setEnabled(false);
        };
        int runs = 0;
        wipe();
        // Slots run in the order they were connected, so an action the window hung on toggled
        // earlier has left its trace by now. It is counted and wiped here; a further run after
        // this signal leaves a new trace, which the check at the end counts, making 2.
        QObject::connect(target, &QRadioButton::toggled, &w, [&](bool on) {
            if (on && done()) {
                ++runs;
                wipe();
            }
        });
        if (byKey) {
            // The arrow key goes to the selected button and moves the selection: Down from
            // SelfZipOpt to SelfDestDirOpt, Up the other way.
            other->setFocus();
            QTest::keyClick(other, destination ? Qt::Key_Down : Qt::Key_Up);
        } else {
            fx.clickMark(target);
        }
        QVERIFY(target->isChecked());
        // A click on a button already selected emits no toggled, so in the "clicked again" rows
        // this check alone can count the run.
        if (done())
            ++runs;
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestSelfOptionClicks)
#include "tst_selfoptionclicks.moc"
