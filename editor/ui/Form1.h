// Form1, the editor's main window: every control of the editor and every
// handler of those controls. The window is thin: the story in memory and
// every rule of editing it live in the story editor (StoryEditor.h), which
// the window owns. Each handler forwards to one of its operations and then
// redraws the parts of the window the operation reports as changed
// (Redraw); the window itself holds no story state.
//
// The code of the class is split by concern:
//   Form1.cpp            construction, Form_Load, Begin, the wiring of every control to its handler, Redraw
//   Form1_Layout.cpp     the controls: captions, tooltips, places, start state
//   Form1_Story.cpp      NEW, OPEN, SAVE, ReadConfiguration, closing with unsaved changes
//   Form1_Frames.cpp     the frame list, the frame kinds, drawing the preview
//   Form1_Placement.cpp  nudging and moving the front item, the size bar, ConvertTwipsToPixels
//   Form1_Media.cpp      the background, picture and video pickers
//   Form1_Audio.cpp      frame time, video size, sounds, the story's audio, Estimate Frames, lock, end program
//   Form1_Preview.cpp    playing and stopping the video
//   Form1_Publish.cpp    VerifyMemoryIntegrity, Save Test, Prep CD
//   Form1_Export.cpp     Export Video
//   Form1_FrameEdits.cpp adding, removing and moving frames, pictures as frames, drops, undo and redo, the keys
//
// The user's changes of a control reach its handler through the signals
// wired in Form1.cpp (a text box's textChanged, a check box's toggled, the
// list's itemSelectionChanged, the scroll bar's valueChanged, an option
// button's Click); a test that sets a control by code runs the handler as
// the user would. When the window redraws a control from the story editor,
// the control's signals are blocked: showing a value runs no handler.
//
// Ownership: every control is a child of Form1 or of one of its panels and is
// deleted by Qt with the window; the control members are non-owning pointers.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileOps.h"
#include "Services.h"
#include "StoryEditor.h"
#include "StoryFile.h"
#include "StoryModel.h"

class QAction;
class QAudioOutput;
class QKeyEvent;
class QCloseEvent;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QListWidget;
class QMediaPlayer;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QThreadPool;
class QTimer;
class QVideoWidget;

