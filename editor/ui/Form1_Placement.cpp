// Placing the front item: the nudges, moving it with the mouse, the size bar,
// and twips to pixels. The story editor keeps the front layer's place and
// size in twips, so that nudges of 10 twips add up exactly; its widget stands
// at the nearest whole pixels.
#include <QScrollBar>

#include "Controls.h"
#include "Form1.h"
#include "Placement.h"
#include "PreviewPictures.h"
#include "TwipsToPixels.h"

namespace lorvane {

// ---- the front picture layer ----

void Form1::PlaceFrontLayer() {
    const FrontLayer& front = editor_->front();
    Image2->move(TwipsToWindowPixels(front.left_twips, screen_.TwipsPerPixelX()),
                 TwipsToWindowPixels(front.top_twips, screen_.TwipsPerPixelY()));
}

void Form1::SizeFrontLayer() {
    const FrontLayer& front = editor_->front();
    Image2->setScaledContents(true);
    Image2->resize(TwipsToWindowPixels(front.width_twips, screen_.TwipsPerPixelX()),
                   TwipsToWindowPixels(front.height_twips, screen_.TwipsPerPixelY()));

    // A picture grown well past the size it was decoded at is decoded again,
    // as long as the layer still shows the picture that was decoded.
    PreviewPictures& pictures = *pictures_;
    if (pictures.front.host_path.empty() || Image2->pixmap().cacheKey() != pictures.front.pixmap_key) return;
    const QSize wanted = FrontDecodeSize(front.width_twips, front.height_twips, screen_.TwipsPerPixelX(),
                                         screen_.TwipsPerPixelY(), Image1->size(), devicePixelRatioF());
    const QSize held = pictures.front.decoded_size;
    const bool grown = wanted.width() * 4 > held.width() * 5 || wanted.height() * 4 > held.height() * 5;
    if (!grown || held.width() >= pictures.front.natural_size.width()) return;
    QImage picture = DecodeForPreview(pictures.front.host_path, wanted, /*cheap=*/true);
    if (picture.isNull()) return;
    const QSize decoded = picture.size();
    Image2->setPixmap(QPixmap::fromImage(std::move(picture)));
    pictures.front.decoded_size = decoded;
    pictures.front.pixmap_key = Image2->pixmap().cacheKey();
}

void Form1::ShowSizeReadout() {
    const SizeReadout& readout = editor_->sizeReadout();
    Text5->setText(QString::number(readout.natural_width_pixels));
    Text6->setText(QString::number(readout.natural_height_pixels));
    Text9->setText(QString::number(readout.percent));
    Text12->setText(QString::number(readout.shown_width_pixels));
    Text13->setText(QString::number(readout.shown_height_pixels));
}

// ---- nudging ----

void Form1::Command14_Click() { Redraw(editor_->NudgePicture(StoryEditor::Nudge::Down)); }

void Form1::Command15_Click() { Redraw(editor_->NudgePicture(StoryEditor::Nudge::Up)); }

void Form1::Command16_Click() { Redraw(editor_->NudgePicture(StoryEditor::Nudge::Left)); }

void Form1::Command17_Click() { Redraw(editor_->NudgePicture(StoryEditor::Nudge::Right)); }

// ---- moving with the mouse ----

void Form1::Image2_DblClick() { Redraw(editor_->StartMovingPicture()); }

void Form1::Picture1_DblClick() { Redraw(editor_->StartMovingVideo()); }

void Form1::Image1_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
    Redraw(editor_->PointerOverBackground(X, Y));
}

void Form1::Image1_Click() { Redraw(editor_->ClickBackground()); }

void Form1::Image2_Click() { Redraw(editor_->ClickPicture()); }

void Form1::Picture1_Click() { Redraw(editor_->ClickVideo()); }

// ---- the size bar ----

void Form1::HScroll1_Change() { Redraw(editor_->SetScale(HScroll1->value())); }

std::int32_t Form1::ConvertTwipsToPixels(std::int32_t lngTwips, std::int32_t lngDirection) const {
    return TwipsToPixels(lngTwips, lngDirection, screen_);
}

}  // namespace lorvane
