// The Qt implementations of the platform services.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QStringList>

#include "Services.h"

class QFileDialog;
class QWidget;
class QMessageBox;
class QMediaPlayer;
class QAudioOutput;
class QTimer;

namespace lorvane {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Message(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    std::optional<std::string> Input(const std::string& prompt) override;
    PickedFile OpenFile(const std::string& title, const std::string& filter,
                        const std::string& initial_folder) override;
    std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                       const std::string& initial_folder) override;
    PickedFile SaveFile(const std::string& title, const std::string& filter, const std::string& proposed_path) override;
    std::optional<int> Choose(const std::string& prompt, const std::vector<std::string>& items, int selected) override;

    // The box that Message (question false: an OK button) and AskYesNo
    // (question true: Yes and No) show. Its text is plain text: a text that
    // came from a file never turns into a link, a picture or markup.
    static std::unique_ptr<QMessageBox> MessageBox(QWidget* parent, const std::string& text, bool question);

    // What the dialog shows of a filter "description|patterns": the
    // description ("All Files (*.jpg)|*.jpg" shows "All Files (*.jpg)").
    static std::string QtFilter(const std::string& filter);
    // The patterns the dialog's list is filtered by ("*.jpg").
    static QStringList FilterPatterns(const std::string& filter);
    // Sets up an open-file dialog for a filter: it shows the description and
    // lists the folders and the files that match a pattern in any letter case.
    static void PrepareOpenDialog(QFileDialog& dialog, const std::string& filter);

private:
    QWidget* parent_;
};

class QtScreenMetrics : public ScreenMetrics {
public:
    int LogicalDpiX() const override;
    int LogicalDpiY() const override;
    int WidthPixels() const override;
    int HeightPixels() const override;
};

// Sounds through a media player, opened when each one starts: for the
// editor's listening. The players' shows sound through ShowSound.
class QtSoundService : public SoundService {
public:
    QtSoundService();
    ~QtSoundService() override;
    void Play(const std::string& host_path) override;
    void Stop() override;
    // Plays the sound when at_ms comes, from the event loop.
    void Cue(const std::string& host_path, std::int64_t at_ms) override;
    void CancelCue() override;

private:
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QTimer> cue_timer_;
    std::string cued_;
};

class QtClock : public Clock {
public:
    std::int64_t MonotonicMilliseconds() const override;
    std::int64_t WallMilliseconds() const override;
};

class QtProgramStarter : public ProgramStarter {
public:
    // The started program gets the caller's own environment.
    QtProgramStarter() = default;
    // The started program gets exactly this environment ("NAME=value"
    // entries) instead of the caller's own, also when it is empty; used by a
    // player that changed its own environment to load the libraries it carries.
    explicit QtProgramStarter(std::vector<std::string> environment) : environment_(std::move(environment)) {}
    bool Start(const std::string& host_program_path) override;

private:
    std::optional<std::vector<std::string>> environment_;
};

}  // namespace lorvane
