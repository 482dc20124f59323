#include "app/command_line.h"

#include <algorithm>

namespace tervane {

namespace {

bool IsSwitch(const QString& argument, QLatin1String name) {
    return argument.size() == name.size() + 1 &&
           (argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/'))) &&
           argument.mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

RegistrationSwitch FindRegistrationSwitch(const QStringList& arguments) {
    if (arguments.size() < 2)
        return RegistrationSwitch::None;  // the program path is never a switch
    QStringView last(arguments.last());
    if (last.startsWith(QLatin1String("--")))
        last = last.mid(2);
    else if (last.startsWith(QLatin1Char('-')) || last.startsWith(QLatin1Char('/')))
        last = last.mid(1);
    else
        return RegistrationSwitch::None;
    if (last.compare(QLatin1String("UnregServer"), Qt::CaseInsensitive) == 0)
        return RegistrationSwitch::Unregister;
    if (last.compare(QLatin1String("RegServer"), Qt::CaseInsensitive) == 0)
        return RegistrationSwitch::Register;
    return RegistrationSwitch::None;
}

CommandLineInfo ParseCommandLine(const QStringList& arguments) {
    CommandLineInfo info;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (IsSwitch(argument, QLatin1String("Embedding"))) {
            info.embedding = true;
        } else if (IsSwitch(argument, QLatin1String("Automation"))) {
            info.automation = true;
        } else if (argument == QLatin1String("--help")) {
            info.showHelp = true;
        } else if (argument == QLatin1String("--version")) {
            info.showVersion = true;
        } else if (argument == QLatin1String("--desktop-entry")) {
            info.printDesktopEntry = true;
        } else if (argument == QLatin1String("--screenshot")) {
            if (i + 1 < arguments.size())
                info.screenshotPath = arguments[++i];
        } else if (argument == QLatin1String("--screenshot-delay")) {
            if (i + 1 < arguments.size())
                info.screenshotDelayMs = std::max(0, arguments[++i].toInt());
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // not ours: ignored
        } else if (info.fileName.isEmpty() && !argument.isEmpty()) {
            info.shellCommand = CommandLineInfo::ShellCommand::FileOpen;
            info.fileName = argument;
        }
    }
    return info;
}

QString CommandLineHelp() {
    return QStringLiteral(
        "Usage: tervane [OPTION] [FILE]\n"
        "Find the tooth counts of a spur gear train for a wanted ratio, and check its\n"
        "meshes. Opens FILE, a saved job, or else starts a new one.\n"
        "\n"
        "Options:\n"
        "  --help           Print this help and exit\n"
        "  --version        Print the version record and exit\n"
        "  --desktop-entry  Print the program's desktop entry and exit\n"
        "  /RegServer       Put the desktop entry and icons in the user's data folder\n"
        "                   (XDG_DATA_HOME, or ~/.local/share) and exit\n"
        "  /UnregServer     Remove them again and exit\n"
        "\n"
        "The same searches without a window: tervane-cli --help.\n");
}

}  // namespace tervane
