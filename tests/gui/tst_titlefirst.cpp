// SPDX-License-Identifier: GPL-3.0-or-later
// The program builds its main window's title screen first and the hidden panels
// once the window has painted, or earlier when something needs them. Built that
// way, the window must be the window a whole build makes: every control with its
// look, text, hint and accessible names, the Tab order, the keys, and every
// state down to the pixel.

#include "GuiFixture.h"
#include "forms/ZIPFRM.h"
#include "platform/Ctl3d.h"
#include "platform/Services.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/StyleCtl3d.h"
#include "state/Globals.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// Colours are read from the palette as resolved for the control, so one inherited from a parent
// counts like one set on the control itself.
QString Colours(const QWidget* w) {
    QStringList names;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                     QPalette::Button, QPalette::ButtonText})
        names << w->palette().color(role).name();
    return names.join(QLatin1Char(','));
}

// The first matching type decides what is told, and a control of none of these types gives an
// empty string. Extra state is put into the text so that a plain string comparison finds it.
QString Contents(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text() + (label->pixmap().isNull() ? QString() : QStringLiteral(" [picture]"));
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text() + (button->isChecked() ? QStringLiteral(" [checked]") : QString());
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text() + QStringLiteral(" max=%1").arg(box->maxLength());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items.join(QLatin1Char('|')) + QStringLiteral(" current=%1").arg(combo->currentIndex());
    }
    // Selected items get a star: two items a and b with b selected give "a|b*".
    if (auto* list = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text() + (list->item(i)->isSelected() ? QStringLiteral("*") : QString());
        return items.join(QLatin1Char('|'));
    }
    return {};
}

// What a person or assistive technology can tell of every control, in order.
QStringList Describe(const MainFrm& w) {
    QStringList lines;
    // The search goes through all levels below the window and follows the object tree, so panels
    // built late must also add their controls in the same order as a whole build.
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        QStringList properties;
        for (const QByteArray& name : c->dynamicPropertyNames())
            properties << QString::fromLatin1(name) + QLatin1Char('=') + c->property(name).toString();
        // isHidden tells the control's own state: a control inside a hidden panel is not reported
        // as hidden unless it was hidden itself. Differences in panels not on show are therefore
        // found too.
        lines << QStringLiteral("%1 %2 [%3,%4 %5x%6] hidden=%7 enabled=%8 focus=%9 tracking=%10 opaque=%11")
                     .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                     .arg(c->x())
                     .arg(c->y())
                     .arg(c->width())
                     .arg(c->height())
                     .arg(c->isHidden())
                     .arg(c->isEnabled())
                     .arg(int(c->focusPolicy()))
                     .arg(c->hasMouseTracking())
                     .arg(c->testAttribute(Qt::WA_OpaquePaintEvent))
              << QStringLiteral("  font=%1 colours=%2").arg(c->font().toString(), Colours(c))
              << QStringLiteral("  name=%1 description=%2 %3")
                     .arg(c->accessibleName(), c->accessibleDescription(), properties.join(QLatin1Char(' ')))
              << QStringLiteral("  ") + Contents(c);
    }
    QStringList tabOrder;
    // The focus chain is a ring, so the walk ends on coming back to the window. It also holds
    // controls that Tab skips, which the focus policy filters out.
    for (QWidget* c = w.nextInFocusChain(); c != &w; c = c->nextInFocusChain()) {
        if (c->focusPolicy() & Qt::TabFocus)
            tabOrder << c->objectName();
    }
    lines << QStringLiteral("Tab order: ") + tabOrder.join(QLatin1Char(' '));
    return lines;
}

// Entry i of descriptions and entry i of photos belong to the same state. A complete start has
// five of each; a start that fails early returns with none.
struct Record {
    QList<QStringList> descriptions;
    QList<QImage> photos;
    QStringList messages;
    QString fileArea; // the directory list's directory when the panels were built
};

void Snap(MainFrm& w, Record& record) {
    record.descriptions << Describe(w);
    record.photos << w.grab().toImage();
}

// One start, from `launchDir`: the window built one way, the steps before and
// after its first paint, then every mode photographed and described; Enter on OK
// ends it.
Record Start(GuiFixture& fx, MainFrm::Build build, const QString& launchDir, const QString& commandLine,
             const std::function<void(MainFrm&)>& beforePaint) {
    // Both starts run in one process and share the globals, the message list and the current
    // directory. Each is set again here, since the first start leaves its own values behind, and
    // Form_Load changes the directory.
    ResetGlobals();
    fx.messages.boxes.clear();
    QDir::setCurrent(launchDir);
    Record record;
    MainFrm::RegisterCtl3dBeforeBuild(); // as the program does
    MainFrm w(nullptr, build);
    // A title-first window that already has its panels would prove nothing, so the record stays
    // empty and the caller's count of photos fails.
    if (build == MainFrm::Build::TitleFirst && w.PanelsBuilt())
        return record;
    if (!w.Form_Load(commandLine))
        return record;
    // This runs after the settings are loaded but before the window is shown, so a step that needs
    // a panel forces it to be built ahead of the paint.
    if (beforePaint)
        beforePaint(w);
    w.move(0, 0);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return record;
    // The panels may be built some time after the window is exposed. Describing it sooner would
    // compare a half-built window with a whole one.
    if (!QTest::qWaitFor([&w] { return w.PanelsBuilt(); }))
        return record;
    QCoreApplication::processEvents();
    record.fileArea = w.DirSel->path();
    Snap(w, record);
    // Both starts go through the modes in this one order within the same window, so whatever one
    // mode leaves behind for the next is compared as well. The comment mode comes last and is the
    // one in which OK is pressed.
    for (DBPush* mode : {w.DBUnarchive, w.DBArchive, w.DBSelf, w.DBComment}) {
        mode->click();
        QCoreApplication::processEvents();
        Snap(w, record);
    }
    w.CmndOK->setFocus();
    QTest::keyClick(w.CmndOK, Qt::Key_Return);
    record.messages = fx.messages.texts();
    return record;
}

