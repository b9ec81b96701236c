// SPDX-License-Identifier: GPL-3.0-or-later
// The program gives the 3-D style before its main window is built; windows built
// earlier get it from Form_Load. Either way every state of the window must look
// the same, down to the pixel.

#include "GuiFixture.h"
#include "forms/ZIPFRM.h"
#include "platform/Ctl3d.h"
#include "platform/Services.h"
#include "platform/gui/StyleCtl3d.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStyle>
#include <QtTest>
#include <optional>

namespace {

// One start with the real 3-D library, photographed in each of its states; the
// platform's style is back afterwards.
QList<QImage> PhotographStart(bool registeredBeforeBuild) {
    StyleCtl3d library;
    std::optional<ServicesScope> services(std::in_place);
    services->SetCtl3dLibrary(&library);
    if (registeredBeforeBuild)
        MainFrm::RegisterCtl3dBeforeBuild();
    QList<QImage> photos;
    {
        MainFrm w;
        if (w.Form_Load(QString())) {
            w.move(0, 0);
            w.show();
            if (QTest::qWaitForWindowExposed(&w)) {
                photos << w.grab().toImage();
                w.DBUnarchive_Click();
                // Two lines: the box's scroll bar then has a range to show.
                w.TxtShowCom->setPlainText(QStringLiteral("one\ntwo"));
                photos << w.grab().toImage();
                w.DBArchive_Click();
                photos << w.grab().toImage();
                w.DBSelf_Click();
                photos << w.grab().toImage();
                w.DBComment_Click();
                photos << w.grab().toImage();
            }
        }
    }
    library.Ctl3dUnregister(GetModuleHandle());
    services.reset();
    return photos;
}

} // namespace

class TestCtl3dBeforeBuild : public QObject {
    Q_OBJECT
private slots:
    void everyStateLooksAsWhenFormLoadGaveTheStyle() {
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        fx.writeFile(QStringLiteral("CTL3D.DLL"), "3-D controls stand-in\n");
        const QString platformStyle = QApplication::style()->name();
        const QList<QImage> atLoad = PhotographStart(false);
        QCOMPARE(QApplication::style()->name(), platformStyle);
        const QList<QImage> beforeBuild = PhotographStart(true);
        QCOMPARE(QApplication::style()->name(), platformStyle);
        QCOMPARE(atLoad.size(), 5);
        QCOMPARE(beforeBuild.size(), atLoad.size());
        for (qsizetype i = 0; i < atLoad.size(); ++i)
            QVERIFY2(beforeBuild[i] == atLoad[i], qPrintable(QStringLiteral("state %1 differs").arg(i)));
    }

    void secondRegistrationKeepsTheStyle() {
        StyleCtl3d library;
        library.Ctl3dRegister(1);
        library.Ctl3dAutoSubclass(1);
        const QStyle* classic = QApplication::style();
        library.Ctl3dRegister(1);
        library.Ctl3dAutoSubclass(1);
        QCOMPARE(QApplication::style(), classic);
        library.Ctl3dUnregister(1);
        QVERIFY(QApplication::style() != classic);
    }
};

QTEST_MAIN(TestCtl3dBeforeBuild)
#include "tst_ctl3dbeforebuild.moc"
