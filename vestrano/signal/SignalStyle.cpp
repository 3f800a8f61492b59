/*
 * Gives each series position its colour and line style, makes the pens for lines and minimums,
 * paints the legend swatches and colours charts from the widget palette. seriesPen and minimumPen
 * take their colour from seriesLook, and lineSwatch draws with such a pen, so a transponder keeps
 * one colour in both charts and in the legend.
 */
#include "SignalStyle.h"

#include <QAbstractAxis>
#include <QChart>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>

namespace vestrano {

namespace {

constexpr std::array<QRgb, kSeriesColours> kColours = {
    qRgb(0x1E, 0x88, 0xE5),  // blue
    qRgb(0xF5, 0x7C, 0x00),  // orange
    qRgb(0x43, 0xA0, 0x47),  // green
    qRgb(0xE5, 0x39, 0x35),  // red
    qRgb(0x8E, 0x24, 0xAA),  // purple
    qRgb(0x8D, 0x6E, 0x63),  // brown
    qRgb(0xD8, 0x1B, 0x60),  // pink
    qRgb(0x00, 0x89, 0x7B),  // teal
    qRgb(0x9E, 0x9D, 0x24),  // olive
    qRgb(0x00, 0xAC, 0xC1),  // cyan
    qRgb(0x39, 0x49, 0xAB),  // indigo
    qRgb(0xFF, 0xB3, 0x00),  // amber
};
constexpr std::array<Qt::PenStyle, 4> kStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

constexpr int kSwatchWidth = 26;
constexpr int kSwatchHeight = 14;

QPixmap blankSwatch(const QColor& background) {
  QPixmap swatch(kSwatchWidth, kSwatchHeight);
  swatch.fill(background);
  return swatch;
}

}  // namespace

// Colours cycle first, and the style moves on after each full cycle: position kSeriesColours + 1
// gets the second colour, dashed. Negative positions count as 0, and after four cycles the styles
// repeat.
SeriesLook seriesLook(int position) {
  const int p = std::max(position, 0);
  return {QColor(kColours[std::size_t(p % kSeriesColours)]),
          kStyles[std::size_t((p / kSeriesColours) % int(kStyles.size()))]};
}

QPen seriesPen(int position, bool dense) {
  const SeriesLook look = seriesLook(position);
  QPen pen(look.colour);
  pen.setStyle(look.style);
  // SignalHistoryView reads the width back to tell a dense line (below 1.5) from a normal one.
  pen.setWidthF(dense ? 1.0 : 2.0);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QPen minimumPen(int position) {
  QPen pen(seriesLook(position).colour);
  pen.setStyle(Qt::DashDotDotLine);
  pen.setWidthF(1.0);
  return pen;
}

QPixmap lineSwatch(const QPen& pen, const QColor& background) {
  QPixmap swatch = blankSwatch(background);
  QPainter painter(&swatch);
  // Always 2 px, so a line thinned for density still shows the same swatch.
  QPen wide = pen;
  wide.setWidthF(2.0);
  painter.setPen(wide);
  painter.drawLine(QPointF(1, kSwatchHeight / 2.0), QPointF(kSwatchWidth - 1, kSwatchHeight / 2.0));
  return swatch;
}

QPixmap markerSwatch(QColor colour, QScatterSeries::MarkerShape shape, const QColor& background) {
  QPixmap swatch = blankSwatch(background);
  QPainter painter(&swatch);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(130), 1));
  painter.setBrush(colour);
  const QPointF c(kSwatchWidth / 2.0, kSwatchHeight / 2.0);
  const double r = 5;
  switch (shape) {
    case QScatterSeries::MarkerShapeRectangle:
      painter.drawRect(QRectF(c.x() - r + 1, c.y() - r + 1, 2 * r - 2, 2 * r - 2));
      break;
    case QScatterSeries::MarkerShapeTriangle:
      painter.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r - 1),
                                     QPointF(c.x() - r, c.y() + r - 1)}));
      break;
    case QScatterSeries::MarkerShapeStar: {
      QPolygonF star;
      // Ten corners 36° apart, starting at the top and alternating between radius 6 and 2.25.
      for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 ? r * 0.45 : r + 1;
        star << QPointF(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
      }
      painter.drawPolygon(star);
      break;
    }
    // Circles and any other shape.
    default:
      painter.drawEllipse(c, r - 1, r - 1);
      break;
  }
  return swatch;
}

void applyChartPalette(QChart* chart, const QPalette& palette) {
  const QColor text = palette.color(QPalette::WindowText);
  QColor grid = palette.color(QPalette::Mid);
  // Grid lines in the Mid colour, partly transparent.
  grid.setAlpha(110);
  chart->setBackgroundBrush(palette.color(QPalette::Base));
  chart->setBackgroundPen(QPen(palette.color(QPalette::Mid)));
  chart->setTitleBrush(text);
  for (QAbstractAxis* axis : chart->axes()) {
    axis->setLabelsColor(text);
    axis->setTitleBrush(text);
    axis->setLinePenColor(palette.color(QPalette::Mid));
    axis->setGridLineColor(grid);
    axis->setShadesVisible(false);
  }
}

namespace {
// A window colour with lightness below 128 counts as dark; the good and alarm colours then use
// lighter tones.
bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }
}  // namespace

QColor goodColour(const QPalette& palette) {
  return isDark(palette) ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
}

QColor alarmColour(const QPalette& palette) {
  return isDark(palette) ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28);
}

}  // namespace vestrano
