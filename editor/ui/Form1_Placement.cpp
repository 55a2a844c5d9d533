// Placing the front item: the nudges, moving it with the mouse, the size bar,
// and twips to pixels. The front picture layer's place is kept in twips, so
// that nudges of 10 twips add up exactly; its widget stands at the nearest
// whole pixels.
#include <QScrollBar>

#include "Controls.h"
#include "Form1.h"
#include "Placement.h"
#include "PreviewPictures.h"
#include "TwipsToPixels.h"

namespace lorvane {

// ---- the front picture layer ----

float Form1::FrontLeft() const {
    return front_layer_placed_ ? Image2Left : static_cast<float>(Image2->x() * screen_.TwipsPerPixelX());
}

float Form1::FrontTop() const {
    return front_layer_placed_ ? Image2Top : static_cast<float>(Image2->y() * screen_.TwipsPerPixelY());
}

void Form1::PlaceFrontLayer(float left_twips, float top_twips) {
    front_layer_placed_ = true;  // until then the layer stands where the window made it
    Image2Left = left_twips;
    Image2Top = top_twips;
    Image2->move(TwipsToWindowPixels(left_twips, screen_.TwipsPerPixelX()),
                 TwipsToWindowPixels(top_twips, screen_.TwipsPerPixelY()));
}

void Form1::SizeFrontLayer(float width_twips, float height_twips) {
    Image2->resize(TwipsToWindowPixels(width_twips, screen_.TwipsPerPixelX()),
                   TwipsToWindowPixels(height_twips, screen_.TwipsPerPixelY()));
}

void Form1::StoreFrontPlace() {
    const PlacedAxis left = PlaceOnStage(FrontLeft(), PreviewWidth, StageWidth);
    const PlacedAxis top = PlaceOnStage(FrontTop(), PreviewHeight, StageHeight);
    if (CurrentFrame >= 1) {
        story_.frame(CurrentFrame).ItemLeft = left.stage_twips;
        story_.frame(CurrentFrame).ItemTop = top.stage_twips;
    }
    if (left.clamped || top.clamped) PlaceFrontLayer(left.preview_twips, top.preview_twips);
}

void Form1::StoreVideoPlace() {
    const PlacedAxis left =
        PlaceOnStage(static_cast<float>(Picture1->x() * screen_.TwipsPerPixelX()), PreviewWidth, StageWidth);
    const PlacedAxis top =
        PlaceOnStage(static_cast<float>(Picture1->y() * screen_.TwipsPerPixelY()), PreviewHeight, StageHeight);
    if (CurrentFrame >= 1) {
        story_.frame(CurrentFrame).ItemLeft = left.stage_twips;
        story_.frame(CurrentFrame).ItemTop = top.stage_twips;
    }
    if (left.clamped || top.clamped)
        Picture1->move(TwipsToWindowPixels(left.preview_twips, screen_.TwipsPerPixelX()),
                       TwipsToWindowPixels(top.preview_twips, screen_.TwipsPerPixelY()));
}

void Form1::SetMoving(bool image_moving, bool video_moving) {
    ImageMoving = image_moving;
    VideoMoving = video_moving;
    // While a layer follows the pointer, the pointer sits on the layer's own
    // corner: the layer lets the mouse through to the background, so that
    // the move goes on over it and a click there ends it.
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents, ImageMoving);
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents, VideoMoving);
}

// ---- nudging ----

void Form1::Command14_Click() {  // Img Dn
    const PlacedAxis top = PlaceOnStage(FrontTop() + kNudgeTwips, PreviewHeight, StageHeight);
    PlaceFrontLayer(FrontLeft(), top.preview_twips);
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).ItemTop = top.stage_twips;
}

void Form1::Command15_Click() {  // Img Up
    const PlacedAxis top = PlaceOnStage(FrontTop() - kNudgeTwips, PreviewHeight, StageHeight);
    PlaceFrontLayer(FrontLeft(), top.preview_twips);
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).ItemTop = top.stage_twips;
}

