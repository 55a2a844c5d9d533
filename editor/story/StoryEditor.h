// The story editor: the one story in memory and every rule of editing it,
// without a window. It holds the story (with the story settings the window
// shows in its option buttons and lists), CurrentFrame, the frame list and
// its selection, the stage and preview sizes with the front item's place and
// size in the preview, the moving flags, the sound check box and the kind
// option. The main window forwards each handler to one operation here, then
// redraws the parts the operation reports as changed; it holds no story
// state of its own.
//
// Dialogs (messages, questions, prompts, the file picker) are shown through
// the Dialogs service while an operation runs; sounds start through the
// SoundService; pictures are measured through PictureFiles. Paths given to
// the services are host paths. The open story's folders are resolved once,
// when NEW or OPEN takes the story up (OpenStoryFolders); each file in them
// is found without regard to letter case. The undo history (UndoHistory.h)
// and the names of new media (MediaNames.h) are units of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AudioLock.h"
#include "EditorStory.h"
#include "FileOps.h"
#include "MediaNames.h"
#include "OpenStoryFolders.h"
#include "Placement.h"
#include "Services.h"
#include "StoryFile.h"
#include "StoryModel.h"
#include "Timing.h"
#include "UndoHistory.h"

namespace lorvane {

// The pictures the editor measures, read from their files.
class PictureFiles {
public:
    virtual ~PictureFiles() = default;
    // The natural size in pixels of the picture at host_path, read from its
    // header, when it is a picture the preview can show; nothing when the
    // file is missing or no such picture.
    virtual std::optional<PixelSize> NaturalSize(const std::string& host_path) const = 0;
    // The natural size when the whole picture decodes (a check made before a
    // picture enters a story); nothing otherwise.
    virtual std::optional<PixelSize> DecodedSize(const std::string& host_path) const = 0;
    // Told as early as the editor knows it that a frame with this background
    // is about to be shown, so that the picture can be made ready meanwhile.
    virtual void WillShowBackground(const std::string& /*host_path*/) {}
};

struct StoryEditorServices {
    Dialogs& dialogs;
    SoundService& sound;
    const ScreenMetrics& screen;
    PictureFiles& pictures;
};

// The sizes the main window records when it loads (twips): the stage (the
// window's outer size), the preview's background layer, and where the front
// picture layer and the video container stand in the preview before any
// frame is shown.
struct PreviewGeometry {
    float stage_width = 0;
    float stage_height = 0;
    float preview_width = 0;
    float preview_height = 0;
    float front_left = 0;
    float front_top = 0;
    float front_width = 0;
    float front_height = 0;
    float video_left = 0;
    float video_top = 0;
};

// The parts of the window an operation changed.
class Changes {
public:
    enum Part : std::uint32_t {
        Title = 1u << 0,          // the title line: the story's title, or the start text
        Editing = 1u << 1,        // the window enters the editing state (the story and kind panels)
        FrameList = 1u << 2,      // the frame list's items
        Selection = 1u << 3,      // the frame list's selected item
        FrameTexts = 1u << 4,     // the name, time, file names and video size of CurrentFrame
        FrameTime = 1u << 5,      // the frame's time alone
        FrameShown = 1u << 6,     // the layers, set-ups and background of the shown frame's kind
        KindOption = 1u << 7,     // the kind option and the controls of its kind
        FrontPicture = 1u << 8,   // the picture of the front layer
        FrontPlace = 1u << 9,     // where the front layer stands
        FrontSize = 1u << 10,     // the front layer's size
        FrontInView = 1u << 11,   // the front layer and the size bar are made visible
        VideoPlace = 1u << 12,    // where the video container stands
        ScaleBar = 1u << 13,      // the size bar's value
        SizeReadout = 1u << 14,   // the natural and shown sizes and the percentage
        SoundBox = 1u << 15,      // the frame's sound check box
        AudioOption = 1u << 16,   // the audio option pair; the track's picker and box enabled with one track
        ListSettings = 1u << 17,  // the selections of the frame-seconds, clip-minutes and clip-seconds lists
        TrackBox = 1u << 18,      // the story's audio track's file name
        EndProgram = 1u << 19,    // the end-program check box and path
        Moving = 1u << 20,        // the moving flags
        AudioLock = 1u << 21,     // the lock of the audio group (AudioLock.h)
    };
    Changes() = default;
    Changes(std::uint32_t parts) : parts_(parts) {}  // NOLINT: parts combine with |
    bool Has(Part part) const { return (parts_ & part) != 0; }
    bool None() const { return parts_ == 0; }
    Changes& operator|=(Changes other) {
        parts_ |= other.parts_;
        return *this;
    }
    std::uint32_t parts() const { return parts_; }

private:
    std::uint32_t parts_ = 0;
};
inline Changes operator|(Changes a, Changes b) { return a |= b; }

// The front picture layer: where it stands and how large it is in the
// preview (twips, kept unrounded so that nudges add up exactly), the
// natural size of the picture it shows, and that picture.
struct FrontLayer {
    float left_twips = 0;
    float top_twips = 0;
    float width_twips = 0;
    float height_twips = 0;
    std::int32_t natural_width_twips = 0;   // NaturalWidth
    std::int32_t natural_height_twips = 0;  // NaturalHeight
    std::string host_path;                  // the picture shown; empty for none
};

// The text of the end-program box while no program is chosen.
inline constexpr const char* kExampleProgram = "\\example path\\setup.exe";
// The title line before a story is open.
inline constexpr const char* kStartTitle = "Select New or Open existing";
// Why no frame can be added: the story holds as many as a story can.
inline constexpr const char* kFrameLimitReason = "A Memory holds at most 100 frames.";
// Why the last frame cannot be removed.
inline constexpr const char* kLastFrameReason = "A Memory keeps at least one frame.";
// The question before the selected frame is removed by the Delete key.
std::string RemoveFrameQuestion(const std::string& frame_name);

class StoryEditor {
public:
    StoryEditor(std::string app_folder, StoryEditorServices services, const PreviewGeometry& geometry);

