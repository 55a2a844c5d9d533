// Form1, the editor's main window: every control of the editor and every
// handler of those controls. The window is thin: the handlers call the core
// (the story model, the story file, paths and file steps) and the editor's
// story steps (EditorStory.h), and put the results into the controls.
//
// The code of the class is split by concern:
//   Form1.cpp            construction, Form_Load, Begin, the wiring of every control to its handler
//   Form1_Layout.cpp     the controls: captions, tooltips, places, start state
//   Form1_Story.cpp      NEW, OPEN, SAVE, ReadConfiguration
//   Form1_Frames.cpp     the frame list, the frame kinds, drawing the preview
//   Form1_Placement.cpp  nudging and moving the front item, the size bar, ConvertTwipsToPixels
//   Form1_Media.cpp      the background, picture and video pickers
//   Form1_Audio.cpp      frame time, video size, sounds, the story's audio, Estimate Frames, lock, end program
//   Form1_Preview.cpp    playing and stopping the video, LoadVideo, DisplayVideoInfo, CheckForSound, PlaySound
//   Form1_Publish.cpp    VerifyMemoryIntegrity, Save Test, Prep CD
//   Form1_Export.cpp     Export Video
//
// Setting a control by code runs its handler exactly as the user would, no
// more and no less. The wiring in Form1.cpp connects each handler to a signal
// that Qt emits for a change by the user and by code alike, and only when the
// state really changes:
//   text box Change      QLineEdit::textChanged       (setText with the same text runs nothing)
//   check box Click      QAbstractButton::toggled     (setChecked with the same state runs nothing)
//   list Click           QListWidget::itemSelectionChanged, when an item is selected
//                        (setCurrentRow to another row runs it; clearing the list does not)
//   scroll bar Change    QScrollBar::valueChanged     (setValue with the same value runs nothing;
//                                                      dragging the thumb runs it at every step)
// Option buttons are the one exception: selecting one by code runs its Click
// handler also when it was already selected, as a click by the user does. Code
// selects them only through OptionButton::Select() (Controls.h), never through
// setChecked(). Buttons and pictures run their handlers only on the user's
// clicks; the drop-down lists have no handlers.
//
// Ownership: every control is a child of Form1 or of one of its panels and is
// deleted by Qt with the window; the control members are non-owning pointers.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileOps.h"
#include "Services.h"
#include "StoryFile.h"
#include "StoryModel.h"

class QAudioOutput;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMediaPlayer;
class QPushButton;
class QScrollBar;
class QVideoWidget;

namespace lorvane {

class ImageBox;
class MouseUpButton;
class OptionButton;
class PreviewPictures;
class TextBox;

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

    // ---- the state the tests and the other windows read ----
    const std::string& appFolder() const { return AppFolder; }
    StoryDocument& story() { return story_; }
    const StoryDocument& story() const { return story_; }
    std::int16_t currentFrame() const { return CurrentFrame; }
    const std::string& introBackgroundPath() const { return IntroBackgroundPath; }
    float stageWidth() const { return StageWidth; }
    float stageHeight() const { return StageHeight; }
    float previewWidth() const { return PreviewWidth; }
    float previewHeight() const { return PreviewHeight; }
    std::int32_t naturalWidth() const { return NaturalWidth; }
    std::int32_t naturalHeight() const { return NaturalHeight; }
    bool imageMoving() const { return ImageMoving; }
    bool videoMoving() const { return VideoMoving; }
    // The player of the video preview.
    QMediaPlayer* mediaPlayer() const { return mediaPlayer_; }
    // The selected index of the frame list, -1 when no item is selected.
    int listIndex() const;
    // Every control of the window, each with its name as objectName
    // ("Command4", "Label2(0)"), in the order they were made.
    const std::vector<QWidget*>& controls() const { return controls_; }
    QWidget* control(const QString& name) const;

    // ---- start-up (Form1.cpp) ----
    // Turns the window from its start state into the editing state; changes no data.
    void Begin();

    // ---- the story: NEW, OPEN, SAVE, reading the story file (Form1_Story.cpp) ----
    void Command4_Click();
    void GetIntroBackground();
    // False when the new story file could not be written or read back: the
    // user has been told, and NEW puts the editor back as it was.
    bool SetupNewFrames();
    void Command5_MouseUp(int Button, int Shift, float X, float Y);
    void Command6_Click();
    // SAVE's work: true when both story files now hold the story; otherwise
    // the user has been told why (nothing written, or what was kept).
    bool SaveMemory();
    // Reads the story file at path (a program path: "\" or "/" separated,
    // letter case ignored) into the story in memory and into the controls, in
    // the order of the file, and stops at the first problem with what it has
    // read so far. Returns the reader's result: ok, or the reason it stopped.
    StoryFileRead ReadConfiguration(const std::string& path);
    // The story in memory with the settings that live in the controls taken
    // in (the audio option and the three list indexes): what SAVE writes.
    StoryDocument StoryWithControlSettings() const;

