// SPDX-License-Identifier: GPL-3.0-or-later
// A stored comment in the one-line comment box and back: line breaks as marks,
// an unedited comment returned byte for byte, an edited one with the breaks the
// user left in it.

#include "modules/CommentBox.h"

#include <QTest>

class TestCommentBox : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QByteArray>("written"); // for the edited text
        const QString mark(kLineBreakMark);
        QTest::newRow("one line") << QByteArray("Backup") << "Backup"
                                  << "Backup 2" << QByteArray("Backup 2");
        QTest::newRow("CR LF lines, one added")
            << QByteArray("one\r\ntwo") << "one" + mark + "two"
            << "one" + mark + "two" + mark + "three" << QByteArray("one\r\ntwo\r\nthree");
        QTest::newRow("LF lines, one removed") << QByteArray("a\nb\nc") << "a" + mark + "b" + mark + "c"
                                               << "a" + mark + "bc" << QByteArray("a\nbc");
        QTest::newRow("CR alone") << QByteArray("a\rb") << "a" + mark + "b"
                                  << "a" + mark + "b!" << QByteArray("a\rb!");
        QTest::newRow("a break at the end")
            << QByteArray("end\r\n") << "end" + mark << "end!" + mark << QByteArray("end!\r\n");
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb") << "a" + mark + mark + "b"
                                          << "A" + mark + mark + "b" << QByteArray("A\r\n\r\nb");
        // Code page 437 from an old archive: readable, and edited it becomes UTF-8.
        QTest::newRow("code page 437")
            << QByteArray("Caf\x82 \xb0\r\nx") << QString::fromUtf8("Café ░") + mark + "x"
            << QString::fromUtf8("Café ░") + mark + "y" << QByteArray("Caf\xc3\xa9 \xe2\x96\x91\r\ny");
        QTest::newRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f") << QString::fromUtf8("grüß")
                               << QString::fromUtf8("grüße")
                               << QByteArray("gr\xc3\xbc\xc3\x9f"
                                             "e");
        // No comment yet: a break the user put in is a DOS line end.
        QTest::newRow("none stored") << QByteArray() << ""
                                     << "x" + mark + "y" << QByteArray("x\r\ny");
    }
    void roundTrip() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        QFETCH(QByteArray, written);
        QCOMPARE(CommentBoxText(stored), shown);
        QCOMPARE(CommentFromBox(shown, stored), stored);
        QCOMPARE(CommentFromBox(edited, stored), written);
    }
};

QTEST_MAIN(TestCommentBox)
#include "tst_commentbox.moc"
