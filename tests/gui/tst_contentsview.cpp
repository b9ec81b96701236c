// SPDX-License-Identifier: GPL-3.0-or-later
// The contents view of the real window with an archive whose names are long,
// alike at their start, or hold control characters, and whose sizes run to ten
// digits: what each line shows narrow and widened, its tool tip and what a
// screen reader reads; and the file area's headings in every mode after the
// view was widened.

#include "GuiFixture.h"

#include "forms/ContentsListBox.h"
#include "forms/ZIPFRM.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/Twips.h"
#include "tests/support/RawZip.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

// Member names (as stored) and declared sizes. The three reports differ only
// past their first ten characters; two names hold control characters.
const QList<QPair<QByteArray, qint64>> kMembers{
    {"reports/2024/report-2024-01.txt", 7},
    {"reports/2025/report-2024-02.txt", 123456789},
    {"old/report-2024-03.txt", 4294967295},
    {"a\tb.txt", 12},
    {"n\nl\x7f.txt", 1},
};

struct ContentsView : GuiFixture {
    explicit ContentsView(const QList<QPair<QByteArray, qint64>>& members = kMembers) {
        QString script = QStringLiteral("z = Zip()\n");
        for (const auto& [name, size] : members)
            script += QStringLiteral("z.add(bytes.fromhex('%1'), b'x', method=0, size=%2)\n")
                          .arg(QString::fromLatin1(name.toHex()), QString::number(size));
        script += QStringLiteral("z.save(sys.argv[1])\n");
        zip = path(QStringLiteral("reports.zip"));
        const RunResult made = harness::RawZip(script, zip);
        QVERIFY2(made.exitCode == 0, made.err.constData());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.OpenArchiveFromPath(zip);
        QCOMPARE(w.LstView->count(), int(members.size()));
        ready = true;
    }
    ~ContentsView() { w.close(); }

    // The tool tip the view shows when the mouse rests on a line.
    QString toolTipAt(int row) {
        QToolTip::hideText();
        const QRect line = w.LstView->lineRect(row);
        QHelpEvent help(QEvent::ToolTip, line.center(), w.LstView->viewport()->mapToGlobal(line.center()));
        QCoreApplication::sendEvent(w.LstView->viewport(), &help);
        return QToolTip::text();
    }

    QString zip;
    MainFrm w;
    bool ready = false;
};

} // namespace

class TestContentsView : public QObject {
    Q_OBJECT
private slots:
    // A cut name keeps both ends, so names alike at their start stay apart;
    // the widened view gives the names the room it has beside the other columns.
    void longNamesKeepBothEnds() {
        // Sizes of a few digits leave the widened view room to spare.
        QList<QPair<QByteArray, qint64>> reports = kMembers.mid(0, 3);
        for (auto& member : reports)
            member.second = 1234;
        ContentsView fx(reports);
        QVERIFY(fx.ready);
        for (bool widened : {false, true}) {
            if (widened)
                QTest::mouseClick(fx.w.CmndExpand, Qt::LeftButton);
            QStringList shown;
            for (int row = 0; row < 3; ++row) {
                const QList<TabStopDelegate::Field> fields = fx.w.LstView->shownFields(row);
                QCOMPARE(fields.size(), 3);
                shown << fields[0].text;
            }
            if (!widened) {
                // Cut, each keeps its start and its end, and the three stay apart.
                for (const QString& name : shown)
                    QVERIFY2(name.startsWith(QStringLiteral("/rep")) &&
                                 name.endsWith(QStringLiteral(".txt")) && name.contains(QChar(0x2026)),
                             qPrintable(name));
                QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
                continue;
            }
            // Widened, the names have the room the other columns leave.
            QCOMPARE(shown,
                     (QStringList{"/report-2024-01.txt", "/report-2024-02.txt", "/report-2024-03.txt"}));
            // Every column still shows, without sideways scrolling.
            const QList<TabStopDelegate::Field> last = fx.w.LstView->shownFields(2);
            const int end = last[2].x + fx.w.LstView->fontMetrics().horizontalAdvance(last[2].text);
            QVERIFY2(end <= fx.w.LstView->viewport()->width(), qPrintable(QString::number(end)));
        }
    }

