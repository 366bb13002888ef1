// The views with a stage larger than they are: the whole stage at Fit (pixel checks of the
// window's picture), views that grow with the window, a picture given on the command line
// shown without pressing 読み込み, and the palette field.
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/qt/live_reload.h"
#include "app/qt/view_widget.h"
#include "tests/qt/window_fixture.h"
#include "text/messages.h"

namespace {

// Index (x / 8 * 7 + y / 8 * 13) mod 256 in every 8x8 cell: a view that shows the wrong
// part, or smooths, differs.
QRgb Colour(int i) { return qRgb((i * 37) & 0xFF, (i * 91) & 0xFF, 255 - i); }
int IndexAt(int x, int y) { return (x / 8 * 7 + y / 8 * 13) % 256; }

std::vector<std::uint32_t> Table()
{
    std::vector<std::uint32_t> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = Colour(i) & 0xFFFFFF;
    return table;
}

// Samples of the window's own picture against the stage at the view's scale: how many differ.
int Differing(CVarduneWindow& w, const char* viewName, int stageW, int stageH, int down)
{
    auto* view = Control<CViewWidget>(w, viewName);
    const QImage shot = w.grab().toImage();
    const QPoint origin = view->viewport()->mapTo(&w, QPoint(0, 0));
    int differ = 0;
    for (int y = 0; y < (stageH + down - 1) / down; y += 7)
        for (int x = 0; x < (stageW + down - 1) / down; x += 7)
            differ += shot.pixel(origin + QPoint(x, y)) != Colour(IndexAt(x * down, y * down));
    // The last screen pixel of the picture is its last kept pixel; right of it is black.
    const int lastX = (stageW - 1) / down;
    const int lastY = (stageH - 1) / down;
    differ += shot.pixel(origin + QPoint(lastX, lastY)) != Colour(IndexAt(lastX * down, lastY * down));
    differ += shot.pixel(origin + QPoint(lastX + 1, lastY)) != qRgb(0, 0, 0);
    return differ;
}

} // namespace

class TestWindowViews : public QObject {
    Q_OBJECT
private slots:
    void init();
    void largeStageShowsWholeAtFitAndViewsGrow();
    void givenPictureIsShownAtOnce();
    void paletteFieldFeedsThePaletteOption();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Script m_script;
    QString m_stage;
};

void TestWindowViews::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_script = Script();
    m_stage = m_dir->filePath(QStringLiteral("large.bmp"));
    WriteBmp8(m_stage.toStdString(), 1200, 800, Table(), IndexAt);
}

void TestWindowViews::largeStageShowsWholeAtFitAndViewsGrow()
{
    CVarduneWindow w(m_script.Hooks());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SetText(w, "m_strSrcBmp", m_stage.toStdString());
    Click(w, "OnLoad");
    QVERIFY(m_script.messages.empty());
    auto* view = Control<CViewWidget>(w, "m_stSrcView");
    // 400x400 at the smallest window: 1/2 would be 600 wide, so 1/4, and no scroll bars.
    QCOMPARE(view->Layout().scale, (views::Scale{1, 4}));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(Differing(w, "m_stSrcView", 1200, 800, 4), 0);

    // 420 wider and 100 taller: the source view is 610x500, where 1/2 shows all of it.
    w.resize(w.minimumWidth() + 420, w.minimumHeight() + 100);
    QApplication::processEvents();
    QCOMPARE(view->size(), QSize(610, 500));
    QCOMPARE(view->Layout().scale, (views::Scale{1, 2}));
    QCOMPARE(Differing(w, "m_stSrcView", 1200, 800, 2), 0);

    // A zoom of its own: 1x scrolls over the whole stage; the chip view keeps Fit.
    auto* zoom = Control<QComboBox>(w, "zoomSource");
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("1倍")));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 1200 - view->viewport()->width());
    QCOMPARE(Control<CViewWidget>(w, "m_stConvView")->Layout().scale, (views::Scale{1, 1}));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    const QImage shot = w.grab().toImage();
    const QPoint last = view->viewport()->mapTo(&w,
                                                QPoint(view->viewport()->width() - 1, view->viewport()->height() - 1));
    QCOMPARE(shot.pixel(last), Colour(IndexAt(1199, 799)));
}

