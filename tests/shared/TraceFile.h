// The player's trace as a test reads it: its lines without the time stamp
// each ends with, and the time of a line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "TempFolder.h"

namespace lorvane::testing {

// The trace's text with the "\tt=<ms>" stamp taken off every line.
inline std::string ReadTrace(const std::filesystem::path& path) {
    static const std::regex stamp("\tt=[0-9]+\n");
    return std::regex_replace(ReadBytes(path), stamp, "\n");
}

// The stamp of the first line that starts with prefix, in milliseconds.
inline std::optional<std::int64_t> TraceTime(const std::filesystem::path& path, const std::string& prefix) {
    std::istringstream lines(ReadBytes(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        const std::size_t at = line.rfind("\tt=");
        if (at == std::string::npos) return std::nullopt;
        return std::stoll(line.substr(at + 3));
    }
    return std::nullopt;
}

}  // namespace lorvane::testing
