// How the signal history draws its series: a colour and a line style per series position that
// stay apart for all 32 transponders, and the swatches its legend shows.
#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QScatterSeries>

class QChart;
class QPalette;

namespace vestrano {

// Twelve colours far apart in hue and lightness, readable on light and dark backgrounds; past
// them the colours come again dashed, then dotted, so that every pair of the 32 series differs.
constexpr int kSeriesColours = 12;
struct SeriesLook {
  QColor colour;
  Qt::PenStyle style = Qt::SolidLine;
};
SeriesLook seriesLook(int position);

// The pen of a series line: two pixels wide while its points are far apart, one (the painter's
// fast path) once they are as dense as the pixels.
QPen seriesPen(int position, bool dense);

// A transponder's configured minimum: thin, dash-dot-dot, in the series' colour.
QPen minimumPen(int position);

// Legend swatches: a short stretch of a line, or a marker.
QPixmap lineSwatch(const QPen& pen, const QColor& background);
QPixmap markerSwatch(QColor colour, QScatterSeries::MarkerShape shape, const QColor& background);

// Colours a chart from the palette, light or dark: background, frame, title, axes and grid.
void applyChartPalette(QChart* chart, const QPalette& palette);
// Green (locked) and red (no lock, a minimum) that read on the palette's colours, light or dark.
QColor goodColour(const QPalette& palette);
QColor alarmColour(const QPalette& palette);

}  // namespace vestrano
