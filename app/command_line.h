// The program's command line: the two desktop-registration switches, looked
// for first, then the standard parser.
#pragma once

#include <QString>
#include <QStringList>

namespace tervane {

enum class RegistrationSwitch { None, Register, Unregister };

// arguments: program path first. A switch is a whole argument, the last
// one on the line: "RegServer" or "UnregServer" in any letter case after
// "-", "/" or "--". Never part of a longer argument: on this platform a
// slash starts a path, so ".../docs/RegServer" is a document to open. A
// switch followed by anything else, an empty argument included, is none.
RegistrationSwitch FindRegistrationSwitch(const QStringList& arguments);

// What the standard parser makes of the arguments after the program path.
struct CommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen };
    ShellCommand shellCommand = ShellCommand::FileNew;
    QString fileName;  // FileOpen: the first argument that is no option

    // "-Embedding", "/Embedding", "-Automation", "/Automation" (any case):
    // started to serve objects, of which there are none.
    bool embedding = false;
    bool automation = false;

    bool showHelp = false;           // --help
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

// What --help prints: the usage and the switches a user gives (the manual
// page is made from it).
QString CommandLineHelp();

}  // namespace tervane
