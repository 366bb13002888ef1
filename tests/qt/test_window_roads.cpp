// The window driven as a user drives it: load, convert, the boxes on the way, the views,
// the files written, the pickers and open actions, and the keys that end the program.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/qt/window_fixture.h"

namespace {

// Source colours: entry 0x11 A, 0x22 B, 0x13 C, 0x31 D, every other entry grey k.
constexpr QRgb kA = 0xFFC82828, kB = 0xFF28C828, kC = 0xFF2828C8, kD = 0xFFC8C828;

// 24 x 16 pixels, 3 x 2 cells, each one colour:   A  B  A
//                                                  C  D  (colour 0)
// D has the colour bits of A in another palette block, so it reuses pattern 1.
void WriteSource(const QString& path)
{
    // The table holds 0x00RRGGBB values, so the alpha byte of the QRgb constants is masked off.
    // The grey ramp gives entry k the level k, for instance 0x454545 at 0x45, which a palette
    // probe relies on.
    std::vector<std::uint32_t> table(256);
    for (int k = 0; k < 256; ++k) table[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(k * 0x010101);
    table[0] = 0;
    table[0x11] = kA & 0xFFFFFF;
    table[0x22] = kB & 0xFFFFFF;
    table[0x13] = kC & 0xFFFFFF;
    table[0x31] = kD & 0xFFFFFF;
    const int cells[2][3] = {{0x11, 0x22, 0x11}, {0x13, 0x31, 0x00}};
    // Dividing by 8 picks the cell, so pixel (17, 9) reads cells[1][2], which is colour 0.
    WriteBmp8(path.toStdString(), 24, 16, table, [&cells](int x, int y) { return cells[y / 8][x / 8]; });
}

// Grabbing renders the control afresh, and x and y count from its own top-left corner. They are
// pixels of the grabbed image, so they fit the layout only at a device pixel ratio of 1.
QRgb ViewPixel(QWidget& w, const char* view, int x, int y)
{
    return Control<QWidget>(w, view)->grab().toImage().pixel(x, y);
}

// A file that can't be opened comes back as empty bytes, so a caller's check for content also
// covers its existence.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWindowRoads : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadShowsPicturesAndStatus();
    void viewsShowWhatTheLoadDrew();
    void convertWritesEveryFile();
    void messagesOfFailedCommands();
    void overwriteQuestionAndBothAnswers();
    void openActions();
    void zoomIsWholeAndSharp();
    void failedLoadShowsWhatIsLoaded();
    void logViewerShowsTheLogDecoded();
    void logViewerShowsTheEndOfALongLog();
    void pickersFillTheirFields();
    void keysAndCloseButton();

private:
    std::unique_ptr<CVarduneWindow> NewWindow();
    void Load(CVarduneWindow& w);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_outDir;
    // The hooks a window holds capture this object's address. Assigning a fresh Script empties the
    // records and queues in place, and hooks handed out earlier go on recording here.
    Script m_script;
};

void TestWindowRoads::init()
{
    // Replacing the pointer deletes the previous test's folder with its contents, so no test finds
    // files written by another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath(QStringLiteral("ステージ1.bmp"));
    WriteSource(m_source);
    m_outDir = m_dir->filePath(QStringLiteral("出力"));
    // The folder must exist beforehand, since converting into a missing one only brings up an
    // error box, as messagesOfFailedCommands checks.
    QDir().mkpath(m_outDir);
    m_script = Script();
}

std::unique_ptr<CVarduneWindow> TestWindowRoads::NewWindow()
{
    auto w = std::make_unique<CVarduneWindow>(m_script.Hooks());
    w->show();
    return w;
}

// Checks nothing itself, so that cases which expect the load to bring up a box can use it too.
void TestWindowRoads::Load(CVarduneWindow& w)
{
    SetText(w, "m_strSrcBmp", m_source.toStdString());
    Click(w, "OnLoad");
}

void TestWindowRoads::loadShowsPicturesAndStatus()
{
    auto w = NewWindow();
    Load(*w);
    QVERIFY(m_script.messages.empty());
    QCOMPARE(Text(*w, "m_strSrcStatus"), QStringLiteral("サイズ：(24, 16) 色数：256, BGサイズ：(3, 2)\n"));
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("BGパターン数：4"));