    // ---- what the window shows ----
    const std::string& appFolder() const { return app_folder_; }
    // The story in memory with its settings: what SAVE writes.
    const StoryDocument& story() const { return story_; }
    std::int16_t currentFrame() const { return current_frame_; }
    const std::string& introBackgroundPath() const { return intro_background_; }
    // True once a story was created or opened: the window's editing state.
    bool editing() const { return editing_; }
    // The title line: the title, or the start text before a story is open.
    std::string titleCaption() const { return editing_ ? story_.Title : kStartTitle; }
    // List1: its items (the names of the story's frames 1 to FrameCount) and
    // the selected one (-1 for none).
    std::vector<std::string> frameList() const;
    int listSelection() const { return list_selection_; }
    // The kind whose controls the kind option shows.
    FrameKind kindOption() const { return kind_option_; }
    // The kind of the frame last shown; the window sets up its layers by it.
    std::int16_t shownKind() const { return shown_kind_; }
    const PreviewGeometry& geometry() const { return geometry_; }
    const FrontLayer& front() const { return front_; }
    float videoLeft() const { return video_left_; }
    float videoTop() const { return video_top_; }
    bool imageMoving() const { return image_moving_; }
    bool videoMoving() const { return video_moving_; }
    int scaleBar() const { return scale_bar_; }
    const SizeReadout& sizeReadout() const { return readout_; }
    bool soundBox() const { return sound_box_; }
    // The end-program path as OPEN and NEW leave it: the program when one
    // runs at the end, else the example path.
    std::string endProgramText() const { return story_.RunAtEnd ? story_.RunAtEndProgram : kExampleProgram; }
    // The host path of the background of the shown frame.
    std::string BackgroundHostPath() const;
    // The one test of an unsaved story: true when the story in memory differs
    // from its story file as last read, made or saved (a story that cannot be
    // written counts as changed); false while no story is open.
    bool Modified() const;
    // The host folders of the open story (of the empty title before one is open).
    const OpenStoryFolders& folders() const { return folders_; }

