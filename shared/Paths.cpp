#include "Paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace lorvane {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative glob with backtracking on the last "*".
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "*.*" matches every file, also one without a point.
    if (p == pattern.size()) return true;
    return pattern.substr(p) == ".*";
}

std::string ResolvePath(std::string_view program_path, const std::string& drive_root) {
    if (program_path.rfind("file:", 0) == 0) {
        program_path.remove_prefix(5);
        while (program_path.size() >= 2 && program_path[0] == '/' && program_path[1] == '/')
            program_path.remove_prefix(2);  // "file://" + "/opt" or "file:" + "\x"
    }
    fs::path result;
    if (!program_path.empty() && program_path.front() == '\\' && !drive_root.empty())
        result = drive_root;
    else if (!program_path.empty() && (program_path.front() == '\\' || program_path.front() == '/'))
        result = "/";
    else
        result = ".";
    bool exists_so_far = true;
    for (const std::string& part : Components(program_path)) {
        if (part == ".") continue;
        if (part == "..") {
            result = result.parent_path();
            continue;
        }
        if (exists_so_far) {
            std::error_code ec;
            if (fs::exists(result / part, ec)) {
                result /= part;
                continue;
            }
            bool found = false;
            for (fs::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (EqualsIgnoringCase(name, part)) {
                    result /= name;
                    found = true;
                    break;
                }
            }
            if (found) continue;
            exists_so_far = false;
        }
        result /= part;
    }
    std::string text = result.string();
    if (text.rfind("./", 0) == 0) text.erase(0, 2);
    return text;
}

std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string JoinPath(const std::string& folder, std::string_view tail) {
    std::string joined = folder;
    while (!joined.empty() && (joined.back() == '/' || joined.back() == '\\')) joined.pop_back();
    if (!tail.empty() && tail.front() != '\\' && tail.front() != '/') joined += '/';
    for (char c : tail) joined += (c == '\\') ? '/' : c;
    return joined;
}

}  // namespace lorvane