    struct Probe {
        const char* view;
        int x, y;
        QRgb rgb;
    };
    // The source is enlarged 8 times (Fit: the largest step, up to 8x, that shows all of it)
    // into the top-left of its view; the rest stays black.
    // Cells are visited in 2x2 blocks (TL, BL, TR, BR): A, C, B become patterns 1, 2, 3 in
    // slots (0,8), (8,0), (8,8) of the chip image; pattern 0 is blank.
    // Swatch k is the 8x8 block at column k mod 16, row k div 16.
    const Probe probes[] = {
        {"m_stSrcView", 33, 33, kA},
        {"m_stSrcView", 100, 33, kB},
        {"m_stSrcView", 166, 33, kA},
        {"m_stSrcView", 33, 100, kC},
        {"m_stSrcView", 100, 100, kD},
        {"m_stSrcView", 166, 100, qRgb(0, 0, 0)},
        {"m_stSrcView", 100, 175, qRgb(0, 0, 0)},
        {"m_stSrcView", 200, 33, qRgb(0, 0, 0)},
        {"m_stConvView", 3, 3, qRgb(0, 0, 0)},
        {"m_stConvView", 3, 11, kA},
        {"m_stConvView", 11, 3, kC},
        {"m_stConvView", 11, 11, kB},
        {"m_stConvView", 19, 3, qRgb(0, 0, 0)},
        {"m_stPalView", 12, 12, kA},
        {"m_stPalView", 20, 20, kB},
        {"m_stPalView", 28, 12, kC},
        {"m_stPalView", 12, 28, kD},
        {"m_stPalView", 4 + 8 * 5, 4 + 8 * 4, qRgb(0x45, 0x45, 0x45)},
        {"m_stPalView", 127, 119, qRgb(0xEF, 0xEF, 0xEF)}, // entry 239
        {"m_stPalView", 127, 127, qRgb(0xFF, 0xFF, 0xFF)}, // entry 255: all 16 rows show
    };
    for (const Probe& p : probes) {
        QVERIFY2(ViewPixel(*w, p.view, p.x, p.y) == p.rgb,
                 qPrintable(QStringLiteral("%1 at %2,%3: %4")
                                .arg(p.view)
                                .arg(p.x)
                                .arg(p.y)
                                .arg(ViewPixel(*w, p.view, p.x, p.y), 8, 16)));
    }
}

void TestWindowRoads::viewsShowWhatTheLoadDrew()
{
    auto w = NewWindow();
    Load(*w);
    const QImage window = w->grab().toImage(); // a paint of the whole window
    QCOMPARE(window.pixel(10 + 33, 10 + 33), kA);
    QCOMPARE(window.pixel(420 + 3, 10 + 11), kA);
    QCOMPARE(window.pixel(420 + 20, 276 + 20), kB);
}

void TestWindowRoads::convertWritesEveryFile()
{
    auto w = NewWindow();
    Load(*w);
    SetText(*w, "m_strOutDir", m_outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");
    Click(*w, "OnConvertAndSave");
    // A load that succeeds adds no box, so the whole list must be this one entry.
    QCOMPARE(m_script.messages, (std::vector<Box>{{"チップ画像とBGパターンを保存しました。", "vardune"}}));
    // The output folder starts empty for each test, so there is nothing to ask about overwriting.
    QVERIFY(m_script.questions.empty());
    for (const char* suffix : {".bmp", "_a.bmp", ".mdt", ".pwm", "_pworld.csv", "_code.bmp", "_def.bmp", ".log"}) {
        const QByteArray bytes = ReadAll(m_outDir + QStringLiteral("/BG_ST1") + QString::fromUtf8(suffix));
        QVERIFY2(!bytes.isEmpty(), suffix);
        if (QByteArray(suffix).endsWith(".bmp")) QVERIFY2(bytes.startsWith("BM"), suffix);
    }
    // 3 x 2 cells, two bytes each.
    QCOMPARE(ReadAll(m_outDir + QStringLiteral("/BG_ST1.mdt")).size(), 12);
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("BGパターン数：4"));
}

