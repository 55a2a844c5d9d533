// A main window with a story opened through OPEN, for the tests of what the
// user does on a frame: the story file, its copy and a background for every
// frame below a fresh install folder with its stock library folders, and a
// folder of the user's own files to pick from.
#pragma once

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Form1.h"
#include "Form1Ui.h"
#include "ScriptedServices.h"
#include "StoryFile.h"
#include "TempFolder.h"
#include "WindowWaits.h"

namespace lorvane::testing {

// Also records how many sounds had been started when each message appeared.
class SoundWatchingDialogs : public ScriptedDialogs {
public:
    void Message(const std::string& text) override {
        if (sound) sounds_at_message.push_back(sound->played.size());
        ScriptedDialogs::Message(text);
    }
    const RecordingSound* sound = nullptr;
    std::vector<std::size_t> sounds_at_message;
};

inline StoryDocument StoryOf(const std::string& title, int frames) {
    StoryDocument story;
    story.Title = title;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    return story;
}

inline void WriteJpeg(const std::filesystem::path& path, int width, int height, QColor color = QColor(40, 90, 160)) {
    std::filesystem::create_directories(path.parent_path());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    picture.save(QString::fromStdString(path.string()), "JPG");
}

class OpenStoryWindow {
public:
    explicit OpenStoryWindow(int dpi = 96) : screen(dpi) {
        // The stock libraries, named in other letter cases than the editor uses.
        for (const char* library :
             {"Elements/Graphics/Backgrounds", "Elements/Graphics/Images", "Elements/videos", "Elements/audio"})
            std::filesystem::create_directories(app / library);
        dialogs.sound = &sound;
        form = std::make_unique<Form1>(app.str(), Form1Services{dialogs, sound, screen, starter});
        ui = std::make_unique<Form1Ui>(*form);
    }

    // Writes the story's files and opens it with OPEN, which selects frame 1;
    // forgets the dialogs and sounds of the opening.
    void Open(const StoryDocument& story) {
        title = story.Title;
        for (int n = 1; n <= story.FrameCount; ++n)
            WriteJpeg(Story("swtpinst/" + story.frame(n).BackgroundFile), 64, 48);
        const StoryFileBytes file = WriteStoryFile(story);
        WriteBytes(Story("swtpinst/swtp.ini"), file.bytes);
        const std::filesystem::path copy = app / "DigitalStories" / (title + ".vbk");
        WriteBytes(copy, file.bytes);
        dialogs.QueueFile(copy.string());
        form->Command5_MouseUp(1, 0, 0, 0);
        dialogs.Clear();
        dialogs.sounds_at_message.clear();
        sound.played.clear();
    }

    void Select(int frame) { ui->List1->setCurrentRow(frame - 1); }
    const FrameRecord& Frame(int n) const { return form->editor().story().frame(n); }
    // A host path below the story folder.
    std::filesystem::path Story(const std::string& tail) const { return app / "DigitalStories" / title / tail; }
    // A file of the user's own, outside the install folder.
    std::filesystem::path Mine(const std::string& name) const { return mine / name; }

    TempFolder app;
    TempFolder mine;
    std::string title;
    SoundWatchingDialogs dialogs;
    RecordingSound sound;
    FixedScreen screen;
    RecordingStarter starter;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Ui> ui;  // the window's controls
};

}  // namespace lorvane::testing
