// The main window's controls for the tests, found by their names: the
// tests press, type into and look at the controls as the user does.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVideoWidget>
#include <array>
#include <stdexcept>
#include <string>

#include "Controls.h"
#include "Form1.h"

namespace lorvane::testing {

// Built from one Form1, it looks up every control in the constructor; because Get throws on any
// name it cannot find, a constructed Form1Ui has every pointer set.
struct Form1Ui {
    explicit Form1Ui(const Form1& form) {
        Frame1 = Get<QGroupBox>(form, "Frame1");
        Command4 = Get<QPushButton>(form, "Command4");
        Command5 = Get<MouseUpButton>(form, "Command5");
        Command6 = Get<QPushButton>(form, "Command6");
        Command9 = Get<QPushButton>(form, "Command9");
        Command7 = Get<QPushButton>(form, "Command7");
        Command18 = Get<QPushButton>(form, "Command18");
        Text4 = Get<TextBox>(form, "Text4");
        List1 = Get<QListWidget>(form, "List1");
        Label3 = Get<QLabel>(form, "Label3");
        Image1 = Get<ImageBox>(form, "Image1");
        Image2 = Get<ImageBox>(form, "Image2");
        Picture1 = Get<ImageBox>(form, "Picture1");
        MMControl1 = Get<QVideoWidget>(form, "MMControl1");
        Frame3 = Get<QGroupBox>(form, "Frame3");
        Option1 = Get<OptionButton>(form, "Option1");
        Option2 = Get<OptionButton>(form, "Option2");
        Option3 = Get<OptionButton>(form, "Option3");
        Command1 = Get<QPushButton>(form, "Command1");
        Command2 = Get<QPushButton>(form, "Command2");
        Command11 = Get<QPushButton>(form, "Command11");
        Command3 = Get<QPushButton>(form, "Command3");
        Check1 = Get<QCheckBox>(form, "Check1");
        // Indexed controls are named like Label1(0) and Label1(1); the array's size decides how
        // many indexes are looked up, here 0 and 1.
        for (std::size_t i = 0; i < Label1.size(); ++i)
            Label1[i] = Get<QLabel>(form, "Label1(" + std::to_string(i) + ")");
        Text1 = Get<TextBox>(form, "Text1");
        Text2 = Get<TextBox>(form, "Text2");
        Command15 = Get<QPushButton>(form, "Command15");
        Command14 = Get<QPushButton>(form, "Command14");
        Command16 = Get<QPushButton>(form, "Command16");
        Command17 = Get<QPushButton>(form, "Command17");
        Command10 = Get<QPushButton>(form, "Command10");
        Command8 = Get<QPushButton>(form, "Command8");
        Label8 = Get<QLabel>(form, "Label8");
        HScroll1 = Get<QScrollBar>(form, "HScroll1");
        // Label2 has nine entries, so Label2(0) through Label2(8) must all exist.
        for (std::size_t i = 0; i < Label2.size(); ++i)
            Label2[i] = Get<QLabel>(form, "Label2(" + std::to_string(i) + ")");
        Text3 = Get<TextBox>(form, "Text3");
        Text19 = Get<TextBox>(form, "Text19");
        Text20 = Get<TextBox>(form, "Text20");
        Text21 = Get<TextBox>(form, "Text21");
        Text5 = Get<TextBox>(form, "Text5");
        Text6 = Get<TextBox>(form, "Text6");
        Text9 = Get<TextBox>(form, "Text9");
        Text12 = Get<TextBox>(form, "Text12");
        Text13 = Get<TextBox>(form, "Text13");
        Shape2 = Get<QFrame>(form, "Shape2");
        Frame5 = Get<QGroupBox>(form, "Frame5");
        Option4 = Get<OptionButton>(form, "Option4");
        Option5 = Get<OptionButton>(form, "Option5");
        Command12 = Get<QPushButton>(form, "Command12");
        Text7 = Get<TextBox>(form, "Text7");
        Image3 = Get<ImageBox>(form, "Image3");
        Image4 = Get<ImageBox>(form, "Image4");
        for (std::size_t i = 0; i < Label5.size(); ++i)
            Label5[i] = Get<QLabel>(form, "Label5(" + std::to_string(i) + ")");
        Combo2 = Get<QComboBox>(form, "Combo2");
        Combo3 = Get<QComboBox>(form, "Combo3");
        Label4 = Get<QLabel>(form, "Label4");
        Combo1 = Get<QComboBox>(form, "Combo1");
        Text10 = Get<TextBox>(form, "Text10");
        Command13 = Get<QPushButton>(form, "Command13");
        Text8 = Get<TextBox>(form, "Text8");
        Text11 = Get<TextBox>(form, "Text11");
        // Line1 holds three frames, looked up as Line1(0) to Line1(2).
        for (std::size_t i = 0; i < Line1.size(); ++i) Line1[i] = Get<QFrame>(form, "Line1(" + std::to_string(i) + ")");
        Check2 = Get<QCheckBox>(form, "Check2");
        Label7 = Get<QLabel>(form, "Label7");
        Text14 = Get<TextBox>(form, "Text14");
        for (std::size_t i = 0; i < Label6.size(); ++i)
            Label6[i] = Get<QLabel>(form, "Label6(" + std::to_string(i) + ")");
    }

