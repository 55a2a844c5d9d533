/*
 * Reads the primary screen's logical resolution and size, falling back to 96 dpi and 1024 by 768
 * pixels when there is no screen.
 */
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "QtServices.h"

namespace lorvane {

namespace {
const QScreen* Screen() { return QGuiApplication::primaryScreen(); }
// Rounds to the nearest whole dpi, so 143.6 gives 144; zero or a negative value gives the
// fallback.
int Rounded(double value, int fallback) { return value > 0 ? static_cast<int>(std::lround(value)) : fallback; }
}  // namespace

int QtScreenMetrics::LogicalDpiX() const { return Screen() ? Rounded(Screen()->logicalDotsPerInchX(), 96) : 96; }
int QtScreenMetrics::LogicalDpiY() const { return Screen() ? Rounded(Screen()->logicalDotsPerInchY(), 96) : 96; }
int QtScreenMetrics::WidthPixels() const { return Screen() ? Screen()->geometry().width() : 1024; }
int QtScreenMetrics::HeightPixels() const { return Screen() ? Screen()->geometry().height() : 768; }

}  // namespace lorvane
