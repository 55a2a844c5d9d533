// Placing the front item: the nudges, moving it with the mouse, the size bar,
// and twips to pixels.
#include "Form1.h"
#include "TwipsToPixels.h"

namespace lorvane {

void Form1::Command14_Click() {}

void Form1::Command15_Click() {}

void Form1::Command16_Click() {}

void Form1::Command17_Click() {}

void Form1::Image2_DblClick() {}

void Form1::Picture1_DblClick() {}

void Form1::Image1_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}

void Form1::Image1_Click() {}

void Form1::Image2_Click() {}

void Form1::Picture1_Click() {}

void Form1::HScroll1_Change() {}

std::int32_t Form1::ConvertTwipsToPixels(std::int32_t lngTwips, std::int32_t lngDirection) const {
    return TwipsToPixels(lngTwips, lngDirection, screen_);
}

}  // namespace lorvane
