// Runs tervane-cli in-process and keeps what it wrote.
#pragma once

#include "cli/cli_app.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace tervane::cli {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;

    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// A case of a table as GoogleTest prints it: its name and the arguments it
// runs the tool with ("LimitZero: --config double --max 0").
inline void PrintCase(std::ostream& os, const std::string& name,
                      const std::vector<std::string>& args) {
    os << name << ':';
    for (const std::string& arg : args)
        os << ' ' << arg;
}

// The options a json "problem" member stands for: each member the option
// of its name in kebab case ("minDistance" is --min-distance), a true
// boolean a flag, a false one left out.
inline std::vector<std::string> OptionsOfProblem(const nlohmann::json& problem) {
    std::vector<std::string> args;
    for (const auto& item : problem.items()) {
        std::string option = "--";
        for (char c : item.key()) {
            if (std::isupper(static_cast<unsigned char>(c))) {
                option.push_back('-');
                option.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            } else {
                option.push_back(c);
            }
        }
        const nlohmann::json& value = item.value();
        if (value.is_boolean()) {
            if (value.get<bool>())
                args.push_back(option);
        } else {
            args.push_back(option);
            args.push_back(value.is_string() ? value.get<std::string>() : value.dump());
        }
    }
    return args;
}

inline CliRun RunTool(const std::vector<std::string>& args, bool terminal = false) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(args, Streams{out, err, terminal});
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A stream that takes `room` characters and then fails every write, as a
// file on a full disk does.
class FillingStreamBuf : public std::streambuf {
public:
    explicit FillingStreamBuf(std::size_t room) : m_room(room) {}
    const std::string& taken() const { return m_taken; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto fits = static_cast<std::streamsize>(m_room - m_taken.size());
        const std::streamsize taken = std::min(n, fits);
        m_taken.append(s, static_cast<std::size_t>(taken));
        return taken;
    }

private:
    std::size_t m_room;
    std::string m_taken;
};

// RunTool with stdout on a stream that fills after `room` characters.
inline CliRun RunToolOnFullOutput(const std::vector<std::string>& args, std::size_t room) {
    FillingStreamBuf buffer(room);
    std::ostream out(&buffer);
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(args, Streams{out, err, false});
    run.out = buffer.taken();
    run.err = err.str();
    return run;
}

}  // namespace tervane::cli