    // Every line's columns stand where the others' do: beside a ten-digit size,
    // and beside a name that holds a TAB or a line break, which show as marks.
    void columnsStayInLine() {
        ContentsView fx;
        QVERIFY(fx.ready);
        for (bool widened : {false, true}) {
            if (widened)
                QTest::mouseClick(fx.w.CmndExpand, Qt::LeftButton);
            const QList<TabStopDelegate::Field> first = fx.w.LstView->shownFields(0);
            for (int row = 0; row < fx.w.LstView->count(); ++row) {
                const QList<TabStopDelegate::Field> fields = fx.w.LstView->shownFields(row);
                QCOMPARE(fields.size(), 3);
                QCOMPARE(fields[1].x, first[1].x);
                QCOMPARE(fields[2].x, first[2].x);
                QCOMPARE(fields[1].text, QStringLiteral(" ") + QString::number(kMembers[row].second));
                QVERIFY(fields[0].x + fx.w.LstView->fontMetrics().horizontalAdvance(fields[0].text) <
                        fields[1].x);
                QCOMPARE(fields[2].text, QStringLiteral("01/01/1980   00:00:00"));
                for (const QChar c : fields[0].text)
                    QVERIFY2(c.category() != QChar::Other_Control, qPrintable(fields[0].text));
            }
            QCOMPARE(fx.w.LstView->shownFields(3)[0].text, QStringLiteral("a\u2409b.txt"));
            QCOMPARE(fx.w.LstView->shownFields(4)[0].text, QStringLiteral("n\u240Al\u2421.txt"));
        }
    }

    // The tool tip is the member's full name; what a screen reader reads is the
    // whole listing line.
    void fullNameAsToolTip() {
        ContentsView fx;
        QVERIFY(fx.ready);
        QCOMPARE(fx.toolTipAt(1), QStringLiteral("reports/2025/report-2024-02.txt"));
        QCOMPARE(fx.toolTipAt(3), QStringLiteral("a\u2409b.txt"));
        QTest::mouseClick(fx.w.CmndExpand, Qt::LeftButton);
        QCOMPARE(fx.toolTipAt(2), QStringLiteral("old/report-2024-03.txt"));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(fx.w.LstView);
        QVERIFY(list && list->childCount() == fx.w.LstView->count());
        QCOMPARE(list->child(1)->text(QAccessible::Name), fx.w.LstView->lineText(1));
        QCOMPARE(fx.w.LstView->lineText(1),
                 QStringLiteral("/report-2024-02.txt\t 123456789\t01/01/1980   00:00:00"));
    }

    // After the view was widened in the unarchive panel, every job shows the
    // file area's headings where its own panel has them.
    void headingsOfEveryModeAfterExpand_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("heading4"); // empty: hidden
        QTest::addColumn<int>("left4");
        QTest::newRow("Zip") << "DBArchive"
                             << "Wild Cards" << 5880;
        QTest::newRow("SelfZip") << "DBSelf"
                                 << "" << 0;
        QTest::newRow("Comment") << "DBComment"
                                 << "" << 0;
        QTest::newRow("UnZip") << "DBUnarchive"
                               << "File Contents" << 6000;
    }
    void headingsOfEveryModeAfterExpand() {
        QFETCH(QString, button);
        QFETCH(QString, heading4);
        QFETCH(int, left4);
        ContentsView fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        QVERIFY(w.ViewExpanded && w.LblCaption[3]->isHidden());
        QTest::mouseClick(w.findChild<DBPush*>(button), Qt::LeftButton);

        QVERIFY(w.LblCaption[3]->isVisible());
        QCOMPARE(w.LblCaption[3]->text(), QStringLiteral("File Select"));
        QCOMPARE(w.LblCaption[4]->isVisible(), !heading4.isEmpty());
        if (!heading4.isEmpty()) {
            QCOMPARE(w.LblCaption[4]->text(), heading4);
            QCOMPARE(w.LblCaption[4]->x(), Twips(left4));
        }
        QVERIFY(!w.ViewExpanded);
        QCOMPARE(w.CmndExpand->text(), QStringLiteral("Expand"));
        QCOMPARE(w.LstView->geometry().left(), Twips(7200));
    }
};

QTEST_MAIN(TestContentsView)
#include "tst_contentsview.moc"