// "Open with" and the command line: the picture loads as 読み込み loads it.
void TestWindowViews::givenPictureIsShownAtOnce()
{
    CVarduneWindow w(m_script.Hooks());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.OpenPaths({m_stage.toStdString()}, drop::Target::CommandLine));
    QVERIFY(m_script.messages.empty());
    QCOMPARE(Text(w, "m_strSrcBmp"), m_stage);
    QCOMPARE(Text(w, "m_strConvStatus"), QString::fromStdString(w.Dialog().Engine().GetStatusText()));
    QCOMPARE(Differing(w, "m_stSrcView", 1200, 800, 4), 0);
    QVERIFY(w.LiveReload().Watched().contains(m_stage)); // followed as a load's files are

    // Dropped on the source field it loads too; dropped elsewhere it only fills the field.
    const QString other = m_dir->filePath(QStringLiteral("other.bmp"));
    WriteBmp8(other.toStdString(), 16, 8, Table(), IndexAt);
    QVERIFY(w.OpenPaths({other.toStdString()}, drop::Target::Window));
    QCOMPARE(w.Dialog().Engine().Source().Width(), 1200);
    QVERIFY(w.OpenPaths({other.toStdString()}, drop::Target::SourceField));
    QCOMPARE(w.Dialog().Engine().Source().Width(), 16);
}

// The palette field feeds the option --palette sets: typed, dropped on it or picked.
void TestWindowViews::paletteFieldFeedsThePaletteOption()
{
    const QString rgb = m_dir->filePath(QStringLiteral("rgb.bmp"));
    const QString gpl = m_dir->filePath(QStringLiteral("rgb.gpl"));
    std::vector<std::uint32_t> pixels(16 * 8, 0x204080);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) pixels[static_cast<std::size_t>(y) * 16 + x] = 0xF0E0D0;
    const std::string bytes = bmptest::PlainBmp(16, 8, 24, pixels);
    std::ofstream(rgb.toStdString(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(gpl.toStdString()) << "GIMP Palette\nName: t\n#\n0 0 0 blank\n32 64 128 a\n240 224 208 b\n";

    CVarduneWindow w(m_script.Hooks());
    SetText(w, "m_strSrcBmp", rgb.toStdString());
    Click(w, "OnLoad");
    QCOMPARE(m_script.messages.size(), std::size_t{1}); // no palette: refused
    m_script.messages.clear();

    SetText(w, "m_strPalette", gpl.toStdString());
    Click(w, "OnLoad");
    QVERIFY(m_script.messages.empty());
    QCOMPARE(w.Dialog().Options().palette, gpl.toStdString());
    QCOMPARE(w.Dialog().Engine().Source().BitCount(), 8);

    SetText(w, "m_strPalette", "");
    QVERIFY(w.OpenPaths({gpl.toStdString()}, drop::Target::PaletteField));
    QCOMPARE(Text(w, "m_strPalette"), gpl);
    QCOMPARE(w.Dialog().Options().palette, gpl.toStdString());

    m_script.picks = {m_stage.toStdString()};
    Click(w, "OnBrowsePalette");
    QCOMPARE(m_script.pickerExts, (std::vector<std::string>{"palettes"}));
    QCOMPARE(Text(w, "m_strPalette"), m_stage);

    // Status lines never clipped: each text fits its line, in English too.
    SetText(w, "m_strPalette", gpl.toStdString());
    msg::UseLanguage(msg::Language::English);
    Click(w, "OnLoad");
    for (const char* status : {"m_strSrcStatus", "m_strConvStatus"}) {
        auto* label = Control<QLabel>(w, status);
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->width(), qPrintable(line));
    }
    msg::UseLanguage(msg::Language::Japanese);
}

QTEST_MAIN(TestWindowViews)
#include "test_window_views.moc"