    // ---- the story: NEW, OPEN, SAVE ----
    // NEW with its prompts, its picker and its story file; frame 1 shown.
    // Cancelling a prompt, or a story file that cannot be written or read,
    // puts the editor back as it was (and removes the empty story folders
    // that NEW made).
    Changes New();
    void GetIntroBackground();
    enum class NewFrames { Made, Abandoned, Failed };
    NewFrames SetupNewFrames();
    // OPEN through the file picker; frame 1 shown. Cancelling, or a story
    // that cannot be opened, leaves the editor as it was.
    Changes Open();
    // Reads a story file (program path) into the story in memory; the frame
    // list shows its frames, in the order of the file. Stops at the first
    // problem with what it has read so far: a file that ends part way keeps
    // the frames read whole.
    StoryFileRead ReadConfiguration(const std::string& path, Changes* changes = nullptr);
    // SAVE: writes swtp.ini and the ".vbk" copy. The report carries what the
    // user is to be told (empty when saved).
    SaveReport Save();
    // SAVE with its message: true when both files now hold the story.
    bool SaveMemory();
    // Before the story in memory is dropped (NEW, OPEN, closing): when it
    // differs from its file, asks whether to save it. True to go on: saved,
    // or the user chose to drop it; false when he went back or the save failed.
    bool MayDropStory();

    // ---- the frame list and the frame name ----
    // Makes frame (1 to FrameCount) CurrentFrame and shows it.
    Changes SelectFrame(int frame);
    // The name box's text after Enter or a focus loss.
    Changes Rename(const std::string& typed);

    // ---- adding, removing and moving frames ----
    // Why no frame can be added now (empty when one can): no story open, or
    // the story holds kMaxFrames frames.
    std::string WhyNoNewFrame() const;
    // Why the selected frame cannot be removed or moved (empty when it can).
    std::string WhyNoRemove() const;
    std::string WhyNoMoveUp() const;
    std::string WhyNoMoveDown() const;
    // A new frame after the selected one, with the values NEW gives a frame
    // and, as background, the introduction background picked with NEW in
    // this session (copied under a free name), else the selected frame's
    // background. The new frame is shown. A refusal is told.
    Changes AddFrame();
    // A copy of the selected frame after it, shown.
    Changes DuplicateFrame();
    // Removes the selected frame (never the last one); the frame after it,
    // else the one before, is shown. No file is deleted.
    Changes RemoveFrame();
    // Asks whether the selected frame is to be removed: true for Yes.
    bool AskRemoveFrame();
    // Moves the selected frame one place up or down, or frame from (1 to
    // FrameCount) to the place to; the moved frame stays selected.
    Changes MoveFrameUp();
    Changes MoveFrameDown();
    Changes MoveFrame(int from, int to);
    // Pictures as frames (host paths of .jpg files, in this order): each
    // becomes a new frame after the selected one with it as background,
    // copied under a free background name; the first new frame is shown as
    // soon as it is in. Pictures beyond the frame limit and files that are no
    // .jpg picture are left out and told. One undo step. It runs in three
    // moves so that the copies may run off the window's thread, side by side:
    // BeginAddPictures chooses every name and returns the copies to make
    // (nothing changes when no story is open: empty); CopyPictureIn makes one
    // (any thread); EnterAddedPicture takes each copy's result, in the copies'
    // order, and makes its frame; EndAddPictures ends the step and tells what
    // was left out. No other edit may come between Begin and End.
    // AddPictureFrames does all three on this thread.
    // Each picture's header is read before it is copied: a file that is no
    // picture, or one too large to show, is left out and told.
    struct PictureCopy {
        std::string picture;  // host path
        std::filesystem::path folder;
        std::string stem;  // empty when no free name was left
        const PictureFiles* pictures = nullptr;
    };
    enum class CopyResult { Copied = 1, Failed, NoPicture, TooLarge };
    std::vector<PictureCopy> BeginAddPictures(const std::vector<std::string>& host_paths);
    static CopyResult CopyPictureIn(const PictureCopy& copy);
    Changes EnterAddedPicture(std::size_t copy, CopyResult result);
    Changes EndAddPictures();
    bool addingPictures() const { return adding_.has_value(); }
    Changes AddPictureFrames(const std::vector<std::string>& host_paths);
    // Add Pictures: the open dialog for several pictures; the pictures
    // picked, in the order picked (empty when cancelled or no story is open).
    std::vector<std::string> PickPicturesToAdd();
    // Files and folders dropped on the frame list: the pictures dropped and
    // the pictures in the folders dropped, in the order of their file names.
    static std::vector<std::string> PicturesDropped(const std::vector<std::string>& host_paths);

