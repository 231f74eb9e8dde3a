#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace rcx {

// Layouts are given in twips, 1/1440 inch: 15 twips make one logical pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

// A control's place on its window, in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

constexpr int twipsToPixels(int twips)
{
    return (twips + (twips >= 0 ? kTwipsPerPixel / 2 : -(kTwipsPerPixel / 2))) / kTwipsPerPixel;
}

// A point on the client area given in twips, such as a line's end point.
constexpr QPoint twipsToPixels(QPoint twips)
{
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

constexpr double pixelsToTwips(double pixels)
{
    return pixels * kTwipsPerPixel;
}

constexpr QRect toPixels(TwipsRect place)
{
    return {twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
            twipsToPixels(place.height)};
}

constexpr QSize twipsSize(int width, int height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}

} // namespace rcx
