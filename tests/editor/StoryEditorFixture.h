// The story editor without a window, in a fresh install folder with its
// stock library folders, with scripted dialogs, a recording sound service,
// a screen of a chosen dots per inch, and pictures measured from files of a
// plain form ("picture 200 x 100"), so that a copy keeps its size.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptedServices.h"
#include "StoryEditor.h"
#include "StoryFile.h"
#include "TempFolder.h"

namespace lorvane::testing {

// A picture file of the given natural size, in the form FakePictures reads.
inline void WritePicture(const std::filesystem::path& path, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "picture " << width << " x " << height;
}

// Reads the pictures WritePicture makes; any other file is no picture.
// DecodedSize of a file named in broken is nothing, as for a picture whose
// header can be read but whose data cannot.
class FakePictures : public PictureFiles {
public:
    std::optional<PixelSize> NaturalSize(const std::string& host_path) const override {
        std::ifstream file(host_path, std::ios::binary);
        std::string word, by;
        PixelSize size;
        if (!(file >> word >> size.width >> by >> size.height) || word != "picture" || by != "x") return std::nullopt;
        return size;
    }
    std::optional<PixelSize> DecodedSize(const std::string& host_path) const override {
        if (broken.count(std::filesystem::path(host_path).filename().string())) return std::nullopt;
        return NaturalSize(host_path);
    }
    void WillShowBackground(const std::string& host_path) override { coming.push_back(host_path); }
    std::set<std::string> broken;
    std::vector<std::string> coming;  // the backgrounds the editor said it would show
};

inline StoryDocument StoryOf(const std::string& title, int frames) {
    StoryDocument story;
    story.Title = title;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    return story;
}

inline std::vector<std::string> Names(const StoryDocument& story) {
    std::vector<std::string> names;
    for (int n = 1; n <= story.FrameCount; ++n) names.push_back(story.frame(n).Name);
    return names;
}

// The sizes the main window records at 96 dots per inch (and at 120, a few
// twips less where whole pixels fall short).
inline PreviewGeometry WindowGeometry(int dpi = 96) {
    const double twips = 1440.0 / dpi;
    auto at = [twips](double design) { return static_cast<float>(std::lround(design / twips) * twips); };
    PreviewGeometry g;
    g.stage_width = at(15240);
    g.stage_height = at(11115);
    g.preview_width = at(8415);
    g.preview_height = at(6311);
    g.front_left = at(60);
    g.front_top = at(60);
    g.front_width = at(1500);
    g.front_height = at(1125);
    g.video_left = at(60);
    g.video_top = at(60);
    return g;
}

class Editing {
public:
    explicit Editing(int dpi = 96)
        : screen(dpi), editor(app.str(), StoryEditorServices{dialogs, sound, screen, pictures}, WindowGeometry(dpi)) {
        for (const char* library : {"DigitalStories", "Elements/Graphics/Backgrounds", "Elements/Graphics/Images",
                                    "Elements/Videos", "Elements/Audio"})
            std::filesystem::create_directories(app / library);
    }

    // Puts the story on disk as SAVE leaves it (its folders, swtp.ini, the
    // ".vbk" copy and a background for every frame) and opens it with OPEN;
    // forgets the dialogs and sounds of the opening.
    void Open(const StoryDocument& story) {
        Put(story);
        OpenAgain(story.Title);
    }
    void Put(const StoryDocument& story) {
        for (const char* folder : {"videos", "swtpinst", "Audio", "BurnFolder/lorvane"})
            std::filesystem::create_directories(Story(story.Title, folder));
        for (int n = 1; n <= story.FrameCount; ++n)
            if (!std::filesystem::exists(Story(story.Title, "swtpinst/" + story.frame(n).BackgroundFile)))
                WritePicture(Story(story.Title, "swtpinst/" + story.frame(n).BackgroundFile), 640, 480);
        const StoryFileBytes file = WriteStoryFile(story);
        WriteBytes(Story(story.Title, "swtpinst/swtp.ini"), file.bytes);
        WriteBytes(app / "DigitalStories" / (story.Title + ".vbk"), file.bytes);
    }
    void OpenAgain(const std::string& title) {
        dialogs.QueueFile((app / "DigitalStories" / (title + ".vbk")).string());
        last = editor.Open();
        dialogs.Clear();
        sound.played.clear();
    }
    void Select(int frame) { last = editor.SelectFrame(frame); }
    const FrameRecord& Frame(int n) const { return editor.story().frame(n); }
    // A host path below the story folder of the open story (or of title).
    std::filesystem::path Story(const std::string& tail) const { return Story(editor.story().Title, tail); }
    std::filesystem::path Story(const std::string& title, const std::string& tail) const {
        return app / "DigitalStories" / title / tail;
    }
    // A file of the user's own, outside the install folder.
    std::filesystem::path Mine(const std::string& name) const { return mine / name; }
    std::string SavedFile() const { return ReadBytes(Story("swtpinst/swtp.ini")); }

    TempFolder app;
    TempFolder mine;
    ScriptedDialogs dialogs;
    RecordingSound sound;
    FixedScreen screen;
    FakePictures pictures;
    StoryEditor editor;
    Changes last;  // what the last Open or Select changed
};

}  // namespace lorvane::testing
