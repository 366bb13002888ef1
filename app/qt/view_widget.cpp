/*
 * Shows a surface it does not own at a whole-number zoom inside a scroll area. Refresh derives the
 * zoom, sizes the canvas to match and requests a repaint, in which the canvas fetches the image
 * anew. The surface sends no signal, so whoever redraws it must call Refresh.
 */
#include "app/qt/view_widget.h"

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include "app/views.h"

// The picture's size times the zoom; the viewport around it is black.
class CViewWidget::Canvas : public QWidget {
public:
    explicit Canvas(const CViewWidget& view) : QWidget(nullptr), m_view(view) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::black);
        const QImage shown = m_view.SurfaceImage();
        if (shown.isNull()) return;
        // No smoothing: every picture pixel becomes a zoom x zoom square.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A 3 x 2 picture at zoom 4 covers 12 x 8 pixels, the size Refresh gave the canvas.
        painter.drawImage(QRect(0, 0, shown.width() * m_view.m_zoom, shown.height() * m_view.m_zoom), shown);
    }

private:
    const CViewWidget& m_view;
};

CViewWidget::CViewWidget(const platform::Surface& surface, QWidget* parent)
    : QScrollArea(parent), m_surface(surface), m_canvas(new Canvas(*this))
{
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Otherwise the scroll area would resize the canvas itself.
    setWidgetResizable(false);
    QPalette black = viewport()->palette();
    black.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(black);
    viewport()->setAutoFillBackground(true);
    setWidget(m_canvas);
    Refresh();
}

void CViewWidget::SetZoomChoice(int choice)
{
    m_choice = choice;
    Refresh();
}

void CViewWidget::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Refresh();
}

void CViewWidget::Refresh()
{
    const int w = m_surface.width;
    const int h = m_surface.height;
    // Measured on the whole widget, not the viewport, so scroll bars appearing cannot change the
    // zoom.
    m_zoom = views::Zoom(w, h, width(), height(), m_choice);
    m_canvas->resize(std::max(w, 0) * m_zoom, std::max(h, 0) * m_zoom);
    m_canvas->update();
}

// The image is valid only while the surface keeps its pixels, so use it at once.
QImage CViewWidget::SurfaceImage() const
{
    const int w = m_surface.width;
    const int h = m_surface.height;
    // The cast comes before the multiplication, which keeps the product from overflowing int.
    if (w <= 0 || h <= 0 || m_surface.pixels.size() < static_cast<std::size_t>(w) * h) return {};
    // The surface keeps 0xFFRRGGBB, so the image can borrow its pixels as they are.
    return QImage(reinterpret_cast<const uchar*>(m_surface.pixels.data()), w, h, w * 4, QImage::Format_RGB32);
}
