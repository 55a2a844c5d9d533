/*
 * Reads a page file within a size bound and scans its tags to find what a frame page shows. It
 * then turns the page's sources into host paths kept inside the page's folder. Tags splits the
 * page into lower-cased names and attributes. ReadFramePage walks those tags in order, tracking
 * which div layer it is in, and keeps the first background picture, the first front picture and
 * the first object with its source param. PageFilePath checks a resolved source against the page's
 * folder. PageVideoPath chains reading, scanning and that check for a page's media-player file.
 */
#include "PageContent.h"

#include <map>
#include <vector>

#include "Beneath.h"
#include "BoundedFile.h"
#include "Numbers.h"
#include "Paths.h"
#include "TextCodec.h"

namespace lorvane::player {

namespace {

struct Tag {
    std::string name;                               // lower case; "/div" for a closing tag
    std::map<std::string, std::string> attributes;  // names in lower case
    // A missing attribute reads as an empty string.
    std::string Get(const std::string& name) const {
        const auto it = attributes.find(name);
        return it == attributes.end() ? std::string() : it->second;
    }
    // Has is true even for an attribute written with no value.
    bool Has(const std::string& name) const { return attributes.count(name) != 0; }
    // A size or place in pixels, held to what a 16-bit story value can give.
    int Number(const std::string& name) const { return ClampedInt(LeadingNumber(Get(name)), -32768, 32767); }
};

bool NameCharacter(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=' && c != '>' && c != '"';
}

// The tags of a page, in order. A value stands in double quotes, or in single
// quotes when it holds a double quote; attributes may follow a closing quote
// without a blank ("x"style=), and an unquoted value ends at a blank, ">" or
// a double quote.
std::vector<Tag> Tags(std::string_view html) {
    std::vector<Tag> tags;
    std::size_t i = 0;
    const std::size_t n = html.size();
    // Text between tags is skipped; each search resumes where the last tag stopped, at its ">" or
    // at the page's end.
    while ((i = html.find('<', i)) != std::string_view::npos) {
        ++i;
        Tag tag;
        const bool closing = i < n && html[i] == '/';
        if (closing) ++i;
        const std::size_t name_start = i;
        while (i < n && NameCharacter(html[i]) && html[i] != '/') ++i;
        // The name stops at "/", so "<br/>" is read as "br".
        tag.name = LowerAscii(html.substr(name_start, i - name_start));
        if (closing) tag.name.insert(tag.name.begin(), '/');
        while (i < n && html[i] != '>') {
            const char c = html[i];
            // Blanks, stray double quotes and slashes between attributes are passed over; this
            // lets an attribute follow a closing quote and drops the slash of a self-closing tag.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '/') {
                ++i;
                continue;
            }
            std::string name;
            while (i < n && NameCharacter(html[i])) name += html[i++];
            std::string value;
            if (i < n && html[i] == '=') {
                ++i;
                if (i < n && (html[i] == '"' || html[i] == '\'')) {
                    const std::size_t close = html.find(html[i], i + 1);
                    const std::size_t end = close == std::string_view::npos ? n : close;
                    value = std::string(html.substr(i + 1, end - i - 1));
                    // A quote with no closing partner makes the value run to the end of the page,
                    // which ends both this tag and the scan.
                    i = end == n ? n : end + 1;
                } else {
                    while (i < n && html[i] != ' ' && html[i] != '>' && html[i] != '"') value += html[i++];
                }
            }
            // emplace keeps the first of two attributes with the same name; an attribute without
            // "=" is kept with an empty value.
            if (!name.empty()) tag.attributes.emplace(LowerAscii(name), value);
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

bool Contains(const std::string& text, std::string_view part) {
    return LowerAscii(text).find(LowerAscii(part)) != std::string::npos;
}

}  // namespace

PageFile ReadPageFile(const std::string& host_path) {
    const BoundedRead read = ReadFileWithin(host_path, kMaxPageBytes);
    PageFile page;
    switch (read.status) {
        case BoundedReadStatus::Read: page.bytes = read.bytes; break;
        case BoundedReadStatus::TooLarge:
            page.outcome = Outcome::Failure("The page \"" + host_path + "\" is " + std::to_string(read.size) +
                                            " bytes long; a page holds at most " + std::to_string(kMaxPageBytes) +
                                            " bytes (" + BoundText(kMaxPageBytes) + "). It is not shown.");
            break;
        case BoundedReadStatus::NotAFile:
            page.outcome = Outcome::Failure("The page \"" + host_path +
                                            "\" is a folder, a device or a pipe, not a file. It is not shown.");
            break;
        case BoundedReadStatus::CannotOpen:
        case BoundedReadStatus::CannotRead: break;  // shown as a missing page
    }
    return page;
}

FramePageContent ReadFramePage(std::string_view bytes) {
    // The page is converted from Windows-1252 before scanning, so names and values come out as
    // UTF-8.
    const std::string html = Cp1252ToUtf8(bytes);
    FramePageContent content;
    bool in_background_layer = false;
    bool in_front_layer = false;
    int line_breaks = 0;
    std::optional<PageObject> object;
    for (const Tag& tag : Tags(html)) {
        // Only an opening div changes the layer; "/div" does not, so a layer lasts until the next
        // div. The style test is a substring match on the lower-cased style, so the spacing
        // "z-index: 0" must appear as written.
        if (tag.name == "div") {
            const std::string style = LowerAscii(tag.Get("style"));
            in_background_layer = style.find("z-index: 0") != std::string::npos;
            in_front_layer = style.find("z-index: 1") != std::string::npos;
            // Line breaks are counted afresh in each div.
            line_breaks = 0;
        } else if (tag.name == "br" && in_front_layer) {
            ++line_breaks;
        } else if (tag.name == "img") {
            // The first picture in a background layer marks the page as a frame page; later ones
            // are ignored.
            if (in_background_layer && content.background.empty()) {
                content.is_frame_page = true;
                content.background = tag.Get("src");
            } else if (in_front_layer && !content.front) {
                PagePicture picture;
                picture.source = tag.Get("src");
                // sized needs both attributes; a missing one still reads as 0 through Number.
                picture.sized = tag.Has("width") && tag.Has("height");
                picture.width = tag.Number("width");
                picture.height = tag.Number("height");
                picture.hspace = tag.Number("hspace");
                picture.vspace = tag.Number("vspace");
                content.front = picture;
            }
        } else if (tag.name == "object" && !object) {
            const std::string classid = tag.Get("classid");
            PageObject found;
            // A classid holding this identifier, in any letter case, makes a Flash object; any
            // other classid, or none, makes a media player.
            found.type = Contains(classid, "D27CDB6E-AE6D-11cf-96B8-444553540000") ? PageObjectType::Flash
                                                                                   : PageObjectType::MediaPlayer;
            found.width = tag.Number("width");
            found.height = tag.Number("height");
            found.hspace = tag.Number("hspace");
            found.vspace = tag.Number("vspace");
            found.line_breaks_before = line_breaks;
            object = found;
        } else if (tag.name == "param" && object && object->source.empty()) {
            const std::string name = LowerAscii(tag.Get("name"));
            if ((object->type == PageObjectType::MediaPlayer && name == "filename") ||
                (object->type == PageObjectType::Flash && name == "movie"))
                object->source = tag.Get("value");
        }
    }
    // An object on a page with no background picture is dropped.
    if (content.is_frame_page) content.object = object;
    return content;
}

std::string PageSourcePath(const std::string& source, const std::string& page_folder, const std::string& drive_root) {
    // An empty source gives "" before front() could be read.
    if (source.empty()) return {};
    // The "file:" prefix is matched only as written, in lower case.
    if (source.rfind("file:", 0) == 0 || source.front() == '/') return ResolvePath(source);
    if (source.front() == '\\') return ResolvePath(source, drive_root);
    return ResolvePath(JoinPath(page_folder, source));
}

std::string PageFilePath(const std::string& source, const std::string& page_folder, const std::string& drive_root) {
    if (!StaysInFolder(source)) return {};
    const std::string path = PageSourcePath(source, page_folder, drive_root);
    std::string folder = page_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // PageFolderOf gives "" for a page directly under the root, such as "/p.html", and such a page
    // is given no file.
    if (folder.empty()) return {};
    // The path must lie strictly below the folder: with folder "/t", "/t/a.mpg" passes, while
    // "/t", "/t/" and "/tx/a.mpg" fail.
    const bool inside = folder == "/" ? path.size() > 1 && path.front() == '/'
                                      : path.size() > folder.size() + 1 &&
                                            path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    if (!inside) return {};
    // No link on the way from the page's folder: none leads out of it.
    const std::string below = folder == "/" ? path.substr(1) : path.substr(folder.size() + 1);
    // Any difference between ResolveBeneath's result and the path gives "".
    return ResolveBeneath(folder, below).host_path == path ? path : std::string();
}

std::string PageFolderOf(const std::string& page_path) {
    const auto slash = page_path.find_last_of('/');
    // "/a/b.html" gives "/a"; "b.html" gives ".".
    return slash == std::string::npos ? std::string(".") : page_path.substr(0, slash);
}

std::string PageVideoPath(const std::string& page_path, const std::string& drive_root) {
    const PageFile file = ReadPageFile(page_path);
    if (!file.bytes) return {};
    const FramePageContent page = ReadFramePage(*file.bytes);
    // A Flash object, or a page that is not a frame page, gives no video file.
    if (!page.is_frame_page || !page.object || page.object->type == PageObjectType::Flash) return {};
    return PageFilePath(page.object->source, PageFolderOf(page_path), drive_root);
}

}  // namespace lorvane::player