    // ---- undo and redo ----
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    // What the next undo or redo does ("Undo Move Frame"); empty when nothing.
    std::string UndoText() const;
    std::string RedoText() const;
    // Puts back the story and the selection as they were before the last
    // step (Undo), or as they were after the step last undone (Redo).
    Changes Undo();
    Changes Redo();

    // ---- the kinds ----
    Changes SetKind(FrameKind kind);

    // ---- the media pickers ----
    Changes PickBackground();
    Changes PickPicture();
    Changes PickVideo();
    // A file dropped on the preview (host path): a .jpg picture becomes the
    // front picture of a still-image frame, else the frame's background; a
    // video becomes a video frame's video; a .wav file the frame's sound.
    // The same checks, copies and names as the pickers; anything else is told.
    Changes DropOnPreview(const std::string& host_path);

    // ---- placing the front item ----
    enum class Nudge { Up, Down, Left, Right };
    Changes NudgePicture(Nudge direction);
    Changes StartMovingPicture();
    Changes StartMovingVideo();
    // The pointer at (x, y) preview twips over the background layer.
    Changes PointerOverBackground(float x_twips, float y_twips);
    Changes ClickBackground();
    Changes ClickPicture();
    Changes ClickVideo();
    // The size bar at percent (1 to 200).
    Changes SetScale(int percent);

    // ---- timing and audio ----
    // Numeric text of the time, video width and height boxes, stored by the
    // leading-number rule into CurrentFrame.
    Changes SetDuration(const std::string& text);
    Changes SetVideoWidth(const std::string& text);
    Changes SetVideoHeight(const std::string& text);
    // The audio option pair: true for "Select individual audio for each frame".
    Changes SetAudioPerFrame(bool per_frame);
    // The selections of the clip-minutes, clip-seconds and frame-seconds lists.
    Changes SetClipMinutes(int index);
    Changes SetClipSeconds(int index);
    Changes SetFrameSeconds(int index);
    Changes PickFeatureAudio();
    FrameEstimate Estimate(const std::string& planned_frames_text) const;
    // Play the audio clip, with the track box's text; true when the track
    // was started (the frame count of the estimate is then emptied).
    bool PlayAudioClip(const std::string& track_box_text);
    // Plays the story's audio track and returns at once.
    void SButton();
    // The lock of the audio group: on or off, and toggled (Changes::AudioLock).
    bool audioLocked() const { return audio_locked_; }
    Changes ToggleAudioLock();
    // Sound with Still checked or cleared.
    Changes SetSoundBox(bool checked);
    Changes PickSound();
    // The end-program check box, with the path box's text; the path box's
    // text when it loses the focus.
    Changes SetRunAtEnd(bool checked, const std::string& path_box_text);
    Changes SetEndProgram(const std::string& path_box_text);