void Form1::Command16_Click() {  // Img Left
    const PlacedAxis left = PlaceOnStage(FrontLeft() - kNudgeTwips, PreviewWidth, StageWidth);
    PlaceFrontLayer(left.preview_twips, FrontTop());
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).ItemLeft = left.stage_twips;
}

void Form1::Command17_Click() {  // Img Right
    const PlacedAxis left = PlaceOnStage(FrontLeft() + kNudgeTwips, PreviewWidth, StageWidth);
    PlaceFrontLayer(left.preview_twips, FrontTop());
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).ItemLeft = left.stage_twips;
}

// ---- moving with the mouse ----

void Form1::Image2_DblClick() { SetMoving(true, VideoMoving); }

void Form1::Picture1_DblClick() { SetMoving(ImageMoving, true); }

void Form1::Image1_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
    if (ImageMoving) {
        PlaceFrontLayer(X, Y);
    } else if (VideoMoving) {
        Picture1->move(TwipsToWindowPixels(X, screen_.TwipsPerPixelX()), TwipsToWindowPixels(Y, screen_.TwipsPerPixelY()));
    }
}

void Form1::Image1_Click() {
    if (ImageMoving) {
        SetMoving(false, VideoMoving);
        StoreFrontPlace();
    } else if (VideoMoving) {
        SetMoving(ImageMoving, false);
        StoreVideoPlace();
    }
}

void Form1::Image2_Click() {
    SetMoving(false, VideoMoving);
    StoreFrontPlace();
}

void Form1::Picture1_Click() {
    SetMoving(ImageMoving, false);
    StoreVideoPlace();
}

// ---- the size bar ----

void Form1::HScroll1_Change() {
    const int percent = HScroll1->value();
    Image2->setScaledContents(true);
    const LayerSize size = ScaledSize(percent, NaturalWidth, NaturalHeight);
    SizeFrontLayer(size.width_twips, size.height_twips);

    // A picture grown well past the size it was decoded at is decoded again,
    // as long as the layer still shows the picture that was decoded.
    PreviewPictures& pictures = Made(pictures_);
    if (!pictures.front.host_path.empty() && Image2->pixmap().cacheKey() == pictures.front.pixmap_key) {
        const QSize wanted = FrontDecodeSize(size.width_twips, size.height_twips, screen_.TwipsPerPixelX(),
                                             screen_.TwipsPerPixelY(), Image1->size(), devicePixelRatioF());
        const QSize held = pictures.front.decoded_size;
        const bool grown = wanted.width() * 4 > held.width() * 5 || wanted.height() * 4 > held.height() * 5;
        if (grown && held.width() < pictures.front.natural_size.width()) {
            QImage picture = DecodePicture(pictures.front.host_path, wanted);
            if (!picture.isNull()) {
                const QSize decoded = picture.size();
                Image2->setPixmap(QPixmap::fromImage(std::move(picture)));
                pictures.front.decoded_size = decoded;
                pictures.front.pixmap_key = Image2->pixmap().cacheKey();
            }
        }
    }

    const SizeReadout readout = ReadSize(NaturalWidth, NaturalHeight, percent, screen_);
    Text5->setText(QString::number(readout.natural_width_pixels));
    Text6->setText(QString::number(readout.natural_height_pixels));
    Text9->setText(QString::number(readout.percent));
    Text12->setText(QString::number(readout.shown_width_pixels));
    Text13->setText(QString::number(readout.shown_height_pixels));
    if (CurrentFrame >= 1) story_.frame(CurrentFrame).PictureScale = static_cast<std::int16_t>(percent);
}

std::int32_t Form1::ConvertTwipsToPixels(std::int32_t lngTwips, std::int32_t lngDirection) const {
    return TwipsToPixels(lngTwips, lngDirection, screen_);
}

}  // namespace lorvane
