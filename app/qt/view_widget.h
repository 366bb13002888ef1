#pragma once
#include <QImage>
#include <QWidget>

#include "platform/surface.h"

// A picture view: shows one of the dialog's drawing surfaces 1:1, black where it has none.
class CViewWidget : public QWidget {
    Q_OBJECT
public:
    CViewWidget(const platform::Surface& surface, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage SurfaceImage() const;

    const platform::Surface& m_surface;
};
