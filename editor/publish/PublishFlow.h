// Save Test and Prep CD from the click to what the window shows. Each runs in
// three parts: Ask... on the window's thread before anything is written (the
// check and the questions, through Dialogs); then the steps on a worker
// (RunSaveTestSteps, RunPrepCdSteps: captions and progress through callbacks);
// then Finish..., which ends the step and returns what the window shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CopySteps.h"
#include "PrepCd.h"
#include "Services.h"
#include "StoryModel.h"

namespace lorvane {

// What the window shows when a publishing step is asked for.
struct PublishStart {
    bool go = false;               // the step goes on: the window locks and shows its progress
    bool caption_at_once = false;  // the progress caption shows at once, with the text it has; else with the first step
};

// What the window shows when a publishing step has ended; the progress caption is hidden.
struct PublishEnd {
    std::string caption;  // the progress caption's text left for next time; empty: the last one stays
    std::string status;   // the status line under the progress caption; empty: not shown
    std::string message;  // told to the user; empty: nothing to tell
    std::string started;  // host path of the program started (Save Test's test player); empty: none
    std::string image;    // host path of the disc image written (Prep CD); empty: none
};

// ---- Save Test ----

// Before anything is written: the integrity check (which tells what fails),
// the question, and a story with frames ("Nothing to test" otherwise). When
// it goes on, the progress caption shows at once (idle, it reads "Compiling")
// while the caller saves the story (SAVE, with its messages) and then runs
// RunSaveTestSteps on a worker.
PublishStart AskSaveTest(const StoryDocument& story, bool has_frames, Dialogs& dialogs);

// The end: when the story was saved and the test folder is complete
// (problems empty), the test player is started; what went wrong is in the
// message. The progress caption goes back to "Compiling".
PublishEnd FinishSaveTest(bool saved, const std::vector<FileProblem>& problems, const std::string& app_folder,
                          ProgramStarter& starter);

// ---- Prep CD ----

// Before anything is written: the question, then, for a story with changes
// not saved yet (StoryEditor::Modified), the offer to save it first; save is SAVE with its
// messages (true when saved). A save that fails ends Prep CD. The steps
// (RunPrepCdSteps) then run on a worker and bring their own captions.
PublishStart AskPrepCd(bool story_unsaved, Dialogs& dialogs, const std::function<bool()>& save);

// The end: where the CD files are on the status line, what went wrong, and the disc image made.
PublishEnd FinishPrepCd(const PrepCdResult& result);

// The screen's figures as they were when it was made, for a worker, which
// must not ask the window system itself.
class ScreenFigures : public ScreenMetrics {
public:
    explicit ScreenFigures(const ScreenMetrics& screen)
        : dpi_x_(screen.LogicalDpiX()),
          dpi_y_(screen.LogicalDpiY()),
          width_(screen.WidthPixels()),
          height_(screen.HeightPixels()) {}
    int LogicalDpiX() const override { return dpi_x_; }
    int LogicalDpiY() const override { return dpi_y_; }
    int WidthPixels() const override { return width_; }
    int HeightPixels() const override { return height_; }

private:
    int dpi_x_, dpi_y_, width_, height_;
};

}  // namespace lorvane
