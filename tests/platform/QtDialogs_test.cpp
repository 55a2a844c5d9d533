// The Qt message boxes as the viewer sees them: the real QMessageBox that
// Message and AskYesNo show, read while it is open and then answered, so
// that no test waits on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "PlayerStart.h"
#include "QtServices.h"
#include "TempFolder.h"

namespace lorvane {
namespace {

// What an open message box showed.
struct SeenBox {
    // Stays false when no visible box was found, so the tests assert it before trusting the other
    // fields.
    bool seen = false;
    Qt::TextFormat box_format = Qt::AutoText;
    Qt::TextFormat label_format = Qt::AutoText;
    QString label_text;
};

// Watches for the next message box, reads it and presses its No (or OK).
class BoxAnswerer {
public:
    // Build the answerer before the call that opens a box: Message and AskYesNo only return once
    // the box is answered, and the 10 ms timer fires inside the box's own event loop to do that.
    BoxAnswerer() {
        timer_.setInterval(10);
        // The lambda holds this, so the answerer must stay where it was built while the timer
        // runs.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    const SeenBox& seen() const { return seen_; }

private:
    // Scans the top-level widgets on each tick and handles the first visible QMessageBox; until
    // one shows, a tick does nothing.
    void Look() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            // Stopping before answering means each answerer reads and answers one box only.
            timer_.stop();
            seen_.seen = true;
            seen_.box_format = box->textFormat();
            // The label that draws the text is found by its object name; if none matches,
            // label_format and label_text keep their defaults and the label checks fail.
            if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
                seen_.label_format = label->textFormat();
                seen_.label_text = label->text();
            }
            // No comes first, so a question returns false; a message has only OK; a box with
            // neither is closed with done(0).
            QAbstractButton* answer = box->button(QMessageBox::No);
            if (answer == nullptr) answer = box->button(QMessageBox::Ok);
            if (answer != nullptr) answer->click();
            else box->done(0);
            return;
        }
    }

    QTimer timer_;
    SeenBox seen_;
};

struct MarkupCase {
    std::string name;
    std::string text;
};
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

class PlainTextMessages : public ::testing::TestWithParam<MarkupCase> {};

// The answerer is read only after Message returns, by which time the box has been answered and
// closed.
TEST_P(PlainTextMessages, AMessageShowsItsTextAsWritten) {
    QtDialogs dialogs;
    BoxAnswerer answerer;
    dialogs.Message(GetParam().text);
    const SeenBox& seen = answerer.seen();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.box_format, Qt::PlainText);
    EXPECT_EQ(seen.label_format, Qt::PlainText);
    EXPECT_EQ(seen.label_text.toStdString(), GetParam().text);
}

TEST_P(PlainTextMessages, AQuestionShowsItsTextAsWritten) {
    QtDialogs dialogs;
    BoxAnswerer answerer;
    EXPECT_FALSE(dialogs.AskYesNo(GetParam().text));  // answered No
    const SeenBox& seen = answerer.seen();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.box_format, Qt::PlainText);
    EXPECT_EQ(seen.label_format, Qt::PlainText);
    EXPECT_EQ(seen.label_text.toStdString(), GetParam().text);
}

// Each text would turn into a link, a picture, formatted HTML or a decoded entity if shown as rich
// text; the label must show it character for character.
INSTANTIATE_TEST_SUITE_P(Table, PlainTextMessages,
                         ::testing::Values(MarkupCase{"Link",
                                                      "Frame <a href=\"file:///bin/sh\">open me</a> cannot be read."},
                                           MarkupCase{"Picture", "<img src=\"file:///etc/hostname\"> is no picture."},
                                           MarkupCase{"WholeHtml", "<html><body><h1>Big</h1><b>bold</b></body></html>"},
                                           MarkupCase{"Entity", "Tom &amp; Jerry &lt;3"},
                                           MarkupCase{"PlainTextStaysAsItIs", "The Memory was saved."}));

// The player's one message about a story file it cannot play quotes what
// it found: markup on the frame-count line stays text, never a link.
TEST(QtDialogs, ThePlayersMessageAboutAStoryFileWithMarkupIsPlainText) {
    testing::TempFolder app;
    testing::WriteBytes(app / "DigitalStoriesTest" / "swtp.ini",
                        "======================\r\n<a href=\"file:///bin/sh\"><img src=\"x.png\">1</a>\r\n");
    const player::LoadedStory loaded = player::LoadConfiguration(player::MakePlayerStart(false, app.str()));
    // The load must fail with the markup still in its message, or the box check below would prove
    // nothing.
    ASSERT_FALSE(loaded.outcome.ok());
    ASSERT_NE(loaded.outcome.message().find("<a href=\"file:///bin/sh\">"), std::string::npos)
        << loaded.outcome.message();
    QtDialogs dialogs;
    BoxAnswerer answerer;
    dialogs.Message(loaded.outcome.message());
    const SeenBox& seen = answerer.seen();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.box_format, Qt::PlainText);
    EXPECT_EQ(seen.label_format, Qt::PlainText);
    EXPECT_EQ(seen.label_text.toStdString(), loaded.outcome.message());
}

TEST(QtDialogs, TheQuestionHasYesAndNoAndTheMessageOnlyOk) {
    // Builds the box without showing it; the last argument picks a question (Yes and No) or a
    // message (OK only).
    const auto message = QtDialogs::MessageBox(nullptr, "Saved.", false);
    EXPECT_EQ(message->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(message->windowTitle(), "Lorvane");
    const auto question = QtDialogs::MessageBox(nullptr, "Save first?", true);
    EXPECT_EQ(question->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question->text(), "Save first?");
}

}  // namespace
}  // namespace lorvane
