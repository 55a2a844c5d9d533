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

// Fills an install folder: the shipped files beside the programs (a small
// shell script stands in for each player) and one saved story of three frames
// (a still image, a background, a video with a sound) with its pictures,
// videos and sounds. Returns the story as it is in memory and in its file.
inline StoryDocument MakeInstallFolder(const fs::path& app, const std::string& title) {
    WriteBytes(app / "sentinel-beside.txt", "beside");
    WriteBytes(app / "end.jpg", "end picture");
    WriteBytes(app / "FW.HTML", "final page of the test player\r\n");
    WriteBytes(app / "fwcd.html", "final page of the disc\r\n");
    WriteBytes(app / "AUTORUN.INF", "[autorun]\r\nopen=autorun\r\n");
    WriteBytes(app / "autorun.sh", "cd \"${0%/*}\" && ./autorun\n");
    WriteBytes(app / "Play.desktop", "[Desktop Entry]\nType=Application\n");
    const auto program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                         fs::perms::others_exec;
    WriteBytes(app / "autorun", "#!/bin/sh\nexit 0\n");
    fs::permissions(app / "autorun", program);
    WriteBytes(app / ".autorun", "#!/bin/sh\ncd \"${0%/*}\" && ./autorun\n");
    fs::permissions(app / ".autorun", program);
    WriteBytes(app / "proofplay", "#!/bin/sh\nexit 0\n");
    fs::permissions(app / "proofplay", program);
    WriteBytes(app / "DigitalStories/sentinel-stories.txt", "stories");

    StoryDocument story;
    story.Title = title;
    story.FrameCount = 3;
    for (int n = 1; n <= 3; ++n) story.frame(n) = NewFrame(n);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "Rings.jpg";
    story.frame(3).Kind = 1;
    story.frame(3).VideoFile = "Lights.wmv";
    story.frame(3).HasSound = 1;
    story.frame(3).SoundFile = "a.wav";
    const fs::path folder = app / "DigitalStories" / title;
    WriteBytes(folder / "swtpinst/swtp.ini", WriteStoryFile(story).bytes);
    for (int n = 1; n <= 3; ++n) {
        WriteBytes(folder / "swtpinst" / BackgroundName(n), "background " + std::to_string(n));
        WriteBytes(folder / "swtpinst" / Background800Name(n), "small background " + std::to_string(n));
    }
    WriteBytes(folder / "swtpinst/Rings.jpg", "front picture");
    WriteBytes(folder / "swtpinst/Scan.bmp", "a bitmap");
    WriteBytes(folder / "swtpinst/notes/inside.jpg", "in a subfolder");
    WriteBytes(folder / "Videos/Lights.wmv", std::string(3u << 20, 'v'));
    WriteBytes(folder / "Videos/Countdown.avi", "avi clip");
    WriteBytes(folder / "Audio/a.wav", "sound a");
    WriteBytes(folder / "Audio/LOUD.WAV", "sound b");
    WriteBytes(folder / "Audio/song.mp3", "not a wave");
    fs::create_directories(folder / "BurnFolder/lorvane");
    return story;
}

// What the test folder holds after Save Test of that story.
inline std::map<std::string, std::string> ExpectedTestFolder(const fs::path& app, const std::string& title) {
    return {
        {"end.jpg", "end picture"},
        {"FW.HTML", "final page of the test player\r\n"},
        {"swtp.ini", ReadBytes(app / "DigitalStories" / title / "swtpinst/swtp.ini")},
        {"V001BG1024.jpg", "background 1"},
        {"V002BG1024.jpg", "background 2"},
        {"V003BG1024.jpg", "background 3"},
        {"V001BG800.jpg", "small background 1"},
        {"V002BG800.jpg", "small background 2"},
        {"V003BG800.jpg", "small background 3"},
        {"Rings.jpg", "front picture"},
        {"Scan.bmp", "a bitmap"},
        {"Lights.wmv", std::string(3u << 20, 'v')},
        {"Countdown.avi", "avi clip"},
        {"a.wav", "sound a"},
        {"LOUD.WAV", "sound b"},
    };
}

// An install folder inside a fresh temporary folder, with a sentinel above it.
class PublishFixture {
public:
    explicit PublishFixture(const std::string& title = "Trip") : title_(title) {
        WriteBytes(root_ / "sentinel-above.txt", "above");
        story_ = MakeInstallFolder(app(), title);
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
