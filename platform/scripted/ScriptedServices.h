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
        // "message", "question" (Yes and No, or Yes, No and Cancel), "input", "open", "save" or "choose"
        std::string kind;
        std::string text;  // message text, question, prompt or "title|filter|folder"
    };

    // Queue answers, consumed in order. A dialog with no queued answer is
    // recorded in unexpected() and answered as a cancel (No, Cancel, no input, no file).
    void QueueYesNo(bool yes) { yes_no_.push_back(yes); }
    void QueueYesNoCancel(Answer answer) { yes_no_cancel_.push_back(answer); }
    void QueueInput(std::optional<std::string> answer) { inputs_.push_back(std::move(answer)); }
    void QueueFile(std::string host_path) { files_.push_back(std::move(host_path)); }
    void QueueCancelFile() { files_.push_back({}); }
    // The answer of the next open dialog for several files; none for a cancel.
    void QueueFiles(std::vector<std::string> host_paths) { many_files_.push_back(std::move(host_paths)); }
    void QueueSaveFile(std::string host_path) { save_files_.push_back(std::move(host_path)); }
    void QueueCancelSaveFile() { save_files_.push_back({}); }
    void QueueChoice(std::optional<int> index) { choices_.push_back(index); }

    void Message(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;
    PickedFile OpenFile(const std::string& title, const std::string& filter,
                        const std::string& initial_folder) override;
    // Recorded as "open files": "title|filter|folder".
    std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                       const std::string& initial_folder) override;
    // Recorded as "save": "title|filter|proposed path", and "choose":
    // "prompt|item|item..." with the item picked at first marked by "*".
    PickedFile SaveFile(const std::string& title, const std::string& filter, const std::string& proposed_path) override;
    std::optional<int> Choose(const std::string& prompt, const std::vector<std::string>& items, int selected) override;

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> messages() const;  // the texts of the message boxes, in order
    const std::vector<std::string>& unexpected() const { return unexpected_; }
    bool AllAnswersUsed() const {
        return yes_no_.empty() && yes_no_cancel_.empty() && inputs_.empty() && files_.empty() && many_files_.empty() &&
               save_files_.empty() && choices_.empty();
    }
    void Clear() {
        shown_.clear();
        unexpected_.clear();
    }

private:
    std::deque<bool> yes_no_;
    std::deque<Answer> yes_no_cancel_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::string> files_;
    std::deque<std::vector<std::string>> many_files_;
    std::deque<std::string> save_files_;
    std::deque<std::optional<int>> choices_;
    std::vector<Shown> shown_;
    std::vector<std::string> unexpected_;
};

class FixedScreen : public ScreenMetrics {
public:
    FixedScreen(int dpi = 96, int width = 1920, int height = 1080)
        : dpi_x(dpi), dpi_y(dpi), width(width), height(height) {}
    int LogicalDpiX() const override { return dpi_x; }
    int LogicalDpiY() const override { return dpi_y; }
    int WidthPixels() const override { return width; }
    int HeightPixels() const override { return height; }
    int dpi_x, dpi_y, width, height;
};

class RecordingSound : public SoundService {
public:
    struct CueCall {
        std::string path;
        std::int64_t at_ms;
        bool operator==(const CueCall&) const = default;
    };
    void Play(const std::string& host_path) override { played.push_back(host_path); }
    void Stop() override { ++stops; }
    void Cue(const std::string& host_path, std::int64_t at_ms) override { cued.push_back({host_path, at_ms}); }
    void CancelCue() override { ++cancels; }
    std::vector<std::string> played;  // started at once
    std::vector<CueCall> cued;        // got ready ahead, to start at their time
    int stops = 0;
    int cancels = 0;
};

// Both clocks set by hand: Advance lets time pass (both move on); setting
// wall_ms alone is setting the machine's date and time.
class ManualClock : public Clock {
public:
    std::int64_t MonotonicMilliseconds() const override { return monotonic_ms; }
    std::int64_t WallMilliseconds() const override { return wall_ms; }
    void Advance(std::int64_t ms) {
        monotonic_ms += ms;
        wall_ms += ms;
    }
    std::int64_t monotonic_ms = 0;
    std::int64_t wall_ms = 0;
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