void TestWindowRoads::messagesOfFailedCommands()
{
    struct Case {
        const char* what;
        // The test object is passed in, so the lambdas need no captures and can still reach its
        // paths and Load.
        std::function<void(TestWindowRoads&, CVarduneWindow&)> act;
        Box expected;
    };
    const Case cases[] = {
        {"empty source field",
         [](TestWindowRoads&, CVarduneWindow& w) { Click(w, "OnLoad"); },
         {"変換元ビットマップ画像のファイルを指定してください。", "Error"}},
        {"source not found",
         [](TestWindowRoads& t, CVarduneWindow& w) {
             SetText(w, "m_strSrcBmp", (t.m_source + "x").toStdString());
             Click(w, "OnLoad");
         },
         {"指定されたファイルを開けませんでした。", "Error"}},
        {"missing output directory",
         [](TestWindowRoads& t, CVarduneWindow& w) {
             // The load comes first so that the missing folder is the only thing left for the
             // command to complain about.
             t.Load(w);
             SetText(w, "m_strOutDir", (t.m_outDir + "/none").toStdString());
             SetText(w, "m_strOutName", "BG_ST1");
             Click(w, "OnConvertAndSave");
         },
         {"指定された出力先ディレクトリが存在しません。", "Error"}},
        {"offset out of range",
         [](TestWindowRoads& t, CVarduneWindow& w) {
             // The field is read as hexadecimal, so 400 is one past the limit of 3FF; as a decimal
             // number it would be in range. It is set before the load because the load is what
             // reports it.
             SetText(w, "m_strPatternOffset", "400");
             t.Load(w);
         },
         {"読込先は0～3FFの範囲で指定してください。", "vardune"}},
        {"auto-set without a BMP",
         [](TestWindowRoads&, CVarduneWindow& w) { Click(w, "OnAutoSet"); },
         {"ソースBMPが指定されていません。", "vardune"}},
        {"log without output name",
         [](TestWindowRoads&, CVarduneWindow& w) { Click(w, "OnViewLog"); },
         {"出力先の主ファイル名が指定されていません。", "Error"}},
    };
    for (const Case& c : cases) {
        // A new script and window for each case keep the boxes and field texts of one case out of
        // the next.
        m_script = Script();
        auto w = NewWindow();
        c.act(*this, *w);
        // The message's own line; a second one, where given, names the path and the reason.
        for (Box& b : m_script.messages) b.text = b.text.substr(0, b.text.find('\n'));
        // Comparing the whole list also fails a case that shows the right box followed by another.
        QVERIFY2(m_script.messages == std::vector<Box>{c.expected},
                 qPrintable(QStringLiteral("%1: %2 messages, first %3")
                                .arg(c.what)
                                .arg(m_script.messages.size())
                                .arg(m_script.messages.empty() ? QString()
                                                               : QString::fromStdString(m_script.messages[0].text))));
    }
}

