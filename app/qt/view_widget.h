#pragma once
#include <QAbstractScrollArea>

#include "app/views.h"

class CWindowRules;

// A picture view: the part in sight painted from the engine at the view's zoom, with square,
// unblurred pixels, black where there is no picture; scroll bars when it is larger than the
// view. The rules (zoom, mapping, frames) are the window rules' panes.
class CViewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    CViewWidget(CWindowRules& rules, views::View view, QWidget* parent);

    // After a road or a zoom change: the picture's size may have changed.
    void Refresh();
    const views::Layout& Layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The pointer goes to the inspector, in the scaled picture's pixels.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Pointer(QPoint at, bool click);

    CWindowRules& m_rules;
    views::View m_view;
    views::Layout m_layout;
};
