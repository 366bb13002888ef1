/*
 * Shows one picture view and reports the pointer over it, leaving zoom, mapping and frames to the
 * window rules. Refresh asks the rules for a layout and sets the scroll ranges from it; paintEvent
 * then asks for the frame at the current scroll position. A resize calls Refresh again, since the
 * ranges depend on the view's size.
 */
#include "app/qt/view_widget.h"

#include <algorithm>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/window_rules.h"

CViewWidget::CViewWidget(CWindowRules& rules, views::View view, QWidget* parent)
    : QAbstractScrollArea(parent), m_rules(rules), m_view(view)
{
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(false); // a drop goes to the window, which routes it
    viewport()->setAcceptDrops(false);
    // Without tracking, moves would arrive only while a button is held, and the readout could not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    Refresh();
}

void CViewWidget::Refresh()
{
    // Fit is judged on the whole view; scroll bars come only when the picture is larger.
    const QSize whole = maximumViewportSize();
    m_layout = m_rules.LayOut(m_view, whole.width(), whole.height());
    const QSize shown = viewport()->size();
    // A picture that fits gives the range 0 to 0, so no bar shows; 1000 pixels in a 300-pixel
    // viewport scroll from 0 to 700.
    horizontalScrollBar()->setRange(0, std::max(m_layout.contentW - shown.width(), 0));
    verticalScrollBar()->setRange(0, std::max(m_layout.contentH - shown.height(), 0));
    horizontalScrollBar()->setPageStep(shown.width());
    verticalScrollBar()->setPageStep(shown.height());
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    viewport()->update();
}

void CViewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Refresh();
}

void CViewWidget::scrollContentsBy(int, int) { viewport()->update(); }

void CViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QSize size = viewport()->size();
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    // The area is in pixels of the scaled picture: a 200-pixel viewport scrolled to 50 asks for 50
    // up to, not including, 250.
    const platform::Surface& frame = m_rules.Paint(m_view, {x, y, x + size.width(), y + size.height()});
    painter.fillRect(viewport()->rect(), Qt::black);
    if (frame.width <= 0 || frame.height <= 0) return;
    // The frame keeps 0xFFRRGGBB, so the image borrows its pixels as they are; drawn 1:1.
    const QImage image(reinterpret_cast<const uchar*>(frame.pixels.data()), frame.width, frame.height, frame.width * 4,
                       QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
}

void CViewWidget::Pointer(QPoint at, bool click)
{
    // The scroll offset turns a viewport point into one of the scaled picture: x 10 with the bar
    // at 50 is 60.
    m_rules.OnViewPointer(m_view, at.x() + horizontalScrollBar()->value(), at.y() + verticalScrollBar()->value(), true,
                          click);
}

void CViewWidget::mouseMoveEvent(QMouseEvent* event) { Pointer(event->position().toPoint(), false); }

void CViewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) Pointer(event->position().toPoint(), true);
}

void CViewWidget::leaveEvent(QEvent*) { m_rules.OnViewPointer(m_view, 0, 0, false); }
