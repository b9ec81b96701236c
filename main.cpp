// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ZIPFRM.h"
#include "platform/Ctl3d.h"
#include "platform/MessageBox.h"
#include "platform/ProgramArguments.h"
#include "platform/Services.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/FontConfigWarmUp.h"
#include "platform/gui/QtMessageService.h"
#include "platform/gui/StyleCtl3d.h"
#include "resources/Pictures.h"

#include <QApplication>

// bench/startup/StartupBench.cpp times these steps; it follows them.
int main(int argc, char* argv[]) {
    // The options answer without a window or a display. Qt is given none of the
    // words, so that none of them (an archive named "-reverse") is read as Qt's.
    const ProgramArguments arguments = ParseProgramArguments(RawArguments(argc, argv));
    if (arguments.action != ProgramArguments::Action::Run)
        return AnswerProgramArguments(arguments);
    int qtArgc = 1;

    FontConfigWarmUp fonts;
    QApplication app(qtArgc, argv);
    fonts.listFontsAndImageFormats();
    app.setApplicationName(QStringLiteral("mordane"));
    app.setWindowIcon(ProgramIcon());

    QtMessageService messages;
    StyleCtl3d ctl3d;
    ConsoleToolRunner runner;
    Services services;
    services.messages = &messages;
    services.ctl3d = &ctl3d;
    services.toolRunner = &runner;
    // Declared after what it installs, it ends first, on every way out of main.
    ServicesScope installed(services);

    // The whole command line is the archive to open (the .zip association passes one path).
    const QString commandLine = arguments.archive;

    int result = 0;
    MainFrm::RegisterCtl3dBeforeBuild();
    {
        MainFrm w(nullptr, MainFrm::Build::TitleFirst);
        fonts.finish();
        // A second copy ends here, through the same clean-up as a whole run.
        if (w.Form_Load(commandLine)) {
            w.move(0, 0);
            w.setWindowIcon(ProgramIcon());
            w.showMaximized();
            result = app.exec();
        }
    }
    return result;
}
