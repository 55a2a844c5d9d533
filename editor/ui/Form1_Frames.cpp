// The frame list, the frame name, the frame kinds and drawing the preview.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "Controls.h"
#include "Form1.h"
#include "Placement.h"
#include "PreviewPictures.h"

namespace lorvane {

namespace {

void SetShown(std::initializer_list<QWidget*> controls, bool shown) {
    for (QWidget* control : controls) control->setVisible(shown);
}

}  // namespace

void Form1::List1_Click() { Redraw(editor_->SelectFrame(listIndex() + 1)); }

void Form1::Text4_KeyUp(int KeyCode, int /*Shift*/) {
    if (KeyCode == 13) Text4_LostFocus();
}

void Form1::Text4_LostFocus() {
    // A message box takes the focus from the name box; that is no second renaming.
    if (renaming_) return;
    renaming_ = true;
    Redraw(editor_->Rename(Text4->text().toStdString()));
    renaming_ = false;
}

// ---- the kinds ----

void Form1::Option1_Click() { Redraw(editor_->SetKind(FrameKind::Video)); }

void Form1::Option2_Click() { Redraw(editor_->SetKind(FrameKind::StillImage)); }

void Form1::Option3_Click() { Redraw(editor_->SetKind(FrameKind::Background)); }

void Form1::ShowKindOption(FrameKind kind) {
    OptionButton* option = kind == FrameKind::Video ? Option1 : kind == FrameKind::StillImage ? Option2 : Option3;
    {
        const QSignalBlocker quiet(option);
        option->setChecked(true);
    }
    const std::initializer_list<QWidget*> video = {Command2, Label1[0], Label1[1], Text1, Text2, Command10, Command8};
    const std::initializer_list<QWidget*> still = {Command11, Command3,  Check1,    Label8,   HScroll1,
                                                   Command15, Command14, Command16, Command17};
    SetShown(video, kind == FrameKind::Video);
    SetShown(still, kind == FrameKind::StillImage);
}

void Form1::StillImageSets() {
    Command3->setEnabled(true);
    SetShown({Label1[0], Label1[1], Text1, Text2}, false);
}

void Form1::VideoSets() {
    Command3->setEnabled(false);
    SetShown({Label1[0], Label1[1], Text1, Text2}, true);
}

// The shown frame's layers and controls, by its kind; a kind that no option
// stands for leaves them as they are.
void Form1::ShowFrameLayers() {
    const std::optional<FrameKind> kind = KindOf(editor_->shownKind());
    if (!kind) return;
    switch (*kind) {
        case FrameKind::Background:
            Image1->show();
            Image2->hide();
            ShowBackGroundImage();
            Picture1->hide();
            ShowKindOption(FrameKind::Background);
            SetShown({Command8, Command10, HScroll1}, false);
            break;
        case FrameKind::StillImage: {
            Image1->show();
            Image2->show();
            StillImageSets();
            // The front picture decodes on a worker while the background decodes here.
            const FrontLayer& front = editor_->front();
            if (!front.host_path.empty())
                pictures_->DecodeAhead(PreviewPictures::Layer::Front, front.host_path,
                                       FrontDecodeSize(front.width_twips, front.height_twips, screen_.TwipsPerPixelX(),
                                                       screen_.TwipsPerPixelY(), Image1->size(), devicePixelRatioF()));
            ShowBackGroundImage();
            ShowImages();
            Picture1->hide();
            SetShown({Command8, Command10}, false);
            ShowKindOption(FrameKind::StillImage);
            HScroll1->show();
            break;
        }
        case FrameKind::Video:
            Image1->show();
            Image2->hide();
            VideoSets();
            ShowBackGroundImage();
            LoadVideo();
            Picture1->show();
            SetShown({Command8, Command10}, true);
            ShowKindOption(FrameKind::Video);
            HScroll1->hide();
            break;
    }
}

// ---- the preview ----

bool Form1::ShowBackGroundImage() {
    const qreal ratio = Image1->devicePixelRatioF();
    const QSize size = Image1->contentsRect().size() * ratio;
    // Decoded ahead since the story editor said the frame was coming.
    QImage picture = pictures_->Take(PreviewPictures::Layer::Background, editor_->BackgroundHostPath(), size);
    const bool drawn = !picture.isNull();
    if (!drawn) {
        // A missing background is not drawn: the layer shows none.
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(palette().color(QPalette::Window));
    }
    picture.setDevicePixelRatio(ratio);
    Image1->setPixmap(QPixmap::fromImage(std::move(picture)));
    return drawn;
}

void Form1::ClearFrontPicture() {
    Image2->clear();
    pictures_->front = FrontPicture{};
}

bool Form1::ShowImages() {
    PlaceFrontLayer();
    SizeFrontLayer();
    const FrontLayer& front = editor_->front();
    PreviewPictures& pictures = *pictures_;
    QImage picture;
    if (!front.host_path.empty())
        picture = pictures.Take(PreviewPictures::Layer::Front, front.host_path,
                                FrontDecodeSize(front.width_twips, front.height_twips, screen_.TwipsPerPixelX(),
                                                screen_.TwipsPerPixelY(), Image1->size(), devicePixelRatioF()));
    if (picture.isNull()) {
        ClearFrontPicture();
        return false;
    }
    // The picture stretched to the layer, which has its scaled size.
    const QSize natural = NaturalPixels(front.host_path);
    const QSize decoded = picture.size();
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap::fromImage(std::move(picture)));
    pictures.front = FrontPicture{front.host_path, natural, decoded, Image2->pixmap().cacheKey()};
    return true;
}

}  // namespace lorvane
