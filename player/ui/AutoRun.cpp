// AutoRun: construction, the window's load and the placing of controls.
#include "AutoRun.h"

#include <QApplication>
#include <QFont>

#include "PlayerPaths.h"

namespace lorvane::player {

namespace {
// A button for the strip under the show: bold 8.25-point MS Sans Serif with no padding, hidden by
// the caller until ShowFirstFrame places it.
QPushButton* SmallButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    font.setBold(true);
    button->setFont(font);
    // The keys belong to the window: a button with the focus would take Space.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet("QPushButton { padding: 0px; }");
    return button;
}
}  // namespace

// Returns the request as default-made, naming no frame, for a number outside 1..FrameCount or a
// frame that is not drawn; otherwise the background's path and size come from the frame's layout
// on this screen, and a front picture is asked for only by a still image.
FramePictureRequest PictureRequestFor(const PlayerStart& start, const StoryDocument& story, const ScreenMeasure& screen,
                                      int frame) {
    FramePictureRequest request;
    if (frame < 1 || frame > story.FrameCount) return request;
    const FrameRecord& f = story.frame(frame);
    if (!show::IsDrawnKind(f.Kind)) return request;
    request.frame = frame;
    const show::DrawnFrameLayout layout = show::LayOutDrawnFrame(f, screen);
    request.background_path = BackgroundPicturePath(start, f);
    request.background_size = layout.background.size();
    if (IsKind(f.Kind, FrameKind::StillImage)) {
        request.front_path = FrontPicturePath(start, f);
        // Shown at its place and size, but never decoded larger than the
        // screen, whatever its stored size and scale: the box stretches it.
        request.front_size = layout.front.size().boundedTo(request.background_size);
    }
    return request;
}

// Builds the frameless black window at the screen's pixel size; every control starts hidden and
// the strip buttons are placed only in ShowFirstFrame.
AutoRun::AutoRun(const PlayerStart& start, const StoryDocument& story, const ScreenMeasure& screen,
                 PlayerServices services, FramePictures& pictures, QWidget* parent)
    : QWidget(parent),
      start_(start),
      story_(story),
      screen_(screen),
      services_(std::move(services)),
      pictures_(pictures),
      sequencer_(story) {
    setWindowTitle("Marketing Tool");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(static_cast<int>(screen_.ScreenWidthPixels), static_cast<int>(screen_.ScreenHeightPixels));

    // All children are made before the mouse-tracking loop below, which reaches only the children
    // that exist when it runs.
    Image2 = new PictureBox(this);
    Image1 = new PictureBox(this);
    WebBrowser1 = new PageView(start_.AppFolder, this);
    Image2->hide();
    Image1->hide();
    WebBrowser1->hide();
    // Each video report the page view gives becomes one line of the trace.
    WebBrowser1->on_video = [this](const VideoReport& report) { services_.trace.Line(VideoTraceLine(report)); };

    Command4 = SmallButton("<", this);
    Command6 = SmallButton("||", this);
    Command3 = SmallButton(">", this);
    Command5 = SmallButton("S", this);
    for (QPushButton* button : {Command4, Command6, Command3, Command5}) button->hide();
    Command2 = new QPushButton("Close Lorvane Player", this);
    Command2->hide();
    connect(Command2, &QPushButton::clicked, this, &AutoRun::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &AutoRun::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &AutoRun::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &AutoRun::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &AutoRun::Command6_Click);

    Timer1.setSingleShot(true);  // StartTimer1 sets it for the grid's next tick
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &AutoRun::Timer1_Timer);
    // Form_Load starts this wait for the time left before the first frame; its timeout shows that
    // frame.
    audio_track_wait_.setSingleShot(true);
    audio_track_wait_.setTimerType(Qt::PreciseTimer);
    connect(&audio_track_wait_, &QTimer::timeout, this, &AutoRun::ShowFirstFrame);

    // The pointer hides while it rests: every control reports its moves.
    for (QWidget* child : findChildren<QWidget*>()) child->setMouseTracking(true);
    pointer_rest_.setSingleShot(true);
    pointer_rest_.setInterval(2000);
    connect(&pointer_rest_, &QTimer::timeout, this, &AutoRun::PointerRested);
    // Watching the whole application lets the window see moves and keys meant for any of its
    // controls; the destructor takes the filter off again.
    qApp->installEventFilter(this);
}

AutoRun::~AutoRun() {
    qApp->removeEventFilter(this);
    // A pointer still hidden when the window goes has its override cursor taken off, so it does
    // not stay hidden.
    if (pointer_hidden_) QGuiApplication::restoreOverrideCursor();
}

// Twips become pixels with each axis's own ratio: at 15 twips a pixel, a rect 1440 twips wide is
// 96 pixels wide.
void AutoRun::Place(QWidget* widget, const TwipsRect& rect) const {
    const PixelRect px = ToPixels(rect, screen_.TwipsPerPixelX, screen_.TwipsPerPixelY);
    widget->setGeometry(px.left, px.top, px.width, px.height);
}

// Without sound per frame, the feature track starts after the preparing time and the first frame
// follows it after a wait set by CdMode; with sound per frame, only a first frame with its own
// sound waits for the preparing time. Say now is 1000, preparing takes 300 and the wait is 200:
// the track starts at 1300 and frame 1 at 1500, so the wait timer runs 500 ms.
void AutoRun::Form_Load() {
    const std::int64_t now = services_.clock.MonotonicMilliseconds();
    first_frame_ms_ = now;
    if (!story_.AudioPerFrame) {
        const std::int64_t track_ms = now + kSoundPrepareMilliseconds;
        PlayFeatureAudio(track_ms);
        first_frame_ms_ = track_ms + FeatureAudioWaitMilliseconds(start_.CdMode);
    } else if (HasOwnSound(1)) {
        first_frame_ms_ = now + kSoundPrepareMilliseconds;
    }
    if (HasOwnSound(1)) CueFrameSound(1, first_frame_ms_);
    // A first frame planned for now, with no sound to prepare, is shown at once without the timer.
    if (first_frame_ms_ > now) {
        audio_track_wait_.start(static_cast<int>(first_frame_ms_ - now));
        return;  // ShowFirstFrame follows when it runs out
    }
    ShowFirstFrame();
}

void AutoRun::ShowFirstFrame() {
    // PlayingFrame is 1 from the start; its time, and the show's grid, begin
    // at the moment planned for it, when its sound and the track are heard.
    sequencer_.Load(first_frame_ms_);
    // The sequencer is loaded first, so the video and the first tick are timed from the frame's
    // planned moment.
    ShowVideo();
    StartTimer1();
    QPushButton* const strip[] = {Command4, Command6, Command3, Command5};
    for (int i = 0; i < 4; ++i) {
        Place(strip[i], SmallButtonPlace(i));
        strip[i]->show();
        // Raised over the picture boxes and page view, which were made before the buttons and may
        // cover them.
        strip[i]->raise();
    }
    emit Loaded();
}

void AutoRun::showEvent(QShowEvent*) {
    // The window takes the focus, so keys reach it, and the rest timer starts, so a pointer left
    // still from the start hides too.
    setFocus();
    pointer_rest_.start();
}

}  // namespace lorvane::player
