#pragma once
#include <QImage>
#include <QScrollArea>

#include "platform/surface.h"

// A picture view: one of the dialog's drawing surfaces enlarged by a whole number with square,
// unblurred pixels, black where it has none; scroll bars when the picture is larger than the view.
class CViewWidget : public QScrollArea {
    Q_OBJECT
public:
    CViewWidget(const platform::Surface& surface, QWidget* parent);

    // 0: fit (the largest whole number that shows the whole picture); else that zoom.
    void SetZoomChoice(int choice);
    int Zoom() const { return m_zoom; }
    // After the dialog logic redrew the surface: its size may have changed.
    void Refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    QImage SurfaceImage() const;

    const platform::Surface& m_surface;
    Canvas* m_canvas = nullptr;
    int m_choice = 0;
    int m_zoom = 1;
};
