// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QObject>

class QPainter;
class QRect;
class QWidget;

// Keyboard access shared by every window: the Tab chain keeps to what can be seen, tables are
// one Tab stop, and a focus frame that stands out on a dark or a light picture.
namespace polishsim {

// Keeps the controls on `host` that lie outside `viewport` (less than half of them in it) out of
// the Tab chain while they are out of view (the developer controls beyond the main window's right
// edge), and puts them back when the window is enlarged far enough to show them.
class TabChainInView : public QObject {
public:
  TabChainInView(QWidget *viewport, QWidget *host);
  // Brings every control's Tab stop up to date with the viewport's size now.
  void follow();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *m_viewport;
  QWidget *m_host;
};

// Makes every table of the application (item views) one Tab stop: Tab leaves the table, the
// arrow keys move inside it. Installed once on the application.
void oneTabStopTables();

// The colours of the canvas's focus frame: an outer ring that stands out on black (contrast
// above 3:1) and an inner ring that stands out on white.
inline const QColor kFocusOuter{255, 200, 0};
inline const QColor kFocusInner{0, 0, 0};
// Draws the focus frame just inside `rect`: two pixels of the outer colour, one of the inner.
void drawFocusFrame(QPainter &painter, const QRect &rect);

// WCAG 2.x contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

} // namespace polishsim
