#pragma once
#include <QImage>
#include <QWidget>

#include "platform/surface.h"

// A picture view: shows one of the dialog's drawing surfaces 1:1, black where it has none.
class CViewWidget : public QWidget {
    Q_OBJECT
public:
    CViewWidget(const platform::Surface& surface, QWidget* parent);

    // While frozen the view repaints what it last showed and leaves the surface alone,
    // which an engine step off the UI thread may be drawing into.
    void SetFrozen(bool frozen) { m_frozen = frozen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage SurfaceImage() const;

    const platform::Surface& m_surface;
    QImage m_shown;
    bool m_frozen = false;
};