    // ---- the frame list, kinds and preview (Form1_Frames.cpp) ----
    void List1_Click();
    void Text4_KeyUp(int KeyCode, int Shift);
    void Text4_LostFocus();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void StillBackgroundSets();
    void StillImageSets();
    void VideoSets();
    // Both return false when the picture cannot be loaded: the layer keeps what
    // it showed, nothing after the loading is done, and the caller's display
    // sequence ends there.
    bool ShowBackGroundImage(int Frame);
    bool ShowImages(int Frame);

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
    void Check1_Click();
    void Command3_Click();
    void Check2_Click();
    void Text14_LostFocus();
    void Image3_Click();
    void SButton();
    void Image4_Click();

    // ---- the video preview (Form1_Preview.cpp) ----
    void Command10_Click();
    void Command8_Click();
    void SetForPlay();
    void SetForStop();
    void LoadVideo(int Frame);
    void DisplayVideoInfo(int Frame);
    void CheckForSound(int Frame);
    void PlaySound(int Frame);

    // ---- publishing (Form1_Publish.cpp) ----
    // 0 when the story may be published, else the failing frame's number (1 also for the audio).
    std::int16_t VerifyMemoryIntegrity();
    void Command9_Click();
    // Starts the test player on a complete test folder; otherwise tells what is missing.
    void StartTestPlayer(const std::vector<FileProblem>& problems);
    void Command7_Click();

    // ---- the story as a video file (Form1_Export.cpp) ----
    // Asks for the file and the size, then makes the video on a worker thread
    // while a progress dialog with Cancel shows; returns at once.
    void Command18_Click();

    // ---- the controls (owned by Qt through their parents) ----
    // Story buttons, frame list and frame name.
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command4 = nullptr;     // NEW
    MouseUpButton* Command5 = nullptr;   // OPEN
    QPushButton* Command6 = nullptr;     // SAVE
    QPushButton* Command9 = nullptr;     // Save Test
    QPushButton* Command7 = nullptr;     // Prep CD
    QPushButton* Command18 = nullptr;    // Export Video
    TextBox* Text4 = nullptr;            // frame name
    QListWidget* List1 = nullptr;        // the frames
    QLabel* Label3 = nullptr;            // the story's title

    // The preview: the background, with the front picture and the video container over it.
    ImageBox* Image1 = nullptr;
    ImageBox* Image2 = nullptr;
    ImageBox* Picture1 = nullptr;
    QVideoWidget* MMControl1 = nullptr;  // the video, drawn inside Picture1

    // The kind panel: kinds, media buttons, video size, frame sound.
    QGroupBox* Frame3 = nullptr;
    OptionButton* Option1 = nullptr;  // Video
    OptionButton* Option2 = nullptr;  // Still Image
    OptionButton* Option3 = nullptr;  // Just Background Image
    QPushButton* Command1 = nullptr;  // Change background for this frame
    QPushButton* Command2 = nullptr;  // Select Video
    QPushButton* Command11 = nullptr; // Select Image
    QPushButton* Command3 = nullptr;  // Sound File
    QCheckBox* Check1 = nullptr;      // Sound with Still
    std::array<QLabel*, 2> Label1{};  // Width, Height
    TextBox* Text1 = nullptr;         // video width
    TextBox* Text2 = nullptr;         // video height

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
    QCheckBox* Check2 = nullptr;       // run a program at the end
    QLabel* Label7 = nullptr;          // Path and Filename
    TextBox* Text14 = nullptr;         // the program's path

    // Progress of Save Test and Prep CD.
    std::array<QLabel*, 2> Label6{};

private:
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

    StoryDocument story_;
    std::int16_t CurrentFrame = 0;
    std::string IntroBackgroundPath;
    float StageWidth = 0;
    float StageHeight = 0;
    float PreviewWidth = 0;
    float PreviewHeight = 0;
    std::int32_t NaturalWidth = 0;
    std::int32_t NaturalHeight = 0;
    bool ImageMoving = false;
    bool VideoMoving = false;

    // The media player that draws into MMControl1 (a child of this window).
    // It is made without an audio output, so that a window that plays no
    // video opens no sound device.
    QMediaPlayer* mediaPlayer_ = nullptr;
    // The video preview's sound output, made when a video is first played.
    QAudioOutput* previewAudio_ = nullptr;

    std::vector<QWidget*> controls_;

    // Form1_Story.cpp: what NEW and OPEN put back when the story file cannot
    // be written or read.
    struct StoryState;
    StoryState KeepStoryState() const;
    void PutBack(const StoryState& state);
    // Form1_Frames.cpp, Form1_Placement.cpp: the front picture layer's place
    // in the preview in twips (the widget stands at the nearest pixels), and
    // the preview's pictures.
    void PlaceFrontLayer(float left_twips, float top_twips);
    void SizeFrontLayer(float width_twips, float height_twips);
    float FrontLeft() const;
    float FrontTop() const;
    void StoreFrontPlace();
    void StoreVideoPlace();
    void SetMoving(bool image_moving, bool video_moving);
    std::string StoryPicturePath(const std::string& file_name) const;
    bool front_layer_placed_ = false;
    bool renaming_ = false;
    float Image2Left = 0;
    float Image2Top = 0;
    std::shared_ptr<PreviewPictures> pictures_;
};

}  // namespace lorvane
