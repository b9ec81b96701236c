// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramArguments.h"

#include <QFile>

#include <cstdio>

// Turns the words after the program name into one action, and answers the options with a text and
// an exit status. RawArguments decodes argv, ParseProgramArguments sorts the words into a
// ProgramArguments, and AnswerProgramArguments prints what that calls for. Parsing goes left to
// right and stops at the first option that decides the action, so "--help -x" gives Help while "-x
// --help" refuses "-x". Parsing itself prints nothing.
ProgramArguments ParseProgramArguments(const QStringList& words) {
    ProgramArguments parsed;
    QStringList archive;
    bool options = true;
    for (const QString& word : words) {
        if (options && word == QLatin1String("--")) {
            // From here on each word belongs to the archive, so "-- --help" opens an archive named
            // "--help".
            options = false;
        } else if (options && word == QLatin1String("--help")) {
            parsed.action = ProgramArguments::Action::Help;
            return parsed;
        } else if (options && word == QLatin1String("--version")) {
            parsed.action = ProgramArguments::Action::Version;
            return parsed;
        } else if (options && word.startsWith(QLatin1Char('-'))) {
            // Tested after the exact matches, which also start with "-" and would otherwise be
            // refused. A lone "-" ends up here too.
            parsed.action = ProgramArguments::Action::Refuse;
            parsed.option = word;
            return parsed;
        } else {
            // A plain word does not end the options: "a.zip --version" still gives Version, and
            // the gathered word is dropped.
            archive.append(word);
        }
    }
    // The association passes one path; a path split into words by another caller is joined again.
    parsed.archive = archive.join(QLatin1Char(' '));
    // The action is still the default Run. The words "my" and "old.zip" give "my old.zip"; no
    // words give an empty archive.
    return parsed;
}

QString ProgramUsageText() {
    return QStringLiteral("Usage: mordane [ARCHIVE]\n"
                          "       mordane -- ARCHIVE\n"
                          "       mordane --help | --version\n"
                          "\n"
                          "Makes, extracts, lists and comments ZIP archives and makes self-extracting\n"
                          "programs in one window, with the pkzip, pkunzip and zip2exe tools.\n"
                          "With ARCHIVE, the window opens on that archive's contents.\n"
                          "\n"
                          "  --help     print this text and exit\n"
                          "  --version  print the version and exit\n"
                          "  --         end of options: an archive whose name starts with \"-\" follows\n"
                          "             (or name it ./-NAME)\n"
                          "\n"
                          "Settings: mordane.INI beside the program when its directory can be written\n"
                          "(a copy in a folder of its own); for an installed copy\n"
                          "$XDG_CONFIG_HOME/mordane/mordane.INI (default ~/.config/mordane/).\n"
                          "\n"
                          "Exit status: 0, or 2 for an unknown option.\n");
}

QString ProgramVersionText() {
    // MORDANE_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("mordane " MORDANE_VERSION "\n");
}

QString RefusalText(const QString& option) {
    return QStringLiteral("mordane: unknown option \"%1\"\n"
                          "Try \"mordane --help\"; an archive whose name starts with \"-\" is opened with "
                          "\"mordane -- NAME\".\n")
        .arg(option);
}

int AnswerProgramArguments(const ProgramArguments& arguments) {
    switch (arguments.action) {
    case ProgramArguments::Action::Help:
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while fputs reads it.
        std::fputs(ProgramUsageText().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramArguments::Action::Version:
        std::fputs(ProgramVersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramArguments::Action::Refuse:
        std::fputs(RefusalText(arguments.option).toLocal8Bit().constData(), stderr);
        return 2;
    // Run prints nothing and shares status 0 with the answered options, so a caller must look at
    // the action to tell them apart.
    case ProgramArguments::Action::Run:
        break;
    }
    return 0;
}

QStringList RawArguments(int argc, char* argv[]) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QFile::decodeName(argv[i]));
    return words;
}