void TestWindowRoads::overwriteQuestionAndBothAnswers()
{
    auto w = NewWindow();
    Load(*w);
    SetText(*w, "m_strOutDir", m_outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");
    // The first save only creates the eight files that the second one will ask about.
    Click(*w, "OnConvertAndSave");
    QVERIFY(m_script.questions.empty());

    // The question names each existing file on a line of its own, and the order here must match
    // the window's exactly, since the text is compared as a whole.
    std::string question;
    for (const char* suffix : {".bmp", "_a.bmp", ".mdt", ".log", "_code.bmp", "_def.bmp", ".pwm", "_pworld.csv"})
        question += (m_outDir + QStringLiteral("/BG_ST1")).toStdString() + suffix + "\n";
    question += "は既存です。上書きしますか？";

    const QString mdt = m_outDir + QStringLiteral("/BG_ST1.mdt");
    // The refusal goes first, while the same window and its loaded picture serve both rounds.
    for (const bool yes : {false, true}) {
        m_script = Script();
        m_script.answers = {yes};
        w->Hooks() = m_script.Hooks();
        {
            // Four bytes of junk stand in for the old file, so its content shows whether the save
            // replaced it. The inner block closes the file before the window writes to it.
            QFile f(mdt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("junk");
        }
        Click(*w, "OnConvertAndSave");
        QCOMPARE(m_script.questions, (std::vector<Box>{{question, "確認"}}));
        if (yes) {
            QCOMPARE(ReadAll(mdt).size(), 12);
            QCOMPARE(m_script.messages, (std::vector<Box>{{"チップ画像とBGパターンを保存しました。", "vardune"}}));
        } else {
            QCOMPARE(ReadAll(mdt), QByteArray("junk"));
            QVERIFY(m_script.messages.empty());
        }
    }
}

void TestWindowRoads::openActions()
{
    auto w = NewWindow();
    Load(*w);
    SetText(*w, "m_strOutDir", m_outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");
    Click(*w, "OnConvertAndSave");
    m_script.messages.clear();
    Click(*w, "OnViewLog"); // the window's own log viewer, not the desktop's program
    Click(*w, "OnViewCodeImage");
    Click(*w, "OnOpenOutDir");
    QVERIFY(m_script.messages.empty());
    const std::string base = (m_outDir + QStringLiteral("/BG_ST1")).toStdString();
    QCOMPARE(m_script.opened.size(), std::size_t{2});
    QCOMPARE(m_script.opened[0].path, base + "_code.bmp");
    QVERIFY(m_script.opened[0].mode == ShowMode::Minimized);
    QCOMPARE(m_script.opened[1].path, m_outDir.toStdString());
    QVERIFY(m_script.opened[1].mode == ShowMode::Normal);
    QVERIFY(w->findChild<QDialog*>(QStringLiteral("logViewer")));

    // No program took it: the window says so instead of nothing happening.
    m_script.openWorks = false;
    Click(*w, "OnViewCodeImage");
    Click(*w, "OnOpenOutDir");
    QVERIFY(m_script.messages
            == (std::vector<Box>{{base + "_code.bmp" + "を開けませんでした。", "Error"},
                                 {m_outDir.toStdString() + "を開けませんでした。", "Error"}}));
}

// Each view has its own zoom: whole steps, each picture pixel a square of one colour, a
// reduction every Nth pixel; a zoom larger than the view scrolls.
void TestWindowRoads::zoomIsWholeAndSharp()
{
    auto w = NewWindow();
    Load(*w);
    auto* zoom = Control<QComboBox>(*w, "zoomSource");
    auto* chipZoom = Control<QComboBox>(*w, "zoomChip");
    QVERIFY(zoom && chipZoom);
    QCOMPARE(zoom->count(), 12);
    QCOMPARE(zoom->itemText(0), QStringLiteral("全体"));
    QCOMPARE(zoom->itemText(1), QStringLiteral("1/8"));
    QCOMPARE(zoom->itemText(11), QStringLiteral("8倍"));
    const QImage fit = Control<QWidget>(*w, "m_stSrcView")->grab().toImage();
    for (int y = 0; y < 8 * 3; ++y)
        for (int x = 0; x < 8 * 3; ++x) QCOMPARE(fit.pixel(x, y), fit.pixel(x / 8 * 8, y / 8 * 8));
    QCOMPARE(fit.pixel(8 * 8 - 1, 0), kA);
    QCOMPARE(fit.pixel(8 * 8, 0), kB);

    zoom->setCurrentIndex(zoom->findText(QStringLiteral("3倍")));
    const QImage three = Control<QWidget>(*w, "m_stSrcView")->grab().toImage();
    QCOMPARE(three.pixel(3 * 8 - 1, 0), kA);
    QCOMPARE(three.pixel(3 * 8, 0), kB);
    QCOMPARE(three.pixel(3 * 24, 0), qRgb(0, 0, 0)); // the picture ends at 72 pixels

    zoom->setCurrentIndex(zoom->findText(QStringLiteral("1/2")));
    const QImage half = Control<QWidget>(*w, "m_stSrcView")->grab().toImage();
    QCOMPARE(half.pixel(3, 0), kA);
    QCOMPARE(half.pixel(4, 0), kB); // picture pixel 8
    QCOMPARE(half.pixel(12, 0), qRgb(0, 0, 0));

    auto* chip = Control<QAbstractScrollArea>(*w, "m_stConvView");
    QVERIFY(chip->horizontalScrollBar()->maximum() == 0);
    chipZoom->setCurrentIndex(chipZoom->findText(QStringLiteral("3倍")));
    QVERIFY(chip->horizontalScrollBar()->maximum() > 0); // 768 pixels of chip image in a 256-pixel view
    QCOMPARE(Control<QWidget>(*w, "m_stSrcView")->grab().toImage().pixel(4, 0), kB); // the source keeps its own
    chipZoom->setCurrentIndex(0);
    QVERIFY(chip->horizontalScrollBar()->maximum() == 0);
}

// A refused source leaves nothing shown and both status lines say nothing is loaded,
// as the convert button then says.
void TestWindowRoads::failedLoadShowsWhatIsLoaded()
{
    auto w = NewWindow();
    Load(*w);
    const QString broken = m_dir->filePath(QStringLiteral("rgb.bmp"));
    const std::string bytes = bmptest::PlainBmp(8, 8, 24, std::vector<std::uint32_t>(64, 0xFF0000), {});
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    SetText(*w, "m_strSrcBmp", broken.toStdString());
    Click(*w, "OnLoad");
    QCOMPARE(m_script.messages.size(), std::size_t{1});
    QCOMPARE(Text(*w, "m_strSrcStatus"), QStringLiteral("未読込"));
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("未変換"));
    for (const char* view : {"m_stSrcView", "m_stConvView", "m_stPalView"}) {
        const QImage image = Control<QWidget>(*w, view)->grab().toImage();
        QVERIFY2(image.pixel(11, 11) == qRgb(0, 0, 0) && image.pixel(3, 11) == qRgb(0, 0, 0), view);
    }
}

// The log is CP932 on disk; the viewer shows it as text, and its button hands the file to
// the desktop, saying so when that fails.
void TestWindowRoads::logViewerShowsTheLogDecoded()
{
    QDir().mkpath(m_outDir);
    const QString log = m_outDir + QStringLiteral("/BG_ST1.log");
    QFile f(log);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "変換開始" in CP932, then a CR LF line end.
    f.write(QByteArray::fromHex("95CF8AB78A4A8E6E0D0A"));
    f.close();
    auto w = NewWindow();
    SetText(*w, "m_strOutDir", m_outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");
    Click(*w, "OnViewLog");
    auto* viewer = w->findChild<QDialog*>(QStringLiteral("logViewer"));
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible()); // read off the UI thread
    QVERIFY(m_script.messages.empty());
    auto* text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("logText"));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText().trimmed(), QStringLiteral("変換開始"));
    QVERIFY(viewer->findChild<QLabel*>(QStringLiteral("logNote"))->isHidden());

    m_script.openWorks = false;
    viewer->findChild<QPushButton*>(QStringLiteral("openLog"))->click();
    QCOMPARE(m_script.opened.back().path, log.toStdString());
    QVERIFY(m_script.messages == (std::vector<Box>{{log.toStdString() + "を開けませんでした。", "Error"}}));
}

