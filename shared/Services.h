// The small interfaces through which the programs reach the platform: the
// Qt implementations serve the programs, the scripted ones the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lorvane {

// Logical dots per inch and size of the screen; read anew on every call.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual int LogicalDpiX() const = 0;
    virtual int LogicalDpiY() const = 0;
    virtual int WidthPixels() const = 0;
    virtual int HeightPixels() const = 0;
    double TwipsPerPixelX() const { return 1440.0 / LogicalDpiX(); }
    double TwipsPerPixelY() const { return 1440.0 / LogicalDpiY(); }
};

struct PickedFile {
    std::string path;   // the chosen file's full host path; empty when cancelled
    std::string title;  // the chosen file's name without its folder
    bool cancelled() const { return path.empty(); }
};

// The answer to a question with Yes, No and Cancel.
enum class Answer { Yes, No, Cancel };

// Modal message boxes, the input box and the open-file dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message with an OK button.
    virtual void Message(const std::string& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // A question with Yes, No and Cancel; closing the box is Cancel.
    virtual Answer AskYesNoCancel(const std::string& text) = 0;
    // An input box with an empty answer; empty optional when cancelled.
    virtual std::optional<std::string> Input(const std::string& prompt) = 0;
    // The open-file dialog. filter is "description|patterns" ("All Files (*.jpg)|*.jpg");
    // extensions match without regard to letter case. initial_folder is a host path.
    virtual PickedFile OpenFile(const std::string& title, const std::string& filter,
                                const std::string& initial_folder) = 0;
    // The open-file dialog for several files at once: their host paths in
    // the order the dialog gives them; empty when cancelled. Without a dialog
    // of its own, one file of OpenFile.
    virtual std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                               const std::string& initial_folder) {
        const PickedFile picked = OpenFile(title, filter, initial_folder);
        if (picked.cancelled()) return {};
        return {picked.path};
    }
    // The save-file dialog, proposing proposed_path (a host path: folder and
    // name). It asks before an existing file is replaced; a name typed without
    // an ending gets the filter's first one. Empty when cancelled.
    virtual PickedFile SaveFile(const std::string& title, const std::string& filter,
                                const std::string& proposed_path) = 0;
    // A list to pick one item from, with item `selected` picked at first; the
    // index picked, or nothing when cancelled.
    virtual std::optional<int> Choose(const std::string& prompt, const std::vector<std::string>& items,
                                      int selected) = 0;
};

// Wave sounds: Play returns at once, ends a sound still playing, and gives
// silence for a missing or unplayable file.
class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void Play(const std::string& host_path) = 0;
    virtual void Stop() = 0;
    // Gets a sound ready now and starts it so that it is heard from at_ms, a
    // time of the monotonic clock (Clock::MonotonicMilliseconds), ending the
    // one playing then; a time already passed starts it at once. A sound that
    // is missing or does not decode gives silence from at_ms. One cue waits at
    // a time: a later Cue replaces it, CancelCue drops it, Play and Stop
    // leave it.
    virtual void Cue(const std::string& host_path, std::int64_t at_ms) = 0;
    virtual void CancelCue() = 0;
};

// The machine's clocks, in milliseconds; injectable for tests.
class Clock {
public:
    virtual ~Clock() = default;
    // A monotonic clock: it only ever runs forward, and setting the machine's
    // date and time does not move it. Only differences between two readings
    // mean anything; every time span is measured with this clock.
    virtual std::int64_t MonotonicMilliseconds() const = 0;
    // The machine's date and time since the epoch. It jumps when the clock is
    // set, so it names a moment and never measures a span.
    virtual std::int64_t WallMilliseconds() const = 0;
};

// Starts a program as one path, never through a shell.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // True when the program started.
    virtual bool Start(const std::string& host_program_path) = 0;
};

}  // namespace lorvane
