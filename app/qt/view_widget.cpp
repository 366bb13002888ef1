#include "app/qt/view_widget.h"

#include <QImage>
#include <QPainter>

CViewWidget::CViewWidget(const platform::Surface& surface, QWidget* parent) : QWidget(parent), m_surface(surface)
{
    setFocusPolicy(Qt::NoFocus);
}

void CViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage shown = SurfaceImage();
    if (!shown.isNull()) painter.drawImage(0, 0, shown);
}

QImage CViewWidget::SurfaceImage() const
{
    const int w = m_surface.width;
    const int h = m_surface.height;
    if (w <= 0 || h <= 0 || m_surface.pixels.size() < static_cast<std::size_t>(w) * h) return {};
    // The surface keeps 0xFFRRGGBB, so the image can borrow its pixels as they are.
    return QImage(reinterpret_cast<const uchar*>(m_surface.pixels.data()), w, h, w * 4, QImage::Format_RGB32);
}
