/*
 * Turns the export's command-line arguments into an ExportRequest, and turns a story title or
 * copy-file path into a loaded StoryToExport. Every refusal from ReadExportArguments goes through
 * Refused, which adds the usage line after the reason. Each check returns at the first failure, so
 * only the first problem is reported. FindStoryToExport first settles which folder holds the story
 * folders and which title to look for. It then checks the title and that the story file is a
 * regular file, and only then loads it.
 */
#include "ExportCommandLine.h"

#include <filesystem>
#include <system_error>

#include "FolderLayout.h"
#include "NewStory.h"
#include "Paths.h"
#include "StoryFile.h"

namespace lorvane::video_export {

namespace {
// Builds a request that holds only the failure; its other fields keep their defaults, so they mean
// nothing unless outcome succeeds.
ExportRequest Refused(std::string why) {
    ExportRequest request;
    request.outcome = Outcome::Failure(std::move(why) + "\n" + kExportUsage);
    return request;
}
}  // namespace

bool AsksForExport(const std::vector<std::string>& arguments) {
    return arguments.size() > 1 && arguments[1] == kExportOption;
}

ExportRequest ReadExportArguments(const std::vector<std::string>& arguments) {
    if (!AsksForExport(arguments)) return Refused("lorvane: the first argument must be --export");
    if (arguments.size() < 4) return Refused("lorvane: --export needs a story and a video file");
    ExportRequest request;
    request.story = arguments[2];
    request.target = arguments[3];
    if (request.story.empty()) return Refused("lorvane: the story's title is empty");
    if (request.target.empty()) return Refused("lorvane: the video file's name is empty");
    // Options are read in pairs from the fifth argument on. A repeated option is not refused, and
    // its later value wins.
    for (std::size_t i = 4; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (option != "--size" && option != "--fps") return Refused("lorvane: unknown option \"" + option + "\"");
        if (i + 1 >= arguments.size()) return Refused("lorvane: " + option + " needs a value");
        const std::string& value = arguments[i + 1];
        if (option == "--size") {
            // ParseSize starts from the settings read so far, so an --fps given before --size
            // keeps its rate; for example, --fps 25 --size 1280x720 ends with 1280 x 720 at 25.
            const auto settings = ParseSize(value, request.settings);
            if (!settings) return Refused("lorvane: \"" + value + "\" is no size; give it as 1280x720 (even numbers)");
            request.settings = *settings;
        } else {
            const auto fps = ParseFps(value);
            if (!fps) return Refused("lorvane: \"" + value + "\" is no frame rate; give a whole number from 1 to 120");
            request.settings.fps = *fps;
        }
    }
    return request;
}

StoryToExport FindStoryToExport(const std::string& app_folder, const std::string& title_or_copy_file) {
    StoryToExport found;
    std::string stories = ResolvePath(JoinPath(app_folder, "\\DigitalStories"));
    std::string title = title_or_copy_file;
    // A name ending in .vbk, in any letter case, is taken as a copy file. The stories folder
    // becomes the folder that holds it, and the title comes from its file name rather than from
    // the argument.
    if (EndsWithIgnoringCase(title_or_copy_file, ".VBK")) {
        const std::string copy_file = ResolvePath(title_or_copy_file);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(copy_file, ec)) {
            found.outcome = Outcome::Failure("lorvane: there is no story file \"" + title_or_copy_file + "\"");
            return found;
        }
        stories = std::filesystem::path(copy_file).parent_path().string();
        title = TitleOfCopyFile(FileNameOf(copy_file));
    }
    const Outcome check = CheckTitle(title);
    // An empty title is refused here, as well as anything CheckTitle refuses.
    if (title.empty() || !check) {
        found.outcome = Outcome::Failure("lorvane: \"" + title + "\" cannot be the title of a story");
        return found;
    }
    const std::string folder = ResolvePath(JoinPath(stories, title));
    const std::string story_file =
        ResolvePath(JoinPath(folder, std::string(layout::kPictures) + "\\" + std::string(layout::kStoryFile)));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(story_file, ec)) {
        found.outcome = Outcome::Failure("lorvane: there is no story \"" + title + "\" (no file " + story_file + ")");
        return found;
    }
    const StoryFileRead read = LoadStoryFile(story_file);
    if (!read.outcome) {
        found.outcome = Outcome::Failure("lorvane: the story \"" + title + "\" cannot be read from " + story_file +
                                         ": " + read.outcome.message());
        return found;
    }
    found.story = read.story;
    // The title is the one used to find the folder, and it replaces whatever title the loaded
    // story holds.
    found.story.Title = title;
    found.folder = folder;
    return found;
}

}  // namespace lorvane::video_export
