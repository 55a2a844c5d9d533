// For the window tests: pictures and stories on disk, the user's mouse and
// key presses sent to controls, and what the window shows.
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "StoryFile.h"
#include "StoryModel.h"

namespace lorvane::testing {

// A picture of one colour; the file's ending gives its format.
inline void MakePicture(const std::filesystem::path& path, QSize size, QColor color) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString(path.string()), nullptr, 95);
}

// A story of frames frames as NEW makes them, with the given title.
inline StoryDocument DefaultStory(const std::string& title, int frames) {
    StoryDocument story;
    story.Title = title;
    story.FrameCount = static_cast<std::int16_t>(frames);
    for (int n = 1; n <= frames; ++n) story.frame(n) = NewFrame(n);
    return story;
}

// The host path of a file of a story: StoryFile(editor, "Trip", "swtpinst\\swtp.ini").
inline std::filesystem::path InStory(const EditorWindow& editor, const std::string& title, const std::string& tail) {
    return editor.Below("\\DigitalStories\\" + title + "\\" + tail);
}

// Puts a story on disk as SAVE leaves it: its folders, swtp.ini and the ".vbk" copy.
inline void PutStory(const EditorWindow& editor, const StoryDocument& story) {
    const std::string bytes = WriteStoryFile(story).bytes;
    for (const char* folder : {"videos", "swtpinst", "Audio", "BurnFolder/lorvane"})
        std::filesystem::create_directories(InStory(editor, story.Title, folder));
    WriteBytes(InStory(editor, story.Title, "swtpinst\\swtp.ini"), bytes);
    WriteBytes(editor.Below("\\DigitalStories\\" + story.Title + ".vbk"), bytes);
}

// ---- the user's hands ----

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void ClickMouse(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(widget, QEvent::MouseButtonPress, at, button, button);
    SendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

inline void DoubleClickMouse(QWidget* widget, QPoint at) {
    ClickMouse(widget, at);
    SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

inline void MoveMouse(QWidget* widget, QPoint at) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

inline void ReleaseKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void LeaveWidget(QWidget* widget) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

// Types a name into a text box as the user does: the box's text changes.
inline void TypeInto(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }

// OPEN with the primary button, picking the story's copy file in the dialog.
inline void OpenStory(EditorWindow& editor, const std::string& title) {
    editor.services.dialogs.QueueFile(editor.Below("\\DigitalStories\\" + title + ".vbk").string());
    ClickMouse(editor.ui.Command5, QPoint(5, 5));
}

// ---- what the window shows ----

inline std::vector<std::string> ListItems(const Form1& form) {
    std::vector<std::string> items;
    const auto* list = form.control<QListWidget>(QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
}

inline std::set<std::string> Shown(const Form1& form, const std::vector<std::string>& names) {
    std::set<std::string> shown;
    for (const std::string& name : names) {
        const QWidget* control = form.control(QString::fromStdString(name));
        if (control && control->isVisibleTo(&form)) shown.insert(name);
    }
    return shown;
}

inline std::set<std::string> AllShown(const Form1& form) {
    std::set<std::string> shown;
    for (const QWidget* control : form.controls())
        if (control->isVisibleTo(&form)) shown.insert(control->objectName().toStdString());
    return shown;
}

inline std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

// The colour shown at a point of a widget with everything drawn over it.
inline QColor ShownColor(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

inline bool Near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace lorvane::testing