namespace lorvane {

class ImageBox;
class MouseUpButton;
class OptionButton;
class PreviewPictures;
class QtPictureFiles;
class TextBox;
struct PrepCdResult;

// The platform services the main window uses; they outlive the window.
struct Form1Services {
    Dialogs& dialogs;
    SoundService& sound;
    ScreenMetrics& screen;
    ProgramStarter& starter;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    // app_folder is AppFolder, the host folder of the running program.
    // Creates the controls in their start state and runs Form_Load.
    Form1(std::string app_folder, Form1Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // The control that shows a part of the audio group (Form1_Audio.cpp).
    QWidget* AudioGroupControl(AudioGroupPart part) const;

    // ---- what the tests and the other windows read ----
    const std::string& appFolder() const { return AppFolder; }
    // The story editor: the story in memory and the editing state.
    const StoryEditor& editor() const { return *editor_; }
    // The player of the video preview.
    QMediaPlayer* mediaPlayer() const { return mediaPlayer_; }
    // The selected index of the frame list, -1 when no item is selected.
    int listIndex() const;
    // Every control of the window, each with its name as objectName
    // ("Command4", "Label2(0)"), in the order they were made.
    const std::vector<QWidget*>& controls() const { return controls_; }
    // The control of that name, as T (nullptr when there is none of that type).
    template <typename T = QWidget>
    T* control(const QString& name) const {
        return qobject_cast<T*>(FindControl(name));
    }

    // ---- start-up (Form1.cpp) ----
    // Turns the window from its start state into the editing state; changes no data.
    void Begin();

    // ---- the story: NEW, OPEN, SAVE, reading the story file (Form1_Story.cpp) ----
    void Command4_Click();
    // OPEN: with the primary mouse button (Button 1), or pressed by keyboard.
    void Command5_MouseUp(int Button, int Shift, float X, float Y);
    void Command6_Click();
    // SAVE's work: true when both story files now hold the story; otherwise
    // the user has been told why (nothing written, or what was kept).
    bool SaveMemory();
    // Reads the story file at path (a program path: "\\" or "/" separated,
    // letter case ignored) into the story in memory and into the controls, in
    // the order of the file, and stops at the first problem with what it has
    // read so far. Returns the reader's result: ok, or the reason it stopped.
    StoryFileRead ReadConfiguration(const std::string& path);

    // ---- the frame list, kinds and preview (Form1_Frames.cpp) ----
    void List1_Click();
    void Text4_KeyUp(int KeyCode, int Shift);
    void Text4_LostFocus();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    // The controls of a still-image and of a video frame (a background-only
    // frame changes none).
    void StillImageSets();
    void VideoSets();
    // Draw the shown frame's background and its front picture as the story
    // editor placed them; false when the picture cannot be loaded: the layer
    // then shows no picture.
    bool ShowBackGroundImage();
    bool ShowImages();

    // ---- the media pickers (Form1_Media.cpp) ----
    void Command1_Click();
    void Command11_Click();
    void Command2_Click();

    // ---- placing the front item (Form1_Placement.cpp) ----
    void Command14_Click();
    void Command15_Click();
    void Command16_Click();
    void Command17_Click();
    void Image2_DblClick();
    void Picture1_DblClick();
    // X, Y: the pointer's position in the preview, in twips.
    void Image1_MouseMove(int Button, int Shift, float X, float Y);
    void Image1_Click();
    void Image2_Click();
    void Picture1_Click();
    void HScroll1_Change();
    // Twips to screen pixels, horizontally for direction 0, vertically otherwise.
    std::int32_t ConvertTwipsToPixels(std::int32_t lngTwips, std::int32_t lngDirection) const;

    // ---- timing and audio (Form1_Audio.cpp) ----
    void Text3_Change();
    void Text1_Change();
    void Text2_Change();
    void Option4_Click();
    void Option5_Click();
    void Command12_Click();
    void Command13_Click();
    // A new selection in the clip minutes, clip seconds or frame duration list.
    void Combo2_Click();
    void Combo3_Click();
    void Combo1_Click();
    void Check1_Click();
    void Command3_Click();
    void Check2_Click();
    void Text14_LostFocus();
    void Image3_Click();
    void Image4_Click();

    // ---- the video preview (Form1_Preview.cpp) ----
    // Play Video starts the video and returns; the frame time is set when
    // the media system reports the video's length.
    void Command10_Click();
    void Command8_Click();
    void SetForPlay();
    void SetForStop();
    // Places the video container where the story editor put it.
    void LoadVideo();
    // Put the shown frame's width, height and time into Text1, Text2 and
    // Text3, and its sound into Check1.
    void DisplayVideoInfo(int Frame);
    // Check1 as the story editor has the shown frame's sound.
    void CheckForSound();

    // ---- publishing (Form1_Publish.cpp) ----
    // 0 when the story may be published, else the failing frame's number (1 also for the audio).
    std::int16_t VerifyMemoryIntegrity();
    // Save Test and Prep CD ask, then copy on a worker and return; the window
    // stays locked (publishing() is true) until PublishingFinished.
    void Command9_Click();
    void Command7_Click();
    bool publishing() const;
    bool addingPictures() const;

    // ---- the story as a video file (Form1_Export.cpp) ----
    // Asks for the file and the size, then makes the video on a worker thread
    // while a progress dialog with Cancel shows; returns at once.
    void Command18_Click();
    // True while an export runs (one at a time).
    bool exporting() const;

    // ---- frames, drops, undo and the keys (Form1_FrameEdits.cpp) ----
    void AddFrame_Click();
    void DuplicateFrame_Click();
    void RemoveFrame_Click();
    void MoveFrameUp_Click();
    void MoveFrameDown_Click();
    // Add Pictures: several pictures picked at once become frames. The
    // pictures are copied on worker threads and the call returns at once; the
    // window takes no input until PicturesAdded (addingPictures() meanwhile).
    void AddPictures_Click();
    void Undo_Click();
    void Redo_Click();
    // The Delete key: removes the selected frame when the user says Yes.
    void DeleteKey();
    // Files and folders (host paths) dropped on List1 become frames, as Add Pictures.
    void DropOnList(const std::vector<std::string>& host_paths);
    // A frame dragged in List1 from one row to another.
    void DragInList(int from_row, int to_row);
    // A file (host path) dropped on the preview.
    void DropOnPreview(const std::string& host_path);
    // The frame controls beside List1 and its context menu, found by name
    // as the controls of Form1 are.
    QMenu* frameMenu() const { return frameMenu_; }

signals:
    // Save Test or Prep CD has ended and the window is usable again.
    void PublishingFinished();
    // The pictures of Add Pictures or a drop on List1 are in (or were refused).
    void PicturesAdded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the window with a story that differs from its file asks first.
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- the controls (owned by Qt through their parents) ----
    // Story buttons, frame list and frame name.
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command4 = nullptr;    // NEW
    MouseUpButton* Command5 = nullptr;  // OPEN
    QPushButton* Command6 = nullptr;    // SAVE
    QPushButton* Command9 = nullptr;    // Save Test
    QPushButton* Command7 = nullptr;    // Prep CD
    QPushButton* Command18 = nullptr;   // Export Video
    TextBox* Text4 = nullptr;           // frame name
    QListWidget* List1 = nullptr;       // the frames
    QLabel* Label3 = nullptr;           // the story's title

    // The preview: the background, with the front picture and the video container over it.
    ImageBox* Image1 = nullptr;
    ImageBox* Image2 = nullptr;
    ImageBox* Picture1 = nullptr;
    QVideoWidget* MMControl1 = nullptr;  // the video, drawn inside Picture1

    // The kind panel: kinds, media buttons, video size, frame sound.
    QGroupBox* Frame3 = nullptr;
    OptionButton* Option1 = nullptr;   // Video
    OptionButton* Option2 = nullptr;   // Still Image
    OptionButton* Option3 = nullptr;   // Just Background Image
    QPushButton* Command1 = nullptr;   // Change background for this frame
    QPushButton* Command2 = nullptr;   // Select Video
    QPushButton* Command11 = nullptr;  // Select Image
    QPushButton* Command3 = nullptr;   // Sound File
    QCheckBox* Check1 = nullptr;       // Sound with Still
    std::array<QLabel*, 2> Label1{};   // Width, Height
    TextBox* Text1 = nullptr;          // video width
    TextBox* Text2 = nullptr;          // video height

    // Under the preview: nudges, play and stop, the size bar.
    QPushButton* Command15 = nullptr;  // Img Up
    QPushButton* Command14 = nullptr;  // Img Dn
    QPushButton* Command16 = nullptr;  // Img Left
    QPushButton* Command17 = nullptr;  // Img Right
    QPushButton* Command10 = nullptr;  // Play Video
    QPushButton* Command8 = nullptr;   // Stop Video
    QLabel* Label8 = nullptr;          // Image Size
    QScrollBar* HScroll1 = nullptr;

    // The frame's time, file names and the size read-out.
    std::array<QLabel*, 9> Label2{};
    TextBox* Text3 = nullptr;   // seconds to show the frame
    TextBox* Text19 = nullptr;  // background file name
    TextBox* Text20 = nullptr;  // video file name
    TextBox* Text21 = nullptr;  // front picture file name
    TextBox* Text5 = nullptr;   // natural width, pixels
    TextBox* Text6 = nullptr;   // natural height, pixels
    TextBox* Text9 = nullptr;   // percentage
    TextBox* Text12 = nullptr;  // shown width, pixels
    TextBox* Text13 = nullptr;  // shown height, pixels
    QFrame* Shape2 = nullptr;

    // Feature Properties: the story's audio, Estimate Frames, the end program.
    QGroupBox* Frame5 = nullptr;
    OptionButton* Option4 = nullptr;   // One audio track for entire feature
    OptionButton* Option5 = nullptr;   // Select individual audio for each frame
    QPushButton* Command12 = nullptr;  // Select Feature Audio
    TextBox* Text7 = nullptr;          // the audio track's file name
    ImageBox* Image3 = nullptr;        // play the audio track
    ImageBox* Image4 = nullptr;        // lock the audio group
    std::array<QLabel*, 2> Label5{};   // Min, Sec
    QComboBox* Combo2 = nullptr;       // clip minutes
    QComboBox* Combo3 = nullptr;       // clip seconds
    QLabel* Label4 = nullptr;          // Frame Duration
    QComboBox* Combo1 = nullptr;       // seconds per frame
    TextBox* Text10 = nullptr;         // planned frames
    QPushButton* Command13 = nullptr;  // Estimate Frames
    TextBox* Text8 = nullptr;          // frames that fill the clip
    TextBox* Text11 = nullptr;         // running time of the planned frames
    std::array<QFrame*, 3> Line1{};
    QCheckBox* Check2 = nullptr;  // run a program at the end
    QLabel* Label7 = nullptr;     // Path and Filename
    TextBox* Text14 = nullptr;    // the program's path

    // Progress of Save Test and Prep CD.
    std::array<QLabel*, 2> Label6{};

    void Form_Load();
    // Form1_Layout.cpp
    void CreateControls();
    void PlaceControls();
    void SetStartState();
    // Form1.cpp
    void ConnectHandlers();
    // Twips to this window's pixels, for placing controls.
    int PixelsX(double twips) const;
    int PixelsY(double twips) const;
    template <typename T>
    T* Named(T* widget, const QString& name);

    std::string AppFolder;
    Dialogs& dialogs_;
    SoundService& sound_;
    ScreenMetrics& screen_;
    ProgramStarter& starter_;

    std::unique_ptr<QtPictureFiles> pictureFiles_;
    std::unique_ptr<StoryEditor> editor_;

    // The media player that draws into MMControl1 (a child of this window).
    // It is made without an audio output, so that a window that plays no
    // video opens no sound device.
    QMediaPlayer* mediaPlayer_ = nullptr;
    // The video preview's sound output, made when a video is first played.
    QAudioOutput* previewAudio_ = nullptr;

    std::vector<QWidget*> controls_;
    // The controls added beside List1 to add, remove and move frames, the
    // progress of Add Pictures; found by name like controls_.
    std::vector<QWidget*> frameControls_;
    QPushButton* addFrameButton_ = nullptr;
    QPushButton* duplicateFrameButton_ = nullptr;
    QPushButton* removeFrameButton_ = nullptr;
    QPushButton* moveFrameUpButton_ = nullptr;
    QPushButton* moveFrameDownButton_ = nullptr;
    QPushButton* addPicturesButton_ = nullptr;
    QProgressBar* addPicturesProgress_ = nullptr;
    QMenu* frameMenu_ = nullptr;
    QAction* addFrameAction_ = nullptr;
    QAction* duplicateFrameAction_ = nullptr;
    QAction* removeFrameAction_ = nullptr;
    QAction* moveFrameUpAction_ = nullptr;
    QAction* moveFrameDownAction_ = nullptr;
    QAction* addPicturesAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    void CreateFrameControls();
    void UpdateFrameControls();
    bool HandleKey(QKeyEvent* key, QObject* receiver);
    bool HandleDrop(QObject* watched, QEvent* event);
    // Pictures as frames: the copies started, their frames entered in order, the end.
    class AddingPictures;
    void StartAdding(const std::vector<std::string>& host_paths);
    void EnterCopiedPictures();
    void EndAdding();
    std::unique_ptr<QObject> adding_;  // an AddingPictures; null when none
    // The threads of the pictures' copies; the window waits for them before it goes.
    std::unique_ptr<QThreadPool> addingThreads_;

    QWidget* FindControl(const QString& name) const;
    // Form1.cpp: shows what an operation of the story editor changed, and
    // marks an unsaved story in the caption.
    void Redraw(const Changes& changes);
    void ShowCaption();
    // Form1_Frames.cpp: the layers and kind controls of the shown frame, the
    // controls of a kind option.
    void ShowFrameLayers();
    void ShowKindOption(FrameKind kind);
    void ClearFrontPicture();
    // Form1_Audio.cpp: the group under the lock.
    void ShowAudioLock();
    // Form1_Placement.cpp: the front layer where the story editor placed it.
    void PlaceFrontLayer();
    void SizeFrontLayer();
    void ShowSizeReadout();
    // Form1_Preview.cpp: the media player and the wait for a video to open.
    void MakeMediaPlayer();
    void CheckVideoOpened();
    void VideoNotOpened(const std::string& problem);
    // Form1_Publish.cpp: the lock while Save Test or Prep CD copies, and the ends of both.
    class PublishingBusy;
    // The window locked, the bar beside Label6(0), and Label6(0) shown at once when asked.
    QProgressBar* StartPublishing(bool caption_at_once);
    void EndPublishing();
    // The ends of both: what the publishing library returns, shown.
    void EndSaveTest(bool saved, const std::vector<FileProblem>& problems);
    void EndPrepCd(const PrepCdResult& result);
    std::unique_ptr<QObject> busy_;
    QProgressBar* publishingBar_ = nullptr;  // "ProgressBar1", made on the first run
    // The worker thread of the copies, the window's own; the window waits
    // for it before it goes.
    std::unique_ptr<QThreadPool> publishingThread_;

    // The export under way (it deletes itself when it ends); null when none.
    QPointer<QObject> exportRun_;

    std::shared_ptr<PreviewPictures> pictures_;
    bool renaming_ = false;
    // Between Play Video and Stop Video: the story panel is hidden meanwhile.
    bool playingVideo_ = false;
    // The video Play Video waits for (its name in the story), while it opens.
    std::string openingVideo_;
    std::string openingProblem_;
    QTimer* openingTimeout_ = nullptr;
};

}  // namespace lorvane
