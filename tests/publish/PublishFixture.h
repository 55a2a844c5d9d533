// An install folder with one saved story in it, made at run time, for the
// publishing tests: the shipped files beside the programs, the story's
// pictures, videos and sounds, and sentinel files beside and above that no
// step may touch.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "StoryFile.h"
#include "StoryModel.h"
#include "TempFolder.h"

namespace lorvane::testing {

namespace fs = std::filesystem;

// Every file below a folder, by its path relative to it, with its bytes;
// folders appear with a trailing "/" and no bytes.
inline std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return tree;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(folder).string();
        if (it->is_symlink()) tree[relative + "@"] = fs::read_symlink(it->path()).string();
        else if (it->is_directory()) tree[relative + "/"] = "";
        else tree[relative] = ReadBytes(it->path());
    }
    return tree;
}

// The entries of before that are missing from after or hold other bytes.
inline std::vector<std::string> LostOrChanged(const std::map<std::string, std::string>& before,
                                              const std::map<std::string, std::string>& after) {
    std::vector<std::string> lost;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes) lost.push_back(name);
    }
    return lost;
}

class PublishFixture {
public:
    explicit PublishFixture(const std::string& title = "Trip") : title_(title) {
        WriteBytes(root_ / "sentinel-above.txt", "above");
        WriteBytes(app() / "sentinel-beside.txt", "beside");
        WriteBytes(app() / "end.jpg", "end picture");
        WriteBytes(app() / "FW.HTML", "final page of the test player\r\n");
        WriteBytes(app() / "fwcd.html", "final page of the disc\r\n");
        WriteBytes(app() / "AUTORUN.INF", "[autorun]\r\nopen=autorun\r\n");
        WriteBytes(app() / "autorun", "#!/bin/sh\nexit 0\n");
        fs::permissions(app() / "autorun", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
        WriteBytes(app() / "proofplay", "#!/bin/sh\nexit 0\n");
        WriteBytes(app() / "DigitalStories/sentinel-stories.txt", "stories");

        story_.Title = title;
        story_.FrameCount = 3;
        for (int n = 1; n <= 3; ++n) story_.frame(n) = NewFrame(n);
        story_.frame(1).Kind = 2;
        story_.frame(1).PictureFile = "Rings.jpg";
        story_.frame(3).Kind = 1;
        story_.frame(3).VideoFile = "Lights.wmv";
        story_.frame(3).HasSound = 1;
        story_.frame(3).SoundFile = "a.wav";
        WriteBytes(story() / "swtpinst/swtp.ini", WriteStoryFile(story_).bytes);
        for (int n = 1; n <= 3; ++n) {
            WriteBytes(story() / "swtpinst" / BackgroundName(n), "background " + std::to_string(n));
            WriteBytes(story() / "swtpinst" / Background800Name(n), "small background " + std::to_string(n));
        }
        WriteBytes(story() / "swtpinst/Rings.jpg", "front picture");
        WriteBytes(story() / "swtpinst/Scan.bmp", "a bitmap");
        WriteBytes(story() / "swtpinst/notes/inside.jpg", "in a subfolder");
        WriteBytes(story() / "Videos/Lights.wmv", std::string(3u << 20, 'v'));
        WriteBytes(story() / "Videos/Countdown.avi", "avi clip");
        WriteBytes(story() / "Audio/a.wav", "sound a");
        WriteBytes(story() / "Audio/LOUD.WAV", "sound b");
        WriteBytes(story() / "Audio/song.mp3", "not a wave");
        fs::create_directories(story() / "BurnFolder/lorvane");
    }

    fs::path app() const { return root_ / "app"; }
    std::string app_folder() const { return app().string(); }
    fs::path story() const { return app() / "DigitalStories" / title_; }
    fs::path test_folder() const { return app() / "DigitalStoriesTest"; }
    fs::path burn() const { return story() / "BurnFolder"; }
    fs::path root() const { return root_.path(); }
    StoryDocument& document() { return story_; }

private:
    TempFolder root_;
    std::string title_;
    StoryDocument story_;
};

}  // namespace lorvane::testing
