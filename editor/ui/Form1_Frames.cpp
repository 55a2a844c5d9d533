// The frame list, the frame name, the frame kinds and drawing the preview.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "Controls.h"
#include "Form1.h"
#include "Paths.h"
#include "Placement.h"
#include "PreviewPictures.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

void SetShown(std::initializer_list<QWidget*> controls, bool shown) {
    for (QWidget* control : controls) control->setVisible(shown);
}

// The percentages the size bar can show.
int BarPercent(int percent) { return std::clamp(percent, 1, 200); }

}  // namespace

std::string Form1::StoryPicturePath(const std::string& file_name) const {
    return ResolvePath(AppFolder + "\\DigitalStories\\" + story_.Title + "\\SWTPINST\\" + file_name);
}

void Form1::List1_Click() {
    CurrentFrame = static_cast<std::int16_t>(listIndex() + 1);
    const int F = CurrentFrame;
    const FrameRecord& frame = story_.frame(F);
    Text4->setText(QString::fromStdString(frame.Name));
    Text3->setText(QString::fromStdString(frame.Duration));
    Text19->setText(QString::fromStdString(frame.BackgroundFile));
    Text20->setText(QString::fromStdString(frame.VideoFile));
    Text21->setText(QString::fromStdString(frame.PictureFile));

    switch (frame.Kind) {
        case static_cast<std::int16_t>(FrameKind::Background):
            Image1->show();
            Image2->hide();
            StillBackgroundSets();
            if (!ShowBackGroundImage(F)) return;
            Picture1->hide();
            Option3->Select();
            Command8->hide();
            Command10->hide();
            HScroll1->hide();
            break;
        case static_cast<std::int16_t>(FrameKind::StillImage): {
            Image1->show();
            Image2->show();
            StillImageSets();
            // The front picture decodes on a worker while the background decodes here.
            const std::string front_path = StoryPicturePath(frame.PictureFile);
            const QSize natural = NaturalPixels(front_path);
            if (natural.isValid()) {
                const LayerSize shown =
                    ScaledSize(BarPercent(frame.PictureScale), PixelsToTwips(natural.width(), screen_.TwipsPerPixelX()),
                               PixelsToTwips(natural.height(), screen_.TwipsPerPixelY()));
                Made(pictures_).DecodeAhead(
                    front_path, FrontDecodeSize(shown.width_twips, shown.height_twips, screen_.TwipsPerPixelX(),
                                                screen_.TwipsPerPixelY(), Image1->size(), devicePixelRatioF()));
            }
            if (!ShowBackGroundImage(F)) return;
            if (!ShowImages(F)) return;
            Picture1->hide();
            Command8->hide();
            Command10->hide();
            Option2->Select();
            HScroll1->show();
            break;
        }
        case static_cast<std::int16_t>(FrameKind::Video):
            Image1->show();
            Image2->hide();
            VideoSets();
            if (!ShowBackGroundImage(F)) return;
            LoadVideo(F);
            Picture1->show();
            Command8->show();
            Command10->show();
            Option1->Select();
            HScroll1->hide();
            break;
        default:  // a kind no option stands for is shown as the controls are
            break;
    }
    DisplayVideoInfo(F);
    CheckForSound(F);
}

void Form1::Text4_KeyUp(int KeyCode, int /*Shift*/) {
    if (KeyCode == 13) Text4_LostFocus();
}

void Form1::Text4_LostFocus() {
    // A message box takes the focus from the name box; that is no second renaming.
    if (renaming_) return;
    renaming_ = true;
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    const QString shown = selected.isEmpty() ? QString() : selected.front()->text();
    const QString typed = Text4->text();
    if (typed != shown && CurrentFrame >= 1) {
        const std::string name = typed.toStdString();
        const TextFit fit = FitsStoryFile(name);
        if (fit.fits) {
            story_.frame(CurrentFrame).Name = name;
        } else {
            dialogs_.Message("The frame cannot be named \"" + name + "\". " + fit.reason + " The frame keeps its name \"" +
                             story_.frame(CurrentFrame).Name + "\".");
        }
    }
    List1->clear();
    for (int n = 1; n <= story_.FrameCount; ++n) List1->addItem(QString::fromStdString(story_.frame(n).Name));
    List1->setCurrentRow(CurrentFrame - 1);
    renaming_ = false;
}

