// A main window with scripted services in a fresh install folder.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "Form1.h"
#include "Form1Ui.h"
#include "ScriptedServices.h"
#include "TempFolder.h"
#include "WindowWaits.h"

#include <gtest/gtest.h>

namespace lorvane::testing {

// Also records the window's mouse pointer at the moment each message is shown.
class PointerWatchingDialogs : public ScriptedDialogs {
public:
    void Message(const std::string& text) override {
        if (window) shapes_at_message.push_back(window->cursor().shape());
        ScriptedDialogs::Message(text);
    }
    QWidget* window = nullptr;
    std::vector<Qt::CursorShape> shapes_at_message;
};

struct EditorServices {
    explicit EditorServices(int dpi = 96) : screen(dpi) {}
    PointerWatchingDialogs dialogs;
    RecordingSound sound;
    FixedScreen screen;
    RecordingStarter starter;
    Form1Services services() { return Form1Services{dialogs, sound, screen, starter}; }
};

class EditorWindow {
public:
    explicit EditorWindow(int dpi = 96)
        : services(dpi), form(std::make_unique<Form1>(app.str(), services.services())), ui(*form) {
        services.dialogs.window = form.get();
    }
    // The host path of a program path below the install folder ("\DigitalStories\x").
    std::filesystem::path Below(const std::string& tail) const {
        std::string host = app.str();
        for (char c : tail) host += (c == '\\') ? '/' : c;
        return host;
    }

    TempFolder app;
    EditorServices services;
    std::unique_ptr<Form1> form;
    Form1Ui ui;  // the window's controls
};

// Clicks a publishing button and waits for its end.
inline void ClickAndWait(QAbstractButton* button, const Form1& form) {
    button->click();
    EXPECT_TRUE(WaitForPublishing(form));
}

}  // namespace lorvane::testing
