// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its layout, and the system report from a faked flag word and
// free memory, refreshed at every activation.

#include "forms/ABOUT.h"
#include "tests/doubles/FixedSystemReport.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Checks FrmAbout against a FixedSystemReport that supplies the flags and free bytes in place of
// the system's. The labels are filled when the dialog becomes active, so tests that read the
// report show the dialog and wait for activation first. Each test creates its report before the
// dialog, and the report has to be in place by then. The closing tests hand the dialog's deletion
// over to the dialog itself.
class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void layout() {
        FixedSystemReport report(WF_ENHANCED, 0);
        FrmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.size(), QSize(357, 216));
        QCOMPARE(about.palette().color(QPalette::Window), QColor(192, 192, 192));
        QVERIFY(about.LblProgName->text().startsWith("MORDANE vers. 2.5 "));
        QVERIFY(about.LblProgName->text().contains(QChar(0x00A9)));
        QCOMPARE(about.LblLine->text(), QString(36, '_'));
        QCOMPARE(about.Picture1->pixmap().size(), QSize(32, 32));
        // The interval is set although the timer stands still, both when the dialog is built and
        // after activations.
        QCOMPARE(about.Timer1->interval(), 1000);
        QVERIFY(!about.Timer1->isActive());
        QCOMPARE(about.cmdOK->text(), QStringLiteral("OK"));
    }

    // Name, version and notice stand on one line, clear of the OK button.
    void nameOnOneLine() {
        FixedSystemReport report(WF_ENHANCED, 0);
        FrmAbout about;
        about.show();
        // Measured once the window is on screen, with the font and geometry it is really shown
        // with.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QLabel* name = about.LblProgName;
        const QFontMetrics metrics(name->font());
        // horizontalAdvance gives the width of the text set on a single line, so a text that fits
        // needs no wrapping. A failure prints the measured width.
        QVERIFY2(metrics.horizontalAdvance(name->text()) <= name->contentsRect().width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(name->text()))));
        QVERIFY(name->geometry().right() < about.cmdOK->geometry().left());
    }

    // Right-hand texts begin with an empty line, which keeps the memory and co-processor values
    // level with their captions under the mode line. In the 24 GB row, quint64(24) comes first so
    // that the whole product is computed in 64 bits; as int it would overflow.
    void report_data() {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<quint64>("freeBytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        // Kilobytes are rounded down: 8 MB plus 1023 bytes is one byte short of 8,193 KB and shows
        // as 8,192.
        QTest::newRow("enhanced, co-processor")
            << quint32(WF_ENHANCED | WF_80x87) << quint64(8 * 1024 * 1024 + 1023) << "en_US"
            << "386 Enhanced Mode\nMemory:\nMath Co-Processor:"
            << "\n8,192 KB Free\nPresent";
        QTest::newRow("standard, none") << quint32(0x0001) << quint64(640 * 1024) << "en_US"
                                        << "Standard Mode\nMemory:\nMath Co-Processor:"
                                        << "\n640 KB Free\nNone";
        QTest::newRow("below 1 KB") << quint32(WF_ENHANCED) << quint64(1023) << "en_US"
                                    << "386 Enhanced Mode\nMemory:\nMath Co-Processor:"
                                    << "\n0 KB Free\nNone";
        // Thousands are grouped as the locale groups them.
        QTest::newRow("beyond 4 GB, en_US")
            << quint32(WF_ENHANCED | WF_80x87) << quint64(24) * 1024 * 1024 * 1024 << "en_US"
            << "386 Enhanced Mode\nMemory:\nMath Co-Processor:"
            << "\n25,165,824 KB Free\nPresent";
        QTest::newRow("de_DE") << quint32(WF_ENHANCED) << quint64(8 * 1024 * 1024) << "de_DE"
                               << "386 Enhanced Mode\nMemory:\nMath Co-Processor:"
                               << "\n8.192 KB Free\nNone";
        // The C locale writes numbers without group separators, hence 8192 where en_US has 8,192.
        QTest::newRow("C") << quint32(WF_ENHANCED) << quint64(8 * 1024 * 1024) << "C"
                           << "386 Enhanced Mode\nMemory:\nMath Co-Processor:"
                           << "\n8192 KB Free\nNone";
    }
    void report() {
        QFETCH(quint32, flags);
        QFETCH(quint64, freeBytes);
        QFETCH(QString, locale);
        QFETCH(QString, left);
        QFETCH(QString, right);
        FixedSystemReport report(flags, freeBytes);
        // A default-constructed QLocale takes the current default, which is kept here to be put
        // back.
        const QLocale before;
        // Set before the dialog is shown, because the number is formatted during activation.
        QLocale::setDefault(QLocale(locale));
        auto* about = new FrmAbout;
        about->show();
        QVERIFY(QTest::qWaitForWindowActive(about));
        // Put back before the comparisons, since a failed QCOMPARE leaves the function at once and
        // later tests would inherit the row's locale.
        QLocale::setDefault(before);
        QCOMPARE(about->LblMem->text(), left);
        QCOMPARE(about->LblFree->text(), right);
        delete about;
    }

    // Every activation reads the system again; the timer never runs.
    void refreshedOnActivation() {
        FixedSystemReport report(WF_ENHANCED, 2048);
        // Exists only to take the activation away from the dialog, so that it can be activated a
        // second time.
        QWidget other;
        auto* about = new FrmAbout;
        about->show();
        QVERIFY(QTest::qWaitForWindowActive(about));
        QCOMPARE(about->LblFree->text(), QStringLiteral("\n2 KB Free\nNone"));
        // Changes the source only. The labels must keep the old 2 KB until the dialog is activated
        // again, even while it loses the activation.
        report.freeBytes = 4096;
        report.flags = WF_80x87;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(about->LblFree->text(), QStringLiteral("\n2 KB Free\nNone"));
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about));
        // 4096 bytes make 4 KB, and the new flags have the co-processor bit but not the enhanced
        // one, so the mode changes too.
        QCOMPARE(about->LblFree->text(), QStringLiteral("\n4 KB Free\nPresent"));
        QVERIFY(about->LblMem->text().startsWith("Standard Mode\n"));
        QVERIFY(!about->Timer1->isActive());
        delete about;
    }

    void closing_data() {
        QTest::addColumn<int>("key"); // 0: a click on OK
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void closing() {
        QFETCH(int, key);
        FixedSystemReport report(WF_ENHANCED, 0);
        // QPointer turns null when the dialog is destroyed. The test never deletes the dialog, so
        // closing it has to.
        QPointer<FrmAbout> about = new FrmAbout;
        about->show();
        QVERIFY(QTest::qWaitForWindowActive(about));
        QTimer* timer = about->Timer1;
        timer->start(); // whatever started it, OK stops it
        // Starts as true, so the test also fails if finished is never emitted.
        bool runningAtEnd = true;
        // The timer is read while finished is being emitted, as it may be gone together with the
        // dialog afterwards.
        connect(about.data(), &QDialog::finished, this, [&] { runningAtEnd = timer->isActive(); });
        if (key == 0)
            QTest::mouseClick(about->cmdOK, Qt::LeftButton);
        else
            QTest::keyClick(about, Qt::Key(key));
        // Keeps processing events until the dialog is gone, which allows for a deletion that is
        // deferred to the event loop.
        QTRY_VERIFY(!about);
        QVERIFY(!runningAtEnd);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