// ---- the kinds ----

void Form1::Option1_Click() {
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).Kind = static_cast<std::int16_t>(FrameKind::Video);
    SetShown({Command11, Command3, Check1, Label8, HScroll1, Command15, Command14, Command16, Command17}, false);
    SetShown({Command2, Label1[0], Label1[1], Text1, Text2, Command10, Command8}, true);
}

void Form1::Option2_Click() {
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).Kind = static_cast<std::int16_t>(FrameKind::StillImage);
    SetShown({Command2, Label1[0], Label1[1], Text1, Text2, Command10, Command8}, false);
    SetShown({Command11, Command3, Check1, Label8, HScroll1, Command15, Command14, Command16, Command17}, true);
}

void Form1::Option3_Click() {
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).Kind = static_cast<std::int16_t>(FrameKind::Background);
    SetShown({Command2, Label1[0], Label1[1], Text1, Text2, Command10, Command8, Command11, Command3, Check1, Label8,
              HScroll1, Command15, Command14, Command16, Command17},
             false);
}

void Form1::StillBackgroundSets() {}

void Form1::StillImageSets() {
    Command3->setEnabled(true);
    SetShown({Label1[0], Label1[1], Text1, Text2}, false);
}

void Form1::VideoSets() {
    Command3->setEnabled(false);
    SetShown({Label1[0], Label1[1], Text1, Text2}, true);
}

// ---- the preview ----

bool Form1::ShowBackGroundImage(int Frame) {
    const FrameRecord& frame = story_.frame(Frame);
    const qreal ratio = Image1->devicePixelRatioF();
    QImage picture = DecodePicture(StoryPicturePath(frame.BackgroundFile), Image1->contentsRect().size() * ratio);
    if (picture.isNull()) return false;
    picture.setDevicePixelRatio(ratio);
    Image1->setPixmap(QPixmap::fromImage(std::move(picture)));
    if (EndsWithIgnoringCase(frame.SoundFile, "WAV")) PlaySound(Frame);
    return true;
}

bool Form1::ShowImages(int Frame) {
    const FrameRecord& frame = story_.frame(Frame);
    const std::string path = StoryPicturePath(frame.PictureFile);
    const QSize natural = NaturalPixels(path);
    if (!natural.isValid()) return false;
    const double twips_x = screen_.TwipsPerPixelX();
    const double twips_y = screen_.TwipsPerPixelY();
    const std::int32_t natural_width = PixelsToTwips(natural.width(), twips_x);
    const std::int32_t natural_height = PixelsToTwips(natural.height(), twips_y);
    const LayerSize shown = ScaledSize(BarPercent(frame.PictureScale), natural_width, natural_height);
    PreviewPictures& pictures = Made(pictures_);
    QImage picture = pictures.Take(
        path, FrontDecodeSize(shown.width_twips, shown.height_twips, twips_x, twips_y, Image1->size(), devicePixelRatioF()));
    if (picture.isNull()) return false;

    // The picture at its natural size, measured; then stretched to its scale.
    const QSize decoded = picture.size();
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap::fromImage(std::move(picture)));
    pictures.front = FrontPicture{path, natural, decoded, Image2->pixmap().cacheKey()};
    NaturalWidth = natural_width;
    NaturalHeight = natural_height;
    const FrameRecord& current = story_.frame(CurrentFrame);
    PlaceFrontLayer(static_cast<float>(StageToPreview(current.ItemLeft, PreviewWidth, StageWidth)),
                    static_cast<float>(StageToPreview(current.ItemTop, PreviewHeight, StageHeight)));
    HScroll1->setValue(frame.PictureScale);
    const LayerSize size = ScaledSize(frame.PictureScale, NaturalWidth, NaturalHeight);
    SizeFrontLayer(size.width_twips, size.height_twips);
    return true;
}

}  // namespace lorvane
