// Prep CD's steps on a story of an install folder, as the editor runs them
// after the user answers Yes to "Create files for CD?", for scripts that check
// a disc on a machine without a display:
//
//   disc_prep_cd APP_FOLDER TITLE
//
// Reads the story's saved swtp.ini, empties and fills its burn folder and
// writes the frame pages for a 96 dots-per-inch screen of 1024 x 768; the
// story's videos are converted for web browsers as the editor converts them.
// Prints each caption and the completion caption; exits 1 when the story file
// cannot be read, the disc is not complete or its image was not written (the
// editor's message on stderr). A video that could not be converted is told on
// stderr too, but the disc plays without it: the exit is 0.
#include <iostream>

#include "Paths.h"
#include "PrepCd.h"
#include "PublishPaths.h"
#include "ScriptedServices.h"
#include "StoryFile.h"
#include "WebVideo.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: disc_prep_cd APP_FOLDER TITLE\n";
        return 2;
    }
    const std::string app_folder = argv[1];
    const std::string title = argv[2];
    const std::string story_file = lorvane::ResolvePath(lorvane::StoryFilePath(app_folder, title));
    lorvane::StoryFileRead read = lorvane::LoadStoryFile(story_file);
    if (!read.outcome.ok()) {
        std::cerr << "disc_prep_cd: " << story_file << ": " << read.outcome.message() << "\n";
        return 1;
    }
    read.story.Title = title;
    const lorvane::FixedScreen screen(96, 1024, 768);
    const lorvane::PrepCdResult result = lorvane::RunPrepCdSteps(
        read.story, app_folder, screen, [](const std::string& caption) { std::cout << caption << "\n"; }, {},
        lorvane::video_export::ConvertVideoForWeb);
    std::cout << result.completion_caption << "\n";
    std::cout << "pages written: " << result.pages.pages_written << "\n";
    if (!result.outcome) std::cerr << "disc_prep_cd: " << result.outcome.message() << "\n";
    return result.image_path.empty() ? 1 : 0;
}
