// Photographs the main window in its five states (the title panel and the four
// job panels) and the PKZIP directory dialog, for a look at the layout.
// Usage: mordane_screenshots <program directory> <output folder>

#include "forms/CONFIG.h"
#include "forms/ZIPFRM.h"
#include "platform/SystemInfo.h"
#include "platform/doubles/RecordingMessageService.h"
#include "platform/gui/StyleCtl3d.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QThread>

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool Save(QWidget* window, const QString& folder, const QString& name) {
    Settle();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = window->grab().save(file);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << file << Qt::endl;
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: mordane_screenshots <program directory> <output folder>" << Qt::endl;
        return 2;
    }
    QDir().mkpath(args[2]);
    RecordingMessageService messages; // a box must not wait for a person here
    StyleCtl3d ctl3d;
    SetCtl3dLibrary(&ctl3d);
    SetProgramDirForTest(QDir(args[1]).absolutePath());

    bool ok = true;
    {
        MainFrm w;
        if (!w.Form_Load(QString()))
            return 1;
        w.move(0, 0);
        w.show();
        ok &= Save(&w, args[2], QStringLiteral("1-title"));
        w.DBArchive_Click();
        ok &= Save(&w, args[2], QStringLiteral("2-archive"));
        w.DBUnarchive_Click();
        ok &= Save(&w, args[2], QStringLiteral("3-unarchive"));
        w.DBSelf_Click();
        ok &= Save(&w, args[2], QStringLiteral("4-selfextractor"));
        w.DBComment_Click();
        ok &= Save(&w, args[2], QStringLiteral("5-comment"));

        auto* dialog = new FrmConfigure(&w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        ok &= Save(dialog, args[2], QStringLiteral("6-configure"));
        dialog->close();
        w.close();
    }
    for (const ShownBox& box : messages.boxes)
        QTextStream(stdout) << "message: " << box.text << Qt::endl;
    SetCtl3dLibrary(nullptr);
    return ok ? 0 : 1;
}
