// The program's version record, in plain C++ so that both programs carry
// the same one: `tervane --version` and `tervane-cli --version` print
// VersionRecordText(), the desktop entry carries its fields, and the build
// reads kVersion from this file for the package's version (the top
// CMakeLists.txt), so the version is written here and nowhere else.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tervane {

inline constexpr std::string_view kVersion = "1.0.0.1";

struct VersionString {
    std::string_view name;
    std::string_view value;
};

// The version strings, U.S. English with the Unicode code page.
inline constexpr std::string_view kVersionTranslation = "0x0409 0x04B0";
inline constexpr std::array<VersionString, 11> kVersionStrings{{
    {"FileVersion", "1, 0, 0, 1"},
    {"ProductVersion", "1, 0, 0, 1"},
    {"FileDescription", "Tervane MFC Application"},
    {"InternalName", "Tervane"},
    {"OriginalFilename", "Tervane.EXE"},
    {"ProductName", "Tervane Application"},
    {"CompanyName", ""},
    {"Comments", ""},
    {"LegalTrademarks", ""},
    {"PrivateBuild", ""},
    {"SpecialBuild", ""},
}};

// The value of the version string of that name; empty when there is none.
constexpr std::string_view VersionStringValue(std::string_view name) {
    for (const VersionString& entry : kVersionStrings) {
        if (entry.name == name)
            return entry.value;
    }
    return {};
}

// Whether text is version written as the version strings write it: each
// '.' as ", " ("1.0.0.1" as "1, 0, 0, 1").
constexpr bool IsCommaVersion(std::string_view text, std::string_view version) {
    std::size_t at = 0;
    for (const char c : version) {
        const std::string_view expected =
            c == '.' ? std::string_view(", ") : std::string_view(&c, 1);
        if (text.substr(at, expected.size()) != expected)
            return false;
        at += expected.size();
    }
    return at == text.size();
}
static_assert(IsCommaVersion(VersionStringValue("FileVersion"), kVersion) &&
                  IsCommaVersion(VersionStringValue("ProductVersion"), kVersion),
              "the file and product version strings say kVersion");

// "Tervane Application 1.0.0.1" followed by one "Name: value" line per
// string and the translation, each line ended by a newline.
inline std::string VersionRecordText() {
    std::string text;
    text.append(VersionStringValue("ProductName")).append(" ").append(kVersion).append("\n");
    for (const VersionString& entry : kVersionStrings)
        text.append(entry.name).append(": ").append(entry.value).append("\n");
    text.append("Translation: ").append(kVersionTranslation).append("\n");
    return text;
}

}  // namespace tervane
