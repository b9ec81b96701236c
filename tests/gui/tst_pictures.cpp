// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the program shows come from the image data the build stored;
// they must be the very pixels that drawing them gives, and a picture the
// build did not store is drawn.

#include "resources/PictureDrawing.h"
#include "resources/Pictures.h"
#include "resources/StoredPictures.h"

#include <QImage>
#include <QtTest>

#include <functional>

namespace {

// Checks pictures row by row: the data function lists a stored name and two functions per row, and
// the test body calls both and compares the images. Both sides pass through one pixel format
// first, because QImage counts images of different formats as unequal. Whether the name is in the
// store is checked separately from the pixels.
QImage Comparable(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void shownIsDrawn_data() {
        QTest::addColumn<QByteArray>("stored"); // the stored name, empty when none is stored
        QTest::addColumn<std::function<QImage()>>("shown");
        QTest::addColumn<std::function<QImage()>>("drawn");
        // The explicit std::function matches the column's type, which a bare lambda would not. The
        // picture is made only when the test body calls it.
        const auto picture = [](QPixmap (*f)()) {
            return std::function<QImage()>([f] { return f().toImage(); });
        };
        const auto program = [](int size) {
            return std::function<QImage()>([size] { return ProgramPicture(size).toImage(); });
        };
        const auto drawnProgram = [](int size) {
            return std::function<QImage()>([size] { return DrawnProgramImage(size); });
        };
        QTest::newRow("archive") << QByteArray("archive") << picture(ArchivePicture)
                                 << picture(DrawnArchivePicture);
        QTest::newRow("unarchive") << QByteArray("unarchive") << picture(UnarchivePicture)
                                   << picture(DrawnUnarchivePicture);
        QTest::newRow("self") << QByteArray("self") << picture(SelfPicture) << picture(DrawnSelfPicture);
        QTest::newRow("comment") << QByteArray("comment") << picture(CommentPicture)
                                 << picture(DrawnCommentPicture);
        QTest::newRow("exit") << QByteArray("exit") << picture(ExitPicture) << picture(DrawnExitPicture);
        QTest::newRow("step mark") << QByteArray("stepmark") << picture(StepMarkPicture)
                                   << picture(DrawnStepMarkPicture);
        // Size 16, for example, gives the row "program 16" and the stored name "program-16".
        for (int size : {16, 32, 48, 64})
            QTest::addRow("program %d", size)
                << "program-" + QByteArray::number(size) << program(size) << drawnProgram(size);
        // 24 is not among the sizes above, so the empty name makes the body expect nothing in the
        // store.
        QTest::newRow("program 24, not stored") << QByteArray() << program(24) << drawnProgram(24);
    }
    void shownIsDrawn() {
        QFETCH(QByteArray, stored);
        QFETCH(std::function<QImage()>, shown);
        QFETCH(std::function<QImage()>, drawn);
        // Equal pixels alone would not tell a stored picture from one drawn on demand. "archive"
        // must give a non-null result; the empty name looks up "program-24", which must give null.
        QCOMPARE(StoredPicture(stored.isEmpty() ? "program-24" : stored.constData()).isNull(),
                 stored.isEmpty());
        const QImage expected = Comparable(drawn());
        const QImage actual = Comparable(shown());
        // Sizes go first, so that a mismatch reports both values; the pixel check only says true
        // or false.
        QCOMPARE(actual.size(), expected.size());
        QVERIFY(actual == expected);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
