#include "forms/ZIPFRM.h"
#include "platform/Ctl3d.h"
#include "platform/MessageBox.h"
#include "platform/gui/QtMessageService.h"
#include "platform/gui/StyleCtl3d.h"
#include "resources/Pictures.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mordane"));
    app.setWindowIcon(ProgramIcon());

    QtMessageService messages;
    SetMessageService(&messages);
    StyleCtl3d ctl3d;
    SetCtl3dLibrary(&ctl3d);
    // THE TOOL RUNNER: the console-window runner of the tools is installed here
    // (SetToolRunner) once it is part of the program.

    // The whole command line is the archive to open (the .zip association passes one path).
    QStringList words = app.arguments().mid(1);
    const QString commandLine = words.join(QLatin1Char(' '));

    int result = 0;
    {
        MainFrm w;
        if (!w.Form_Load(commandLine))
            return 0;
        w.move(0, 0);
        w.setWindowIcon(ProgramIcon());
        w.showMaximized();
        result = app.exec();
    }
    SetCtl3dLibrary(nullptr);
    SetMessageService(nullptr);
    return result;
}
