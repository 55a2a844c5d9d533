// Prints a story's show plan on a screen of a given size as the disc player
// times it (its audio track starts 5000 ms before frame 1), for the browser
// tests to hold the web page to:
//
//   print_show_plan STORY_FILE WIDTH HEIGHT
//
// Exits 1 with the reader's message when the story file cannot be read.
#include <iostream>
#include <string>

#include "ShowPlan.h"
#include "StoryFile.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: print_show_plan STORY_FILE WIDTH HEIGHT\n";
        return 2;
    }
    const lorvane::StoryFileRead read = lorvane::LoadStoryFile(argv[1]);
    if (!read.outcome.ok()) {
        std::cerr << "print_show_plan: " << argv[1] << ": " << read.outcome.message() << "\n";
        return 1;
    }
    const int width = std::stoi(argv[2]);
    const int height = std::stoi(argv[3]);
    constexpr std::int64_t kDiscTrackLeadMs = 5000;
    std::cout << lorvane::show::PrintShowPlan(
        lorvane::show::PlanShow(read.story, lorvane::show::MeasureOfScreen(width, height, 96), kDiscTrackLeadMs));
    return 0;
}
