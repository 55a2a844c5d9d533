/*
 * Holds the window-free steps of creating and opening a story: title checks, reading the frame
 * count, building the first story, making and unmaking its folders, and the texts shown to the
 * user. A title is checked byte by byte for separators and controls, then for characters a folder
 * name cannot hold, then for Windows-1252, then for its last character and its length.
 * CheckNewTitle adds the length of the temporary names made from a title. Folder creation lists
 * only the folders it made, so an abandoned NEW can remove them again in reverse order.
 */
#include "NewStory.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FileOps.h"
#include "FolderLayout.h"
#include "Numbers.h"
#include "Paths.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

Outcome Refused(const std::string& problem) {
    // UnopenableTitleMessage cuts a refusal at ". Please", so this ending must keep that text for
    // the request to be dropped there.
    return Outcome::Failure("This title cannot be the name of the Memory's folder: " + problem +
                            ". Please enter another title.");
}

constexpr std::size_t kMaxNameBytes = 255;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

Outcome CheckTitle(std::string_view title) {
    // Only the exact names "." and ".." are refused here; other titles made only of dots end in a
    // dot and are refused further down.
    if (title == "." || title == "..") return Refused("it is " + Quoted(title));
    for (std::size_t i = 0; i < title.size(); ++i) {
        const char c = title[i];
        const auto byte = static_cast<unsigned char>(c);
        // Separators are caught in this first pass, so "a/b" is refused for its "/" before any
        // other rule is checked.
        if (c == '\\' || c == '/') return Refused("it holds " + Quoted(std::string(1, c)));
        // C0 controls, DEL, and the C1 controls U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F in UTF-8).
        const bool c1 = byte == 0xC2 && i + 1 < title.size() && static_cast<unsigned char>(title[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(title[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) return Refused("it holds a control character");
    }
    for (char c : title) {
        static constexpr std::string_view kNotInNames = "<>:\"|?*";
        if (kNotInNames.find(c) != std::string_view::npos)
            return Refused("it holds " + Quoted(std::string(1, c)) + ", which a folder name cannot hold");
    }
    std::string bad;
    // bad receives the text that Windows-1252 cannot hold, and the message quotes it.
    if (!Utf8ToCp1252(title, &bad))
        return Refused("it holds " + Quoted(bad) + ", which the Memory's files cannot hold");
    // An empty title skips both end checks.
    if (!title.empty() && title.back() == ' ') return Refused("it ends in a blank");
    if (!title.empty() && title.back() == '.') return Refused("it ends in a dot");
    // The copy file "<title>.vbk" must fit in one name of the file system
    // (255 bytes; a letter outside ASCII takes two or three).
    if (title.size() + layout::kCopyFileEnding.size() > kMaxNameBytes)
        return Refused("it is too long for the name of the Memory's copy file (at most " +
                       std::to_string(kMaxNameBytes - layout::kCopyFileEnding.size()) +
                       " letters, fewer with accents)");
    return {};
}

namespace {

// Every file name made from a title ("*" stands for the title), longest
// first: Export Video's temporary file beside "<title>.mp4" and the muxer's
// file beside it, SAVE's temporary copy file, Prep CD's temporary image.
constexpr std::string_view kNamesFromTitle[] = {".*.mp4.XXXXXX.part.moov", "*.vbk.saving-XXXXXX",
                                                "*.iso.saving-XXXXXX"};

}  // namespace

Outcome CheckNewTitle(std::string_view title) {
    // CheckTitle's refusal comes first, so its reason is the one shown.
    if (Outcome check = CheckTitle(title); !check) return check;
    std::size_t added = 0;
    // Each pattern adds its length minus the "*". The longest, ".*.mp4.XXXXXX.part.moov", adds 22,
    // so at most 233 bytes of title pass.
    for (const std::string_view name : kNamesFromTitle) added = std::max(added, name.size() - 1);
    if (title.size() + added > kMaxNameBytes)
        return Refused("it is too long for the names of the Memory's files (at most " +
                       std::to_string(kMaxNameBytes - added) + " letters, fewer with accents)");
    return {};
}

std::optional<int> FrameCountAnswer(std::string_view answer) {
    const std::optional<double> number = ParseNumber(answer);
    // Rejects fractions, values below 1 and values above kMaxFrames: "3" and "3.0" give 3, while
    // "2.5" and "0" give nothing. A NaN fails the whole-number comparison too.
    if (!number || *number != std::floor(*number) || *number < 1 || *number > kMaxFrames) return std::nullopt;
    return static_cast<int>(*number);
}

StoryDocument FirstStory(const StoryDocument& settings, int frames) {
    // Only the title and the audio and timing settings come from settings; every other field keeps
    // its default, and the end program is switched off.
    StoryDocument story;
    story.Title = settings.Title;
    // frames is expected in 1 to kMaxFrames, as FrameCountAnswer gives it, so the 16-bit field
    // holds it.
    story.FrameCount = static_cast<std::int16_t>(frames);
    story.AudioPerFrame = settings.AudioPerFrame;
    story.FeatureAudioFile = settings.FeatureAudioFile;
    story.ClipMinutesIndex = settings.ClipMinutesIndex;
    story.ClipSecondsIndex = settings.ClipSecondsIndex;
    story.FrameSecondsIndex = settings.FrameSecondsIndex;
    story.RunAtEnd = false;
    story.RunAtEndProgram.clear();
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    return story;
}

std::vector<std::string> StoryFolders(const std::string& app_folder, const std::string& title) {
    auto part = [&](StoryPart which) { return StoryPartPath(app_folder, title, which); };
    // The story folder comes first and its parts after it. Making them in this order creates the
    // parent first, and removing them in reverse empties the parts before the story folder is
    // tried.
    return {StoryFolderPath(app_folder, title) + "\\",
            part(StoryPart::Videos),
            part(StoryPart::Pictures),
            part(StoryPart::Audio),
            part(StoryPart::Burn),
            part(StoryPart::DiscMedia)};
}

std::vector<std::string> MakeStoryFolders(const std::string& app_folder, const std::string& title) {
    std::vector<std::string> made;
    for (const std::string& folder : StoryFolders(app_folder, title)) {
        std::error_code ec;
        const std::string host = ResolvePath(folder);
        // Existence is tested before MakeFolder, so only folders this call created are listed; a
        // folder MakeFolder could not make is not listed either.
        const bool existed = std::filesystem::is_directory(host, ec);
        MakeFolder(folder);
        if (!existed && std::filesystem::is_directory(host, ec)) made.push_back(host);
    }
    return made;
}

void RemoveFoldersIfEmpty(const std::vector<std::string>& host_folders) {
    for (auto folder = host_folders.rbegin(); folder != host_folders.rend(); ++folder) {
        std::error_code ec;
        // A folder that cannot be tested, is not empty, or fails to be removed is left in place
        // without any report.
        if (std::filesystem::is_empty(*folder, ec) && !ec) std::filesystem::remove(*folder, ec);
    }
}

bool StoryFolderExists(const std::string& app_folder, const std::string& title) {
    std::error_code ec;
    return std::filesystem::is_directory(ResolvePath(StoryFolderPath(app_folder, title)), ec);
}

std::string TitleOfCopyFile(std::string_view file_name) {
    // Four characters are dropped whatever they are; a name shorter than four characters gives the
    // empty title.
    return std::string(file_name.substr(0, file_name.size() >= 4 ? file_name.size() - 4 : 0));
}

std::string ReplaceStoryQuestion(const std::string& title) {
    return "A Memory named \"" + title +
           "\" already exists. Replace its story file and background pictures with those of a new Memory?";
}

std::string UnreadableStoryMessage(const std::string& host_path, const std::string& reason) {
    return "The Memory could not be read from the file \"" + host_path + "\": " + reason +
           ". The editor keeps what it showed before.";
}

std::string UnopenableTitleMessage(const std::string& file_name, const Outcome& check) {
    const std::string reason =
        check ? "its name gives no title" : check.message().substr(0, check.message().find(". Please"));
    return "The Memory \"" + file_name + "\" cannot be opened. " + reason + ".";
}

std::string UnsavedChangesQuestion(const std::string& title) {
    return "The Memory \"" + title + "\" has changes that are not saved. Save them first?";
}

std::string UnwrittenStoryMessage(const std::string& host_path, const std::string& reason) {
    return "The new Memory was not made: the file \"" + host_path + "\" could not be written (" + reason +
           "). The editor keeps what it showed before.";
}

}  // namespace lorvane
