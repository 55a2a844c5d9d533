// The pickers of a frame's background, front picture and video. Each copies
// the picked file into the story at once; the frame records the copy's name.
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QScrollBar>

#include "Controls.h"
#include "FileOps.h"
#include "Form1.h"
#include "MediaImport.h"
#include "NewStory.h"
#include "Paths.h"

namespace lorvane {

namespace {

// The pickers need a story: with an empty frame list they say so and do nothing.
bool StoryIsOpen(const QListWidget& frames, Dialogs& dialogs) {
    if (frames.count() > 0) return true;
    dialogs.Message(std::string(kOpenOrCreateFirst));
    return false;
}

// The natural size of the picture at a host path, checked by decoding it (at
// a small size: the decoder scales while it reads, so a large photo costs
// little); an invalid size when it is no picture that can be read.
QSize ReadablePictureSize(const std::string& host_path) {
    QImageReader reader(QString::fromStdString(host_path));
    if (!reader.canRead()) return {};
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) return {};
    reader.setScaledSize(natural.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read().isNull() ? QSize() : natural;
}

}  // namespace

void Form1::Command1_Click() {
    if (!StoryIsOpen(*List1, dialogs_)) return;
    const PickedFile picked = dialogs_.OpenFile(std::string(kOpenTitle), std::string(kPictureFilter),
                                                ResolvePath(BackgroundLibrary(AppFolder)));
    if (picked.cancelled()) return;
    const std::string folder = StoryFolderPath(AppFolder, story_.Title) + "\\swtpinst\\";
    CopyFile(picked.path, folder + BackgroundName(CurrentFrame));
    CopyFile(picked.path, folder + Background800Name(CurrentFrame));
    story_.frame(CurrentFrame).BackgroundFile = BackgroundName(CurrentFrame);
    List1_Click();
}

void Form1::Command11_Click() {
    if (!StoryIsOpen(*List1, dialogs_)) return;
    const PickedFile picked = dialogs_.OpenFile(std::string(kOpenTitle), std::string(kPictureFilter),
                                                ResolvePath(PictureLibrary(AppFolder)));
    if (picked.cancelled()) return;
    const std::string name = StoryFileName(FileNameOf(picked.path));
    const std::string keeps = " The frame keeps its previous picture.";

    // The frame changes only for a picture that the preview can show and
    // whose size the story can record; otherwise it keeps its picture.
    const QSize natural = ReadablePictureSize(picked.path);
    if (!natural.isValid()) {
        dialogs_.Message("The file \"" + picked.path + "\" cannot be read as a picture." + keeps);
        return;
    }
    const PictureSizeCheck size = CheckPictureSize(FileNameOf(picked.path), natural.width(), natural.height(),
                                                   screen_.TwipsPerPixelX(), screen_.TwipsPerPixelY());
    if (!size.fits) {
        dialogs_.Message(size.message);
        return;
    }
    const std::string copy = StoryFolderPath(AppFolder, story_.Title) + "\\swtpinst\\" + name;
    CopyFile(picked.path, copy);
    if (ReadablePictureSize(ResolvePath(copy)) != natural) {
        dialogs_.Message("The picture could not be copied into the Memory as \"" + ResolvePath(copy) + "\"." + keeps);
        return;
    }

    HScroll1->setValue(100);
    FrameRecord& frame = story_.frame(CurrentFrame);
    frame.PictureFile = name;
    // The picture's natural size in twips, as the front layer measures it
    // when it shows the copy at its natural size where the front item stands.
    NaturalWidth = size.width_twips;
    NaturalHeight = size.height_twips;
    frame.PictureScale = 100;
    ShowImages(CurrentFrame);
    frame.PictureWidth = static_cast<std::int16_t>(size.width_twips);
    frame.PictureHeight = static_cast<std::int16_t>(size.height_twips);
    frame.PictureState = 2;
    Image2->show();
    HScroll1->show();
    HScroll1_Change();
    frame.PictureScale = static_cast<std::int16_t>(HScroll1->value());
}

void Form1::Command2_Click() {
    if (!StoryIsOpen(*List1, dialogs_)) return;
    const PickedFile picked = dialogs_.OpenFile(std::string(kOpenTitle), std::string(kVideoFilter),
                                                ResolvePath(VideoLibrary(AppFolder)));
    if (picked.cancelled()) return;
    const std::string name = StoryFileName(picked.title.empty() ? FileNameOf(picked.path) : picked.title);
    CopyFile(picked.path, StoryFolderPath(AppFolder, story_.Title) + "\\videos\\" + name);
    story_.frame(CurrentFrame).VideoFile = name;
    List1_Click();
}

}  // namespace lorvane
