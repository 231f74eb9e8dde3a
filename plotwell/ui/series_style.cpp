#include "series_style.h"

#include <cmath>

namespace rcx::plotwell {

namespace {

// Hues in degrees, spread so that neighbours in the list differ most; -1 is grey.
constexpr int kHues[] = {215, 355, 120, 28, 275, 185, 320, 55, -1, 155};
constexpr int kHueCount = 10;

double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The hue at the lightness nearest the middle that stands out from the background enough.
QColor legibleHue(int hue, const QColor &background)
{
    const bool darkBackground = luminance(background) < 0.2;
    const float saturation = hue < 0 ? 0.0f : 0.75f;
    const int degrees = std::max(hue, 0);
    QColor colour;
    for (int step = 0; step <= 50; ++step) {
        const float lightness = darkBackground ? 0.45f + 0.01f * float(step) : 0.5f - 0.01f * float(step);
        colour = QColor::fromHslF(float(degrees) / 360.0f, saturation, lightness);
        if (contrastRatio(colour, background) >= kSeriesContrast)
            break;
    }
    return colour;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

SeriesStyle seriesStyle(int index, const QColor &background)
{
    const int group = index / kHueCount % 4;
    SeriesStyle style;
    style.colour = legibleHue(kHues[(index % kHueCount + 3 * group) % kHueCount], background);
    switch (group) {
    case 1: style.dashPattern = {5, 3}; break;
    case 2: style.dashPattern = {2, 2}; break;
    case 3: style.dashPattern = {6, 2, 1, 2}; break;
    default: break;
    }
    style.dash = style.dashPattern.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine;
    return style;
}

QPen seriesPen(const SeriesStyle &style, double width)
{
    QPen pen(style.colour, width);
    if (!style.dashPattern.isEmpty())
        pen.setDashPattern(style.dashPattern); // in pen widths: a thicker line keeps its pattern's look
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace rcx::plotwell