// One member lies in a folder and the archive has a comment, so there are names, a path and a
// comment to read from it.
void MakeArchive(const QString& path) {
    const RunResult made = harness::Python(QStringLiteral("import sys, zipfile\n"
                                                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                                          "    z.writestr('README.TXT', 'notes\\n')\n"
                                                          "    z.writestr('docs/REPORT.DOC', 'report\\n')\n"
                                                          "    z.comment = b'The weekly notes'\n"),
                                           {path});
    QVERIFY2(made.exitCode == 0, made.err.constData());
}

} // namespace

class TestTitleFirst : public QObject {
    Q_OBJECT
private slots:
    void panelsWaitForTheFirstPaint() {
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        MainFrm w(nullptr, MainFrm::Build::TitleFirst);
        QVERIFY(!w.PanelsBuilt());
        // The frame itself exists from the start, but it has no children, and the pointers to
        // panel controls stay null until the panels are built.
        QVERIFY(w.Frame2->findChildren<QWidget*>().isEmpty());
        QVERIFY(!w.LstView && !w.TxtComment);
        QVERIFY(w.Form_Load(QString()));
        QVERIFY(!w.PanelsBuilt());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The build comes from the event loop, so it may not be done when the window is first
        // exposed; the check is repeated until it is.
        QTRY_VERIFY(w.PanelsBuilt());
        QVERIFY(w.LstView && w.TxtComment);
    }

    // Each row is a different way for the panels to come into being: after the paint, or earlier
    // because a click, an archive on the command line or a menu entry needs them.
    void sameWindowAsAWholeBuild_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("panels after the first paint") << "paint";
        QTest::newRow("a mode button before the paint") << "mode button";
        QTest::newRow("an archive on the command line") << "command line";
        QTest::newRow("a recent archive before the paint") << "recent archive";
    }
    void sameWindowAsAWholeBuild() {
        QFETCH(QString, how);
        GuiFixture fx;
        const QString archive = fx.path(QStringLiteral("BACKUP.ZIP"));
        MakeArchive(archive);
        // The recent archive row triggers the first recent entry in the menu, which comes from
        // this settings line.
        fx.writeSettings(fx.programDir.path(), {QStringLiteral("12/21/96  ") + archive});
        // Started elsewhere: Form_Load moves to the program directory before the panels exist.
        QTemporaryDir launch;
        QVERIFY(QDir(launch.path()).mkdir(QStringLiteral("sub")));
        harness::WriteFile(QDir(launch.path()).filePath(QStringLiteral("notes.txt")), "notes\n");
        // The path is compared as text with the directory list's own path, so links in the
        // temporary directory's name are resolved first.
        const QString launchDir = QDir(launch.path()).canonicalPath();

        const QString commandLine = how == "command line" ? archive : QString();
        // Left empty for the other two rows, and Start then skips the step.
        std::function<void(MainFrm&)> beforePaint;
        if (how == "mode button")
            beforePaint = [](MainFrm& w) { w.DBArchive->click(); };
        else if (how == "recent archive")
            beforePaint = [](MainFrm& w) { w.mnuAddOnItem[0]->trigger(); };

        // With the real 3-D controls, under which the scroll bars differ when built.
        fx.writeFile(QStringLiteral("CTL3D.DLL"), "3-D controls stand-in\n");
        // The library is declared before the scope that refers to it, so it outlives that scope
        // even if the test returns early.
        StyleCtl3d library;
        std::optional<ServicesScope> services(std::in_place);
        services->SetCtl3dLibrary(&library);
        const Record whole = Start(fx, MainFrm::Build::Whole, launchDir, commandLine, beforePaint);
        const Record titleFirst = Start(fx, MainFrm::Build::TitleFirst, launchDir, commandLine, beforePaint);
        // Unregistering comes while the library is still in force; only then is the scope ended,
        // before the comparisons, which need no window.
        library.Ctl3dUnregister(GetModuleHandle());
        services.reset();
        // The state after the build plus four modes. Without this fixed number, two starts that
        // both failed early would compare as equal.
        QCOMPARE(whole.photos.size(), 5);
        QCOMPARE(titleFirst.photos.size(), whole.photos.size());
        // The directory list must show where the program was started, though the current directory
        // has moved by the time late panels are built.
        QCOMPARE(whole.fileArea, launchDir);
        QCOMPARE(titleFirst.fileArea, whole.fileArea);
        // Descriptions are compared before pixels, because a differing line names the control,
        // while a differing photo gives only the number of the state: 0 is the window before the
        // mode clicks, 4 the comment mode.
        for (qsizetype i = 0; i < whole.photos.size(); ++i) {
            QCOMPARE(titleFirst.descriptions[i], whole.descriptions[i]);
            QVERIFY2(titleFirst.photos[i] == whole.photos[i],
                     qPrintable(QStringLiteral("state %1 differs").arg(i)));
        }
        // Enter pressed OK, which said what was missing.
        QVERIFY(!whole.messages.isEmpty());
        QCOMPARE(titleFirst.messages, whole.messages);
    }
};

QTEST_MAIN(TestTitleFirst)
#include "tst_titlefirst.moc"
