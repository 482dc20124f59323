#include "app/command_line.h"

#include <algorithm>

#include <QRegularExpression>

namespace tervane {

namespace {

bool IsSwitch(const QString& argument, QLatin1String name) {
    return argument.size() == name.size() + 1 &&
           (argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/'))) &&
           argument.mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString JoinCommandLine(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

RegistrationSwitch FindRegistrationSwitch(const QString& commandLine) {
    static const QRegularExpression kSwitchMark(QStringLiteral("[-/]"));
    for (qsizetype at = commandLine.indexOf(kSwitchMark); at >= 0;
         at = commandLine.indexOf(kSwitchMark, at + 1)) {
        const QStringView rest = QStringView(commandLine).mid(at + 1);
        if (rest.compare(QLatin1String("UnregServer"), Qt::CaseInsensitive) == 0)
            return RegistrationSwitch::Unregister;
        if (rest.compare(QLatin1String("RegServer"), Qt::CaseInsensitive) == 0)
            return RegistrationSwitch::Register;
    }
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

}  // namespace tervane