// A long log is shown from its last 4 MiB, from a whole line, under a note that says so.
void TestWindowRoads::logViewerShowsTheEndOfALongLog()
{
    QDir().mkpath(m_outDir);
    const QString log = m_outDir + QStringLiteral("/BG_ST1.log");
    QFile f(log);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray line("0123456789abcdef0123456789abcdef0123456789abcdef012345678\r\n"); // 60 bytes
    for (int i = 0; i < 100000; ++i) f.write(line);                                         // 6,000,000 bytes
    f.write("last line\r\n");
    f.close();
    auto w = NewWindow();
    SetText(*w, "m_strOutDir", m_outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");
    Click(*w, "OnViewLog");
    auto* viewer = w->findChild<QDialog*>(QStringLiteral("logViewer"));
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    const QString text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("logText"))->toPlainText();
    // The last 4 MiB start 17 bytes into a line: the 71089 whole lines after it, then the last.
    QCOMPARE(text.count(QString::fromLatin1(line.left(57))), 71089);
    QVERIFY(text.startsWith(QString::fromLatin1(line.left(57))));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("last line")));
    auto* note = viewer->findChild<QLabel*>(QStringLiteral("logNote"));
    QVERIFY(!note->isHidden());
    QVERIFY(note->text().contains(QStringLiteral("5900011")));
}

