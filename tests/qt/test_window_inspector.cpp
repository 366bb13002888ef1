// The tile inspector in the window, with a stage larger than the views: hovering a known cell
// gives its readout, the budget shows under the conversion status, and the grid, the marks
// of new patterns and a clicked cell's pattern (on the stage and in the chip image view) are
// drawn where expected (pixel checks of the window's picture).
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include "app/inspector.h"
#include "app/qt/view_widget.h"
#include "tests/qt/window_fixture.h"
#include "text/messages.h"

namespace {

// Each 8x8 cell one index, (7 cx + 13 cy) mod 256: uniform cells with the same lower bits
// share a pattern; visited (0,0) (0,1) (1,0) (1,1), the patterns are 0 (blank), 1, 2, 3.
int IndexAt(int x, int y) { return (x / 8 * 7 + y / 8 * 13) % 256; }
QRgb Colour(int i) { return qRgb((i * 37) & 0xFF, (i * 91) & 0xFF, 255 - i); }

QRgb Rgb(std::uint32_t rgb) { return qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void Pointer(CViewWidget* view, QPoint at, QEvent::Type type = QEvent::MouseMove)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

} // namespace

class TestWindowInspector : public QObject {
    Q_OBJECT
private slots:
    void hoverMarksAndBudget();
};

void TestWindowInspector::hoverMarksAndBudget()
{
    QTemporaryDir dir;
    const std::string stage = dir.filePath(QStringLiteral("large.bmp")).toStdString();
    std::vector<std::uint32_t> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = Colour(i) & 0xFFFFFF;
    WriteBmp8(stage, 1200, 800, table, IndexAt);
    Script script;
    CVarduneWindow w(script.Hooks());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SetText(w, "m_strSrcBmp", stage);
    Click(w, "OnLoad");
    QVERIFY(script.messages.empty());
    QCOMPARE(Text(w, "budget"), QStringLiteral("パターン16 / 256（上限1024） 新規15 既存1"));

    // At Fit (1/4) the pointer at (3, 3) is over pixel (12, 12), cell (1, 1): index 20.
    auto* view = Control<CViewWidget>(w, "m_stSrcView");
    QCOMPARE(view->Layout().scale, (views::Scale{1, 4}));
    Pointer(view, {3, 3});
    QCOMPARE(Text(w, "inspect"),
             QStringLiteral("セル(1, 1) 画素(12, 12) パターン003 反転：なし ブロック1 足場00 新規"));
    Pointer(view, {1, 1});
    QCOMPARE(Text(w, "inspect"), QStringLiteral("セル(0, 0) 画素(4, 4) パターン000 反転：なし ブロック0 足場00 既存"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(Text(w, "inspect"), QString());

    // At 2x a cell is 16 screen pixels: cell (1, 1) spans 16 to 31.
    auto* zoom = Control<QComboBox>(w, "zoomSource");
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("2倍")));
    Control<QCheckBox>(w, "checkGrid")->setChecked(true);
    Control<QCheckBox>(w, "checkMarkNew")->setChecked(true);
    QApplication::processEvents();
    const QPoint origin = view->viewport()->mapTo(&w, QPoint(0, 0));
    QImage shot = w.grab().toImage();
    const auto at = [&](int x, int y) { return shot.pixel(origin + QPoint(x, y)); };
    QCOMPARE(at(16, 21), qRgb(255, 255, 255)); // the grid, dotted: x + y odd is white
    QCOMPARE(at(16, 20), qRgb(0, 0, 0));
    QCOMPARE(at(17, 20), Rgb(inspector::kNewRgb)); // new pattern 3, one pixel in
    QCOMPARE(at(20, 20), Colour(20));
    QCOMPARE(at(1, 5), Colour(0)); // the blank is kept: unmarked

    // A click picks pattern 3: every cell of lower bits 4 outlined, and its slot (8, 8).
    Pointer(view, {20, 20}, QEvent::MouseButtonPress);
    QApplication::processEvents();
    shot = w.grab().toImage();
    QCOMPARE(at(16, 24), Rgb(inspector::kSelectedRgb));
    QCOMPARE(at(17, 24), Rgb(inspector::kNewRgb));
    // Cell (12, 0), index 84, also uses pattern 3 (and did not define it).
    QCOMPARE(at(192, 5), Rgb(inspector::kSelectedRgb));
    QCOMPARE(at(193, 5), Colour(84));
    auto* chip = Control<CViewWidget>(w, "m_stConvView");
    const QPoint chipOrigin = chip->viewport()->mapTo(&w, QPoint(0, 0));
    QCOMPARE(chip->Layout().scale, (views::Scale{1, 1}));
    QCOMPARE(shot.pixel(chipOrigin + QPoint(8, 12)), Rgb(inspector::kSelectedRgb));
    QCOMPARE(shot.pixel(chipOrigin + QPoint(10, 12)), Colour(20)); // the slot holds its defining cell

    // Hovering a chip slot tells its users; the palette view numbers its swatches.
    Pointer(chip, {2, 10});
    QVERIFY2(Text(w, "inspect").startsWith(QStringLiteral("パターン001：")), qPrintable(Text(w, "inspect")));
    Pointer(Control<CViewWidget>(w, "m_stPalView"), {8 * 3 + 2, 8 * 1 + 2});
    QCOMPARE(Text(w, "inspect"), QString::fromUtf8(msg::Format("パレット19（ブロック1 の3）：#%06X",
                                                               static_cast<unsigned>(Colour(19) & 0xFFFFFF))));
}

QTEST_MAIN(TestWindowInspector)
#include "test_window_inspector.moc"
