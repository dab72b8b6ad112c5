// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/keyboard_access.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace polishsim {
namespace {

// The focus policy a control had before it was taken out of the Tab chain.
constexpr const char *kKeptPolicy = "polishsimTabPolicy";

class TablesOneTabStop : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Polish) {
      if (auto *view = qobject_cast<QAbstractItemView *>(watched)) {
        view->setTabKeyNavigation(false);
      }
    }
    return false;
  }
};

double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

TabChainInView::TabChainInView(QWidget *viewport, QWidget *host)
    : QObject(viewport), m_viewport(viewport), m_host(host) {
  viewport->installEventFilter(this);
  follow();
}

void TabChainInView::follow() {
  const QRect visible = m_viewport->rect();
  for (QWidget *w : m_host->findChildren<QWidget *>()) {
    const QVariant kept = w->property(kKeptPolicy);
    const Qt::FocusPolicy policy =
        kept.isValid() ? static_cast<Qt::FocusPolicy>(kept.toInt()) : w->focusPolicy();
    if (policy == Qt::NoFocus) {
      continue;
    }
    // A control that shows at least half of itself is in view (the legacy layout lets a box
    // overlap the top edge by a pixel or two).
    const QRect place(w->mapTo(m_viewport, QPoint(0, 0)), w->size());
    const QRect seen = visible.intersected(place);
    const bool inView = 2 * seen.width() * seen.height() >= place.width() * place.height();
    if (!inView && !kept.isValid()) {
      w->setProperty(kKeptPolicy, static_cast<int>(policy));
      w->setFocusPolicy(Qt::NoFocus);
      if (w->hasFocus()) {
        w->clearFocus();
      }
    } else if (inView && kept.isValid()) {
      w->setFocusPolicy(policy);
      w->setProperty(kKeptPolicy, QVariant());
    }
  }
}

bool TabChainInView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    follow();
  }
  return false;
}

void oneTabStopTables() {
  static bool installed = false;
  if (!installed && qApp != nullptr) {
    qApp->installEventFilter(new TablesOneTabStop(qApp));
    installed = true;
  }
}

void drawFocusFrame(QPainter &painter, const QRect &rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  const QRect outer = rect.adjusted(0, 0, -1, -1);
  painter.setPen(QPen(kFocusOuter, 1));
  painter.drawRect(outer);
  painter.drawRect(outer.adjusted(1, 1, -1, -1));
  painter.setPen(QPen(kFocusInner, 1));
  painter.drawRect(outer.adjusted(2, 2, -2, -2));
  painter.restore();
}

double contrastRatio(const QColor &a, const QColor &b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace polishsim