void TestWindowRoads::pickersFillTheirFields()
{
    struct Case {
        const char* button;
        const char* field;
        std::string asked; // the picker's kind, or the folder the picker starts at
    };
    const Case cases[] = {
        {"OnBrowseSrcBmp", "m_strSrcBmp", "pictures"},
        {"OnBrowsePresetBmp", "m_strPresetBmp", "pictures"},
        {"OnBrowseFootingCsv", "m_strFootingCsv", "csv"},
        {"OnBrowsePalette", "m_strPalette", "palettes"},
        {"OnBrowseOutDir", "m_strOutDir", ""}, // a typed folder that does not exist: the host decides
    };
    for (const Case& c : cases) {
        m_script = Script();
        auto w = NewWindow();
        SetText(*w, "m_strOutDir", "/typed/before");
        m_script.picks = {std::nullopt, "/picked/パス"};
        const QString before = Text(*w, c.field);
        Click(*w, c.button); // cancelled: nothing changes
        QCOMPARE(Text(*w, c.field), before);
        Click(*w, c.button);
        QCOMPARE(Text(*w, c.field), QStringLiteral("/picked/パス"));
        QCOMPARE(m_script.pickerExts, (std::vector<std::string>{c.asked, c.asked}));
        QVERIFY(m_script.messages.empty());
    }
}

void TestWindowRoads::keysAndCloseButton()
{
    enum class End { Escape, EnterInField, EnterInCheckBox, EnterOnButton, EnterOnZoom, CloseButton };
    struct Case {
        End how;
        bool visibleAfter;
        int result;
        bool sourceKept; // false when OnClose dropped the pictures
    };
    const Case cases[] = {
        {End::Escape, false, QDialog::Rejected, true},
        {End::EnterInField, false, QDialog::Accepted, true},
        {End::EnterInCheckBox, false, QDialog::Accepted, true},
        {End::EnterOnButton, true, -1, true},
        {End::EnterOnZoom, true, -1, true},
        {End::CloseButton, false, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        m_script = Script();
        auto w = NewWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Load(*w);
        w->setResult(-1);
        auto* name = Control<QLineEdit>(*w, "m_strOutName");
        switch (c.how) {
        case End::Escape:
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Escape);
            break;
        case End::EnterInField:
            name->setFocus();
            QTest::keyClicks(name, "BG_ST7");
            QTest::keyClick(name, Qt::Key_Return);
            QCOMPARE(w->Dialog().Fields().m_strOutName, std::string("BG_ST7")); // the fields were read
            break;
        case End::EnterInCheckBox: {
            auto* check = Control<QCheckBox>(*w, "m_bMatchPaletteBlock");
            check->setFocus();
            QTest::keyClick(check, Qt::Key_Space);
            QTest::keyClick(check, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(w->Dialog().Fields().m_bMatchPaletteBlock, 1);
            break;
        }
        case End::EnterOnButton: {
            auto* view = Control<QPushButton>(*w, "OnViewLog");
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Return);
            QCOMPARE(m_script.messages, (std::vector<Box>{{"出力先の主ファイル名が指定されていません。", "Error"}}));
            break;
        }
        case End::EnterOnZoom: { // opens the list of zooms, never ends the window
            auto* zoom = Control<QComboBox>(*w, "zoomSource");
            zoom->setFocus();
            QTest::keyClick(zoom, Qt::Key_Return);
            zoom->hidePopup();
            break;
        }
        case End::CloseButton: QVERIFY(w->close()); break;
        }
        QCOMPARE(w->isVisible(), c.visibleAfter);
        QCOMPARE(w->result(), c.result);
        QCOMPARE(w->Dialog().Engine().Source().IsValid(), c.sourceKept);
    }
}

// The moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWindowRoads)
#include "test_window_roads.moc"
