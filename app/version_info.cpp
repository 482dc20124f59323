#include "app/version_info.h"

#include "framework/string_table.h"

namespace tervane {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The characters that make an Exec argument need quotes.
bool IsReserved(QChar c) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// An Exec argument: quoted when it holds a reserved character, with the
// double quote, backtick, dollar and backslash escaped by a backslash
// inside the quotes; '%' doubled (it starts a field code); then, the whole
// value being a string, each backslash doubled and a tab written as the
// string escape for a tab. So one backslash in the path is four in the file.
QString ExecArgument(const QString& path) {
    QString argument;
    bool quote = path.isEmpty();
    for (const QChar c : path) {
        quote = quote || IsReserved(c);
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            argument += QLatin1Char('\\');
        argument += c;
        if (c == QLatin1Char('%'))
            argument += c;
    }
    if (quote)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    QString value;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\'))
            value += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            value += QLatin1String("\\t");
        else
            value += c;
    }
    return value;
}

}  // namespace

QString VersionText() {
    return QString::fromStdString(VersionRecordText());
}

std::optional<QString> ExecPathProblem(const QString& executable) {
    for (const QChar c : executable) {
        if (c == QLatin1Char('\t'))
            continue;  // a blank: quoted and escaped like the others
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("it holds a control character (U+%1)")
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
        if (c == QChar::ReplacementCharacter)
            return QStringLiteral("it is not valid text in this system's encoding");
    }
    return std::nullopt;
}

QString DesktopEntryText(const QString& executable, const QString& icon) {
    QString text = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n");
    text += QLatin1String("Name=") + ApplicationTitle() + QLatin1Char('\n');
    text += QLatin1String("GenericName=Gear Train Design\n");
    text += QLatin1String(
        "Comment=Find the tooth counts of a spur gear train for a wanted "
        "ratio, and check its meshes\n");
    // The program opens the file it is given, such as a saved job.
    text += QLatin1String("Exec=") + ExecArgument(executable) + QLatin1String(" %f\n");
    text += QLatin1String("Icon=") + icon + QLatin1Char('\n');
    text += QLatin1String("Terminal=false\n");
    text += QLatin1String("Categories=Engineering;Science;\n");
    text += QLatin1String("Keywords=gear;gear train;spur gear;ratio;tooth count;module;\n");
    // The version record, readable by anyone who looks at the entry.
    text += QLatin1String("X-Tervane-Version=") + Text(kVersion) + QLatin1Char('\n');
    for (const VersionString& entry : kVersionStrings)
        text += QLatin1String("X-Tervane-") + Text(entry.name) + QLatin1Char('=') +
                Text(entry.value) + QLatin1Char('\n');
    text += QLatin1String("X-Tervane-Translation=") + Text(kVersionTranslation) + QLatin1Char('\n');
    return text;
}

}  // namespace tervane
