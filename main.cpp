#include "forms/ZIPFRM.h"
#include "platform/Ctl3d.h"
#include "platform/MessageBox.h"
#include "platform/ProgramArguments.h"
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
    SetMessageService(&messages);
    StyleCtl3d ctl3d;
    SetCtl3dLibrary(&ctl3d);
    ConsoleToolRunner runner;
    SetToolRunner(&runner);

    // The whole command line is the archive to open (the .zip association passes one path).
    const QString commandLine = arguments.archive;

    int result = 0;
    MainFrm::RegisterCtl3dBeforeBuild();
    {
        MainFrm w(nullptr, MainFrm::Build::TitleFirst);
        fonts.finish();
        // A second copy ends here, through the same clean-up as a whole run: the
        // services set above must not outlive the objects they point at.
        if (w.Form_Load(commandLine)) {
            w.move(0, 0);
            w.setWindowIcon(ProgramIcon());
            w.showMaximized();
            result = app.exec();
        }
    }
    SetToolRunner(nullptr);
    SetCtl3dLibrary(nullptr);
    SetMessageService(nullptr);
    return result;
}