    // ---- the video preview ----
    // The host path of the current frame's video for Play Video; when there
    // is no such file the user is told and nothing is returned.
    std::optional<std::string> VideoForPreview();
    // The video opened with the given length: the frame time becomes its
    // length plus three seconds.
    Changes VideoOpened(const std::string& video_file, std::int64_t duration_ms, double frames_per_second);
    // The video could not be played: the user is told why.
    void VideoFailed(const std::string& video_file, const std::string& problem);
    void PlaySound(int frame);

private:
    // Records one edit: the story as it was when the outermost step began is
    // kept when the step changed it. A mergeable step (typing into a box, the
    // size bar) joins the step before it when that was the same edit of the
    // same frame.
    class Step {
    public:
        Step(StoryEditor& editor, const char* label, bool mergeable = false);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        StoryEditor& editor_;
    };
    void BeginStep(const char* label, bool mergeable = false);
    void EndStep();
    Changes Restore(const UndoSnapshot& snapshot);
    Changes ShowAfterFramesChanged(int frame);
    void InsertFrame(int at, const FrameRecord& record);
    // Every version of the story whose files stay: in memory, in the undo
    // history, and as last saved (remembered, and in both story files).
    StoryVersions Versions() const;
    std::string FreeStem() const { return NewBackgroundStem(Versions(), folders_); }
    std::string FreeName(StoryPart part, const std::string& name, const std::string& picked) const {
        return NewMediaName(Versions(), folders_, part, name, picked);
    }
    // What runs before each media picker: with a story open, the open dialog
    // for the library's files (its filter, started in its folder), for one
    // file or for several. Empty when the user cancels; with no story open
    // the user is told so and no dialog opens.
    enum class Pick { One, Several };
    std::vector<PickedFile> PickFromLibrary(Library library, Pick pick = Pick::One);
    Changes SetBackgroundFrom(const std::string& picked);
    Changes SetPictureFrom(const std::string& picked);
    Changes SetVideoFrom(const std::string& picked, const std::string& title);
    Changes SetSoundFrom(const std::string& picked);
    struct Kept;
    Kept Keep() const;
    Changes Done();
    StoryFileRead ReadInto(const std::string& host_path);
    void PutBack(Kept kept);
    bool StoryIsOpen();
    FrameRecord* Current();
    void ShowFrame(int frame);
    void ShowFrameFields(int frame);
    void ShowImages(int frame);
    void LoadVideo(int frame);
    void DisplayVideoInfo(int frame);
    void CheckForSound(int frame);
    void SizeHandling(int percent);
    void SetScaleBar(int percent);
    void StoreFrontPlace();
    void StoreVideoPlace();
    void RememberSaved();
    // A picked picture's natural size when it can enter the story; otherwise
    // what the user is told: it is too large to show, or no picture.
    struct PickedPicture {
        std::optional<PixelSize> size;
        std::string why;
    };
    PickedPicture ReadPicked(const std::string& host_path) const;
    bool TellFailedCopy(const CopyReport& report, const std::string& what, const std::string& target,
                        const std::string& keeps);

    std::string app_folder_;
    Dialogs& dialogs_;
    SoundService& sound_;
    const ScreenMetrics& screen_;
    PictureFiles& pictures_;
    PreviewGeometry geometry_;

    StoryDocument story_;
    std::int16_t current_frame_ = 0;
    std::string intro_background_;
    // The introduction background of the story in memory: set when NEW made
    // it in this session, empty for an opened story.
    std::string story_intro_;
    bool editing_ = false;
    OpenStoryFolders folders_;
    int list_selection_ = -1;
    FrameKind kind_option_ = FrameKind::Video;
    std::int16_t shown_kind_ = -1;
    FrontLayer front_;
    float video_left_ = 0;
    float video_top_ = 0;
    bool image_moving_ = false;
    bool video_moving_ = false;
    int scale_bar_ = 100;
    SizeReadout readout_;
    bool sound_box_ = false;
    bool audio_locked_ = false;
    // The story file's bytes (in SAVE's form) as last read, made or saved.
    std::string saved_bytes_;
    // What the running operation changed.
    Changes changes_;
    UndoHistory history_;
    // The steps running (Step objects alive, or pictures being added) and
    // the story before the outermost.
    int step_depth_ = 0;
    UndoSnapshot step_before_;
    // Pictures being added, between BeginAddPictures and EndAddPictures.
    struct AddingPictures {
        std::vector<PictureCopy> copies;
        std::vector<std::string> refused;
        std::size_t left_out = 0;
        std::vector<std::string> failed;
        std::vector<std::string> too_large;
        int at = 0;     // the frame the next picture goes after
        int first = 0;  // the first new frame, once it is in
    };
    std::optional<AddingPictures> adding_;
};

}  // namespace lorvane
