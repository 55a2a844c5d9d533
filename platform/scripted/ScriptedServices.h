// Scripted stand-ins for the platform services, for tests: answers are queued
// beforehand, everything shown is recorded, and nothing ever blocks.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Services.h"

namespace lorvane {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        std::string kind;  // "message", "question" (Yes and No, or Yes, No and Cancel), "input" or "open"
        std::string text;  // message text, question, prompt or "title|filter|folder"
    };

    // Queue answers, consumed in order. A dialog with no queued answer is
    // recorded in unexpected() and answered as a cancel (No, Cancel, no input, no file).
    void QueueYesNo(bool yes) { yes_no_.push_back(yes); }
    void QueueYesNoCancel(Answer answer) { yes_no_cancel_.push_back(answer); }
    void QueueInput(std::optional<std::string> answer) { inputs_.push_back(std::move(answer)); }
    void QueueFile(std::string host_path) { files_.push_back(std::move(host_path)); }
    void QueueCancelFile() { files_.push_back({}); }

    void Message(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;
    PickedFile OpenFile(const std::string& title, const std::string& filter,
                        const std::string& initial_folder) override;

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> messages() const;  // the texts of the message boxes, in order
    const std::vector<std::string>& unexpected() const { return unexpected_; }
    bool AllAnswersUsed() const {
        return yes_no_.empty() && yes_no_cancel_.empty() && inputs_.empty() && files_.empty();
    }
    void Clear() { shown_.clear(); unexpected_.clear(); }

private:
    std::deque<bool> yes_no_;
    std::deque<Answer> yes_no_cancel_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::string> files_;
    std::vector<Shown> shown_;
    std::vector<std::string> unexpected_;
};

class FixedScreen : public ScreenMetrics {
public:
    FixedScreen(int dpi = 96, int width = 1920, int height = 1080) : dpi_x(dpi), dpi_y(dpi), width(width), height(height) {}
    int LogicalDpiX() const override { return dpi_x; }
    int LogicalDpiY() const override { return dpi_y; }
    int WidthPixels() const override { return width; }
    int HeightPixels() const override { return height; }
    int dpi_x, dpi_y, width, height;
};

class RecordingSound : public SoundService {
public:
    void Play(const std::string& host_path) override { played.push_back(host_path); }
    void Stop() override { ++stops; }
    std::vector<std::string> played;
    int stops = 0;
};

class ManualClock : public Clock {
public:
    std::int64_t NowMilliseconds() const override { return now_ms; }
    std::int64_t now_ms = 0;
};

class RecordingStarter : public ProgramStarter {
public:
    bool Start(const std::string& host_program_path) override {
        started.push_back(host_program_path);
        return result;
    }
    std::vector<std::string> started;
    bool result = true;
};

}  // namespace lorvane
