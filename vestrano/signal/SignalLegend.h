// The signal history's legend: one entry per transponder and per kind of event, laid out in
// rows that wrap to the width, so no name is ever cut. Each entry shows or hides what it names.
#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

class SignalLegend : public QWidget {
  Q_OBJECT
 public:
  explicit SignalLegend(QWidget* parent = nullptr);

  void clear();
  // A shown entry; `swatch` is drawn beside the name.
  QToolButton* addEntry(const QString& name, const QPixmap& swatch);
  const QList<QToolButton*>& entries() const { return m_entries; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void entryToggled(int entry, bool shown);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Places the entries in rows of `width`; returns the height used.
  int arrange(int width, bool move) const;

  QList<QToolButton*> m_entries;
};
