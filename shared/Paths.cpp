/*
 * Turns program paths, with either separator and any letter case, into host paths and back into
 * file addresses, and holds the small path helpers the programs share. ResolvePath decodes a
 * percent-encoded file address only when the literal form names nothing. Each try goes to
 * ResolveLiteral, which walks the path against the folders that exist. Components does the
 * splitting for both ResolveLiteral and StaysInFolder.
 */
#include "Paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace lorvane {

namespace fs = std::filesystem;

// Empty parts are dropped: "\\a//b\\" gives {"a", "b"}, and an empty path gives no parts.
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

// "?" takes any one byte, and letters compare through LowerAscii. On a mismatch after a "*", that
// star swallows one more byte and matching resumes just after it: "a.txt" against "*.txt" fails at
// "a", then matches from mark 1.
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
    // Reached when only ".*" remains after the name ran out: "readme" against "*.*" stops with p
    // at the point and is accepted.
    return pattern.substr(p) == ".*";
}

namespace {

// The test is case-sensitive, so "FILE:" counts as a plain path.
bool IsFileAddress(std::string_view path) { return path.rfind("file:", 0) == 0; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%20b" becomes "a b"; a "%" without two hexadecimal digits after it is copied unchanged.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%00" stays as it is: no path holds a NUL byte.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0 &&
            (HexValue(text[i + 1]) | HexValue(text[i + 2])) != 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string ResolveLiteral(std::string_view program_path, const std::string& drive_root);

}  // namespace

// Each byte that is not plain becomes three characters, high nibble first: 0x20 gives "%20".
std::string PercentEncoded(std::string_view text, bool (*plain)(unsigned char byte)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (plain(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string PercentEncodedFileAddress(std::string_view host_path) {
    return "file://" + PercentEncoded(host_path, [](unsigned char byte) {
               return byte > 0x20 && byte < 0x7F &&
                      std::string_view("%\"<>&'").find(static_cast<char>(byte)) == std::string_view::npos;
           });
}

std::string ResolvePath(std::string_view program_path, const std::string& drive_root) {
    // A file address may be percent-encoded (as the pages name a folder whose
    // letters their code page lacks): the literal path is tried first.
    if (IsFileAddress(program_path) && program_path.find('%') != std::string_view::npos) {
        const std::string literal = ResolveLiteral(program_path, drive_root);
        std::error_code ec;
        if (fs::exists(literal, ec)) return literal;
        // The decoded form is returned whether or not it exists.
        return ResolveLiteral(PercentDecoded(program_path), drive_root);
    }
    return ResolveLiteral(program_path, drive_root);
}

namespace {

std::string ResolveLiteral(std::string_view program_path, const std::string& drive_root) {
    if (IsFileAddress(program_path)) {
        program_path.remove_prefix(5);
        while (program_path.size() >= 2 && program_path[0] == '/' && program_path[1] == '/')
            program_path.remove_prefix(2);  // "file://" + "/opt" or "file:" + "\x"
    }
    fs::path result;
    // Only a leading "\" uses drive_root; a leading "/", or a "\" with an empty drive_root, starts
    // at "/"; anything else starts at ".".
    if (!program_path.empty() && program_path.front() == '\\' && !drive_root.empty()) result = drive_root;
    else if (!program_path.empty() && (program_path.front() == '\\' || program_path.front() == '/')) result = "/";
    else result = ".";
    bool exists_so_far = true;
    // A ".." steps up through parent_path without looking at the disc. Otherwise a component is
    // looked up exactly, then by a folder scan that takes the first name equal but for case. After
    // the first miss, later components are appended as typed, with no lookup.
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
    // "media\\pic.JPG" with media/pic.jpg present comes out as "media/pic.jpg".
    std::string text = result.string();
    if (text.rfind("./", 0) == 0) text.erase(0, 2);
    return text;
}

}  // namespace

// ".." is found after either separator, so "a\\..\\b" and "a/../b" both fail, while "..." passes.
bool StaysInFolder(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return false;
    for (const std::string& part : Components(name))
        if (part == "..") return false;
    return true;
}

// A path that ends in a separator gives an empty name.
std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Trailing separators of the folder are removed, so a folder of only separators becomes empty.
std::string JoinPath(const std::string& folder, std::string_view tail) {
    std::string joined = folder;
    while (!joined.empty() && (joined.back() == '/' || joined.back() == '\\')) joined.pop_back();
    // No "/" is added before an empty tail or a tail that already starts with a separator:
    // JoinPath("/opt/app", "\\DigitalStories\\") gives "/opt/app/DigitalStories/".
    if (!tail.empty() && tail.front() != '\\' && tail.front() != '/') joined += '/';
    for (char c : tail) joined += (c == '\\') ? '/' : c;
    return joined;
}

}  // namespace lorvane