    // Frame1 and Frame3 are hidden while a video plays and shown again after Stop.
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command4 = nullptr;
    MouseUpButton* Command5 = nullptr;
    // SAVE in the story tests.
    QPushButton* Command6 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command18 = nullptr;  // Export Video
    TextBox* Text4 = nullptr;
    // The frame list; after a story file is read, its rows hold the frame names and no row is
    // selected.
    QListWidget* List1 = nullptr;
    QLabel* Label3 = nullptr;
    ImageBox* Image1 = nullptr;
    ImageBox* Image2 = nullptr;
    // The preview box; MMControl1 plays the video drawn over the whole of it, and Picture1 itself
    // is placed from the frame's item position.
    ImageBox* Picture1 = nullptr;
    QVideoWidget* MMControl1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    OptionButton* Option1 = nullptr;
    OptionButton* Option2 = nullptr;
    OptionButton* Option3 = nullptr;
    QPushButton* Command1 = nullptr;
    // Picks the current frame's video file through the file dialog.
    QPushButton* Command2 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command3 = nullptr;
    QCheckBox* Check1 = nullptr;
    std::array<QLabel*, 2> Label1{};
    TextBox* Text1 = nullptr;
    TextBox* Text2 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command16 = nullptr;
    QPushButton* Command17 = nullptr;
    // Play Video; Command8 is Stop Video.
    QPushButton* Command10 = nullptr;
    QPushButton* Command8 = nullptr;
    QLabel* Label8 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    std::array<QLabel*, 9> Label2{};
    // The current frame's time, which Play Video sets from the video's length once the media
    // system knows it.
    TextBox* Text3 = nullptr;
    TextBox* Text19 = nullptr;
    TextBox* Text20 = nullptr;
    TextBox* Text21 = nullptr;
    TextBox* Text5 = nullptr;
    TextBox* Text6 = nullptr;
    TextBox* Text9 = nullptr;
    TextBox* Text12 = nullptr;
    TextBox* Text13 = nullptr;
    QFrame* Shape2 = nullptr;
    QGroupBox* Frame5 = nullptr;
    // Option4 gives the story one audio track and enables Command12 and Text7, which holds that
    // track's name; Option5 is audio per frame.
    OptionButton* Option4 = nullptr;
    OptionButton* Option5 = nullptr;
    QPushButton* Command12 = nullptr;
    TextBox* Text7 = nullptr;
    ImageBox* Image3 = nullptr;
    ImageBox* Image4 = nullptr;
    std::array<QLabel*, 2> Label5{};
    // Combo2 and Combo3 hold the clip minutes and seconds indexes, and Combo1 holds the frame
    // seconds index.
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* Combo1 = nullptr;
    TextBox* Text10 = nullptr;
    QPushButton* Command13 = nullptr;
    TextBox* Text8 = nullptr;
    TextBox* Text11 = nullptr;
    std::array<QFrame*, 3> Line1{};
    QCheckBox* Check2 = nullptr;
    QLabel* Label7 = nullptr;
    TextBox* Text14 = nullptr;
    std::array<QLabel*, 2> Label6{};

private:
    // Asks the form for the control of type T under this name and throws logic_error naming it
    // when none comes back, so a renamed control fails the fixture as soon as it is built.
    template <typename T>
    static T* Get(const Form1& form, const std::string& name) {
        T* control = form.control<T>(QString::fromStdString(name));
        if (!control) throw std::logic_error("the main window has no control " + name);
        return control;
    }
};

}  // namespace lorvane::testing
