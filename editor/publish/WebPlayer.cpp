#include "WebPlayer.h"

#include <cstdio>

#include "FileOps.h"
#include "FolderLayout.h"
#include "Paths.h"
#include "ScreenLayout.h"
#include "ShowPlan.h"
#include "ShowRules.h"
#include "WebVideos.h"

namespace lorvane {

// The page's template (assets/web/Play.html), built into the program.
extern const char* const kPlayPageTemplate;

namespace {

// The disc player waits this long between starting the story's one audio
// track and showing frame 1; the page keeps the same wait.
constexpr std::int64_t kTrackLeadMilliseconds = 5000;
// The page measures the window in CSS pixels: 96 to the inch, 15 twips each.
constexpr int kPageDpi = 96;

// A JSON string: valid UTF-8 kept, any other byte as U+FFFD, and "<", ">",
// "&" and the line separators escaped, so that the data can stand inside a
// script element and no story text can end it.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    const auto escape = [&out](unsigned code) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
        out += buffer;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            if (c == '"') out += "\\\"";
            else if (c == '\\') out += "\\\\";
            else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) escape(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a well-formed sequence starting here, or 0.
        std::size_t length = 0;
        unsigned code = 0;
        if (c >= 0xC2 && c <= 0xDF) length = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, code = c & 0x07;
        bool good = length != 0 && i + length <= n;
        for (std::size_t k = 1; good && k < length; ++k) {
            good = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (good) {
            const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
            good = code >= least[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (!good) {
            escape(0xFFFD);
            ++i;
        } else if (code == 0x2028 || code == 0x2029) {
            escape(code);
            i += length;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out + "\"";
}

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string Json(const show::TwipsForm& form) {
    return "[" + Number(form.constant) + "," + Number(form.per_width) + "," + Number(form.per_height) + "]";
}

std::string Json(const show::RectForm& form) {
    return "[" + Json(form.left) + "," + Json(form.top) + "," + Json(form.width) + "," + Json(form.height) + "]";
}

std::string Json(const show::PixelRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height) + "]";
}

// A relative address: every byte but letters, digits, "-._~" and "/"
// percent-encoded, so that any name reads back as it is.
std::string Address(const std::string& relative_path) {
    return PercentEncoded(relative_path, [](unsigned char byte) {
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
               byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
    });
}

// A file of the disc's media folder as the page names it: the name the story
// gives, for the notices, and its address from the page, as the disc holds
// it; null when the name would lead out of the folder.
class MediaNamer {
public:
    explicit MediaNamer(std::string burn_folder) : burn_(std::move(burn_folder)) {
        while (burn_.size() > 1 && burn_.back() == '/') burn_.pop_back();
    }

    std::string Media(const std::string& name) const { return Entry(name, name, {}); }

    // A video's browser copy in the web folder, named for the video.
    std::string Video(const std::string& name) const { return Entry(name, WebVideoName(name), kWebVideoFolder); }

private:
    std::string Entry(const std::string& name, const std::string& file, const std::string& subfolder) const {
        if (name.empty()) return "null";
        return "{\"name\":" + JsonString(name) + ",\"src\":" + Source(file, subfolder) + "}";
    }

    // The address of a file the disc holds, in the disc's own letter case;
    // null for a file it does not hold or a name that would lead out of the
    // media folder.
    std::string Source(const std::string& file, const std::string& subfolder) const {
        if (!StaysInFolder(file) || file.find_first_of("\\/") != std::string::npos) return "null";
        std::string relative = std::string(layout::kDiscMedia) + "/";
        if (!subfolder.empty()) relative += subfolder + "/";
        const std::string host = ResolvePath(JoinPath(burn_, relative + file));
        const std::string prefix = burn_ + "/" + relative;
        const bool inside = host.size() > prefix.size() && host.compare(0, prefix.size(), prefix) == 0 &&
                            host.find('/', prefix.size()) == std::string::npos;
        if (!inside || !IsRegularFile(host)) return "null";
        return JsonString(Address(host.substr(burn_.size() + 1)));
    }

    std::string burn_;
};

}  // namespace

std::string WebShowData(const StoryDocument& story, const std::string& burn_folder) {
    using namespace show;
    const ScreenMeasure screen = MeasureOfScreen(1920, 1080, kPageDpi);
    const double tpp = screen.TwipsPerPixelX;
    const ShowPlan plan = PlanShow(story, screen, kTrackLeadMilliseconds);
    const MediaNamer namer(burn_folder);

    std::string out = "{\"title\":" + JsonString(story.Title);
    out += ",\"twips_per_pixel\":" + Number(tpp);
    out += ",\"tick_ms\":" + std::to_string(kTickMilliseconds);
    out += ",\"track_lead_ms\":" + std::to_string(kTrackLeadMilliseconds);
    out += ",\"places\":{\"background\":" + Json(BackgroundForm(tpp, tpp));
    out += ",\"centred_view\":" + Json(CentredPageForm());
    out += ",\"full_view\":" + Json(FullViewForm(tpp, tpp));
    out += ",\"widest_uncentred\":" + std::to_string(kWidestUncentredScreen);
    out += ",\"final_page\":" + Json(CentredPageForm());
    out += ",\"buttons\":[";
    for (int i = 0; i < 4; ++i) out += (i ? "," : "") + Json(SmallButtonForm(i));
    out += "],\"close\":" + Json(CloseButtonForm(tpp, tpp)) + "}";

    out += ",\"track\":";
    const ShowSound* track = !plan.sounds.empty() && plan.sounds.front().frame == 0 ? &plan.sounds.front() : nullptr;
    out += track ? namer.Media(track->file) : "null";

    out += ",\"frames\":[";
    for (const ShowFrame& f : plan.frames) {
        if (f.number > 1) out += ",";
        out += "{\"number\":" + std::to_string(f.number) + ",\"kind\":" + std::to_string(f.kind);
        out += ",\"start_ms\":" + std::to_string(f.start_ms) + ",\"end_ms\":" + std::to_string(f.end_ms);
        out += ",\"drawn\":" + std::string(f.drawn ? "true" : "false");
        out += ",\"background\":" + namer.Media(f.background);
        if (f.drawn) {
            out += ",\"front\":" + namer.Media(f.front_picture);
            out += ",\"front_at\":" + Json(f.drawn_places.front);
        } else {
            // The video's place inside the page view, wherever the view stands.
            const PixelRect& view = f.video_places.view;
            PixelRect inside = f.video_places.video;
            inside.left -= view.left;
            inside.top -= view.top;
            out += ",\"video\":" + namer.Video(f.video);
            out += ",\"video_at\":" + Json(inside);
            out += ",\"flash\":" + (f.flash ? JsonString(FileNameOf(story.frame(f.number).VideoFile)) : "null");
        }
        for (const ShowSound& s : plan.sounds)
            if (s.frame == f.number)
                out += ",\"sound\":" + (s.file.empty() ? std::string("\"silence\"") : namer.Media(s.file));
        out += "}";
    }
    out += "],\"final_page\":" + JsonString("fw.html") + "}";
    return out;
}

std::string PlayPage(const StoryDocument& story, const std::string& burn_folder) {
    std::string page = kPlayPageTemplate;
    std::string title;
    for (const char c : story.Title) {
        switch (c) {
            case '&': title += "&amp;"; break;
            case '<': title += "&lt;"; break;
            case '>': title += "&gt;"; break;
            case '"': title += "&quot;"; break;
            case '\'': title += "&#39;"; break;
            default: title += c;
        }
    }
    // One pass over the template: nothing put in is looked at again.
    const std::string data = WebShowData(story, burn_folder);
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = page.find('@', from);
        if (at == std::string::npos) break;
        out.append(page, from, at - from);
        if (page.compare(at, 11, "@SHOW_DATA@") == 0) {
            out += data;
            from = at + 11;
        } else if (page.compare(at, 7, "@TITLE@") == 0) {
            out += title;
            from = at + 7;
        } else {
            out += '@';
            from = at + 1;
        }
    }
    out.append(page, from, std::string::npos);
    page = std::move(out);
    return page;
}

Outcome WritePlayPage(const StoryDocument& story, const std::string& burn_folder) {
    ReplaceOptions options;
    options.sync = false;  // made again on every Prep CD, like the frame pages
    return WriteFileWhole(JoinPath(burn_folder, kPlayPageName), PlayPage(story, burn_folder), options);
}

}  // namespace lorvane
