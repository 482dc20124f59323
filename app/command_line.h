// The program's command line: the two desktop-registration switches, looked
// for in the whole line first, then the standard parser.
#pragma once

#include <QString>
#include <QStringList>

namespace tervane {

enum class RegistrationSwitch { None, Register, Unregister };

// The line as the system reports it: the arguments, program path first,
// joined with single blanks.
QString JoinCommandLine(const QStringList& arguments);

// At each '-' or '/', from the first on, everything after it to the very
// end of the line is compared, ignoring letter case, with "UnregServer" and
// then "RegServer". So the switch is found only as the last thing on the
// line, and a switch followed by anything else, a blank included, is not.
RegistrationSwitch FindRegistrationSwitch(const QString& commandLine);

// What the standard parser makes of the arguments after the program path.
struct CommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen };
    ShellCommand shellCommand = ShellCommand::FileNew;
    QString fileName;  // FileOpen: the first argument that is no option

    // "-Embedding", "/Embedding", "-Automation", "/Automation" (any case):
    // started to serve objects, of which there are none.
    bool embedding = false;
    bool automation = false;

    bool showVersion = false;        // --version
    bool printDesktopEntry = false;  // --desktop-entry
    // --screenshot FILE: a developer's hook. Once the main window is on
    // screen, write its picture to FILE, report on stderr how long after
    // I AGREE that was, and end.
    QString screenshotPath;
    // --screenshot-delay MS: take that picture MS milliseconds after the
    // window is on screen, working as usual meanwhile (a driver can type).
    int screenshotDelayMs = 0;
};

// Options the parser does not know are ignored; an argument that begins
// with '/' and is no known switch is a file name (a path).
CommandLineInfo ParseCommandLine(const QStringList& argumentsAfterProgram);

}  // namespace tervane
