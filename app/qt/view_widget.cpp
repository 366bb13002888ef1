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
    if (!m_frozen) m_shown = SurfaceImage();
    if (!m_shown.isNull()) painter.drawImage(0, 0, m_shown);
}

QImage CViewWidget::SurfaceImage() const
{
    const int w = m_surface.width;
    const int h = m_surface.height;
    if (w <= 0 || h <= 0 || m_surface.pixels.size() < static_cast<std::size_t>(w) * h) return {};
    // RGB32 wants 0xffRRGGBB; the surface leaves the top byte 0.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint32_t* src = m_surface.pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | src[x];
    }
    return image;
}
