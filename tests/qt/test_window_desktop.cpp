// The window as a desktop program: files dropped on it, pickers that remember their folder,
// loading again when the artist saves, and a window that stays alive during a long step.
#include <atomic>
#include <chrono>
#include <thread>

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "app/qt/live_reload.h"
#include "platform/commit.h"
#include "tests/qt/window_fixture.h"
#include "text/messages.h"

namespace {

// A picture of w x h pixels whose 8x8 cells each have their own colour: (w/8)*(h/8) + 1 patterns.
void WriteCells(const QString& path, int w, int h)
{
    // The low byte of an entry is 7 * k mod 256, which differs for every k because 7 is odd, so no
    // two cells can share a colour.
    std::vector<std::uint32_t> table(256);
    for (int k = 0; k < 256; ++k) table[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(k * 0x030507);
    // Cells are numbered from 1 along each row: in a 24x16 picture, pixel (8, 8) gets 1 + 1 * 3 +
    // 1 = 5. Index 0 stays unused, and the table has room for at most 255 cells.
    WriteBmp8(path.toStdString(), w, h, table, [w](int x, int y) { return 1 + (y / 8) * (w / 8) + x / 8; });
}

// Overwrites the file in place and closes it on return. The bytes go out unchanged, line ends
// included. A failed open is recorded as a test failure but leaves only this helper, not the test
// that called it.
void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that can't be opened reads as empty, so a check for non-empty content also proves that
// the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Drags the paths over the window at `at` and drops them; returns whether the drop was taken.
bool Drop(QWidget& window, const QStringList& paths, QPoint at, bool* entered = nullptr)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (entered) *entered = enter.isAccepted();
    // The drop is sent even when the drag was refused on entering, so the window has to refuse it
    // a second time by itself.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

// geometry() is in the coordinates of the control's parent, so the point is right for the window
// only when the control sits directly in it.
QPoint CentreOf(QWidget& window, const char* name) { return Control<QWidget>(window, name)->geometry().center(); }

// Counts the window's paint events.
struct PaintCounter : QObject {
    // Counts only events sent to the object the filter is installed on; the paints of its child
    // controls don't add to it.
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* e) override
    {
        // False lets the event go on to the window, which still paints itself.
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

// Qt Test runs initTestCase once and init before every test, so each test starts with a new
// folder, a two-cell source picture, an empty script and cleared settings. Windows are mostly
// built with the script's hooks, and the message boxes they raise are then compared through
// m_script.messages.
class TestWindowDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void dropsFillTheFieldsTheyFit();
    void pickersRememberTheirFolderAndListTheirKindFirst();
    void savedFilesLoadAgain();
    void halfWrittenSourceIsRetriedQuietly();
    void sourceThatStaysBrokenShowsTheLoadMessage();
    void longStepsLeaveTheWindowRepaintingAndItsControlsDisabled();
    void aRunWaitingForItsFolderSaysSoAndClosingGivesItUp();

private:
    std::unique_ptr<CVarduneWindow> NewWindow(HostHooks hooks);
    void LoadSource(CVarduneWindow& w);

    QTemporaryDir m_config;
    // Held by pointer so that init can replace it; replacing it deletes the previous test's folder
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    Script m_script;
};

void TestWindowDesktop::initTestCase()
{
    // The pickers' memory goes to a scratch folder, never to the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
}

void TestWindowDesktop::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The Japanese file name sends a non-ASCII path through the fields and the loading in the
    // tests that use this source.
    m_source = m_dir->filePath(QStringLiteral("ステージ1.bmp"));
    // Two cells, so a load of this source reports 2 + 1 = 3 patterns.
    WriteCells(m_source, 16, 8);
    m_script = Script();
    // Settings outlive a window, so without this a folder picked in one test would decide where
    // the next test's pickers start.
    QSettings(QStringLiteral("vardune"), QStringLiteral("vardune")).clear();
}

std::unique_ptr<CVarduneWindow> TestWindowDesktop::NewWindow(HostHooks hooks)
{
    // The window is shown because later checks ask whether its controls are visible, which is
    // false for any child of a hidden window.
    auto w = std::make_unique<CVarduneWindow>(std::move(hooks));
    w->show();
    return w;
}

// Loads as a user does, by filling the field and pressing the button. Tests read the status
// straight after it, so they count on the click returning only when the load is done.
void TestWindowDesktop::LoadSource(CVarduneWindow& w)
{
    SetText(w, "m_strSrcBmp", m_source.toStdString());
    Click(w, "OnLoad");
}

void TestWindowDesktop::dropsFillTheFieldsTheyFit()
{
    const QString pic = m_dir->filePath(QStringLiteral("a.bmp"));
    const QString png = m_dir->filePath(QStringLiteral("b.PNG"));
    const QString csv = m_dir->filePath(QStringLiteral("background.csv"));
    const QString txt = m_dir->filePath(QStringLiteral("notes.txt"));
    const QString folder = m_dir->filePath(QStringLiteral("出力"));
    QDir().mkpath(folder);
    // Every file holds the same single byte, so only its name can decide which field it fits;
    // b.PNG also covers an extension in capitals.
    for (const QString& f : {pic, png, csv, txt}) WriteText(f, "x");

    struct Row {
        const char* what;
        QStringList dropped;
        const char* target; // the control the drop lands on
        bool taken;
        QString source, preset, footing, outDir;
    };
    // In the mixed drop the first picture, b.PNG, goes to the source and the second to the preset,
    // while the text file is passed over. Dropped on the preset field, the first picture goes
    // there and the next to the source. The folder is dropped with a trailing slash and expected
    // without it.
    const Row rows[] = {
        {"a picture", {pic}, "m_stSrcView", true, pic, {}, {}, {}},
        {"a picture on the preset field", {pic}, "m_strPresetBmp", true, {}, pic, {}, {}},
        {"a footing CSV", {csv}, "m_strSrcBmp", true, {}, {}, csv, {}},
        {"a folder", {folder + "/"}, "m_stConvView", true, {}, {}, {}, folder},
        {"several at once", {txt, png, csv, folder, pic}, "m_stSrcView", true, png, pic, csv, folder},
        {"several on the preset field", {pic, png}, "m_strPresetBmp", true, png, pic, {}, {}},
        {"nothing that fits", {txt}, "m_stSrcView", false, {}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        m_script = Script();
        // A new window for each row starts with empty fields, so an empty expectation means the
        // drop left that field alone.
        auto w = NewWindow(m_script.Hooks());
        bool entered = false;
        const bool taken = Drop(*w, r.dropped, CentreOf(*w, r.target), &entered);
        QVERIFY2(taken == r.taken && entered == r.taken, r.what);
        QVERIFY2(Text(*w, "m_strSrcBmp") == r.source, r.what);
        QVERIFY2(Text(*w, "m_strPresetBmp") == r.preset, r.what);
        QVERIFY2(Text(*w, "m_strFootingCsv") == r.footing, r.what);
        QVERIFY2(Text(*w, "m_strOutDir") == r.outDir, r.what);
        // These files are no real pictures or tables, so a drop that also tried to load them would
        // raise a box here.
        QVERIFY2(m_script.messages.empty(), r.what);
    }

    // What a drop fills is what the roads read: the dropped source loads.
    auto w = NewWindow(m_script.Hooks());
    QVERIFY(Drop(*w, {m_source}, CentreOf(*w, "m_stSrcView")));
    Click(*w, "OnLoad");
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("BGパターン数：3"));
}

void TestWindowDesktop::pickersRememberTheirFolderAndListTheirKindFirst()
{
    QTemporaryDir pictures;
    QTemporaryDir outputs;
    const QString file = pictures.filePath(QStringLiteral("ステージ1.bmp"));
    WriteText(file, "x");
    {
        // This window is gone at the end of the block, so what the second window knows of these
        // folders can only come from the stored settings.
        CVarduneWindow w;
        QStringList filters;
        // The call that opens the picker blocks until it is closed, so the answer is handed over
        // as a callback that runs while the picker is up.
        const bool shown = AnswerModal<QFileDialog>([&] { w.PickOpenFile(pickers::Kind::Picture, ""); },
                                                    [&](QFileDialog* picker) {
                                                        filters = picker->nameFilters();
                                                        picker->selectFile(file);
                                                        AcceptPicker(picker);
                                                    });
        QVERIFY(shown);
        QCOMPARE(filters, (QStringList{"画像ファイル (*.bmp *.png)", "すべてのファイル (*)"}));
        AnswerModal<QFileDialog>([&] { w.PickOpenFile(pickers::Kind::Csv, ""); },
                                 [&](QFileDialog* picker) {
                                     filters = picker->nameFilters();
                                     // Cancelled on purpose: the last check of this test needs a
                                     // kind that was opened but never accepted.
                                     picker->reject();
                                 });
        QCOMPARE(filters, (QStringList{"CSVファイル (*.csv)", "すべてのファイル (*)"}));
        AnswerModal<QFileDialog>([&] { w.PickFolder(""); },
                                 [&](QFileDialog* picker) {
                                     picker->setDirectory(outputs.path());
                                     AcceptPicker(picker);
                                 });
    }
    // A new session: each picker starts where it was last used; a cancelled one remembers nothing.
    CVarduneWindow w;
    struct Row {
        std::function<void()> open;
        QString expected;
    };
    // A field's folder comes first; a kind never used starts at home.
    const Row rows[] = {
        {[&] { w.PickOpenFile(pickers::Kind::Picture, ""); }, QDir(pictures.path()).absolutePath()},
        {[&] { w.PickFolder(""); }, QDir(outputs.path()).absolutePath()},
        {[&] { w.PickOpenFile(pickers::Kind::Picture, outputs.path().toStdString()); },
         QDir(outputs.path()).absolutePath()},
        {[&] { w.PickFolder(pictures.path().toStdString()); }, QDir(pictures.path()).absolutePath()},
        {[&] { w.PickOpenFile(pickers::Kind::Palette, ""); }, QDir::homePath()},
    };
    // Each picker is cancelled once its folder is read, so no row changes what the next one finds.
    for (const Row& r : rows) {
        QString start;
        QVERIFY(AnswerModal<QFileDialog>(r.open, [&](QFileDialog* picker) {
            start = picker->directory().absolutePath();
            picker->reject();
        }));
        QCOMPARE(start, r.expected);
    }
    QString csvStart;
    AnswerModal<QFileDialog>([&] { w.PickOpenFile(pickers::Kind::Csv, ""); },
                             [&](QFileDialog* picker) {
                                 csvStart = picker->directory().absolutePath();
                                 picker->reject();
                             });
    // Fails if the kinds shared one memory, since the accepted picture would then decide where the
    // CSV picker starts.
    QVERIFY(csvStart != QDir(pictures.path()).absolutePath());
}

void TestWindowDesktop::savedFilesLoadAgain()
{
    const QString preset = m_dir->filePath(QStringLiteral("preset.bmp"));
    const QString csv = m_dir->filePath(QStringLiteral("background.csv"));
    const QString outDir = m_dir->filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    struct Row {
        const char* what;
        std::function<void()> save;
        QString status;
    };
    // The new source has 3 x 2 cells, so the count rises to 6 + 1 = 7. Saving the preset or the
    // CSV leaves the source's count at 3, so for those rows the signal is what proves the reload.
    const Row rows[] = {
        {"source", [&] { WriteCells(m_source, 24, 16); }, QStringLiteral("BGパターン数：7")},
        {"preset", [&] { WriteCells(preset, 16, 16); }, QStringLiteral("BGパターン数：3")},
        {"footing CSV", [&] { WriteText(csv, "0:01:5\r\n"); }, QStringLiteral("BGパターン数：3")},
    };
    for (const Row& r : rows) {
        // The save of the row before changed one of these files, so all three are put back, and
        // before the window exists, so that it can't take this for a save by the artist.
        WriteCells(m_source, 16, 8);
        WriteCells(preset, 32, 16); // room for every new pattern of the 24x16 source
        WriteText(csv, "0:01:3\r\n");
        m_script = Script();
        auto w = NewWindow(m_script.Hooks());
        SetText(*w, "m_strPresetBmp", preset.toStdString());
        SetText(*w, "m_strFootingCsv", csv.toStdString());
        SetText(*w, "m_strOutDir", outDir.toStdString());
        SetText(*w, "m_strOutName", "BG_ST1");
        LoadSource(*w);
        QVERIFY2(m_script.messages.empty(), r.what);
        // The spy has to be connected before the save, or a quick reload could pass unrecorded.
        QSignalSpy reloaded(&w->LiveReload(), &CLiveReload::reloaded);
        r.save();
        // The wait runs the event loop and ends at the first signal; five seconds is only the
        // limit.
        QVERIFY2(reloaded.wait(5000), r.what);
        QVERIFY2(Text(*w, "m_strConvStatus") == r.status, qPrintable(Text(*w, "m_strConvStatus")));
        QVERIFY2(m_script.messages.empty(), r.what);
        QVERIFY2(QDir(outDir).isEmpty(), r.what); // a preview writes nothing
    }
}

void TestWindowDesktop::halfWrittenSourceIsRetriedQuietly()
{
    auto w = NewWindow(m_script.Hooks());
    LoadSource(*w);
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("BGパターン数：3"));
    QSignalSpy retrying(&w->LiveReload(), &CLiveReload::retrying);
    QSignalSpy reloaded(&w->LiveReload(), &CLiveReload::reloaded);
    const QString whole = m_dir->filePath(QStringLiteral("whole.bmp"));
    // Four cells give 5 patterns against the 3 already shown, so the status tells the new content
    // from the old.
    WriteCells(whole, 32, 8);
    const QByteArray bytes = ReadAll(whole);
    // Forty bytes end before the 256-entry colour table is complete, so there is no whole picture
    // to load.
    WriteText(m_source, bytes.left(40)); // the editor has written the start of its header
    // The rest is written only after a retry was announced; otherwise both writes could be seen as
    // one change and the broken state never be read.
    QVERIFY(retrying.wait(5000));
    WriteText(m_source, bytes);
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("BGパターン数：5"));
    QVERIFY(m_script.messages.empty());
}

void TestWindowDesktop::sourceThatStaysBrokenShowsTheLoadMessage()
{
    auto w = NewWindow(m_script.Hooks());
    LoadSource(*w);
    QSignalSpy failed(&w->LiveReload(), &CLiveReload::failed);
    QSignalSpy retrying(&w->LiveReload(), &CLiveReload::retrying);
    WriteText(m_source, "BM");
    // Failure comes only after the retries are used up, hence a longer limit than for a reload.
    QVERIFY(failed.wait(10000));
    QVERIFY(retrying.count() >= 1);
    // Exactly one box is expected, however many retries came before it.
    QCOMPARE(m_script.messages, (std::vector<Box>{{msg::kBitmapReadFailed, msg::kErrorCaption}}));
}

void TestWindowDesktop::longStepsLeaveTheWindowRepaintingAndItsControlsDisabled()
{
    // The step is held on its worker until the test has seen the window repaint.
    std::atomic<bool> started{false};
    // Set by the watcher on the UI thread and read by the held step on its worker, so it has to be
    // atomic, as do the other values both threads touch.
    std::atomic<bool> release{false};
    std::atomic<int> steps{0};
    std::atomic<bool> offTheUiThread{true};
    const std::thread::id uiThread = std::this_thread::get_id();
    HostHooks hooks = m_script.Hooks();
    // Runs at the start of every long step, on the thread that does the step.
    hooks.longStepStarted = [&] {
        ++steps;
        if (std::this_thread::get_id() == uiThread) offTheUiThread = false;
        started = true;
        // Bounded at 10000 sleeps of a millisecond, so a window that never repaints makes the
        // checks fail instead of hanging the test.
        for (int i = 0; i < 10000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // started is cleared before release. The other way round there would be a moment with
        // started set and release clear, which the watcher takes for a new held step.
        started = false;
        release = false;
    };
    auto w = NewWindow(hooks);
    PaintCounter counter;
    w->installEventFilter(&counter);
    const QString outDir = m_dir->filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    SetText(*w, "m_strSrcBmp", m_source.toStdString());
    SetText(*w, "m_strOutDir", outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");

    // The flags start true and are only ever and-ed, so one bad answer during any held step stays
    // to the end.
    struct Seen {
        int held = 0;
        bool controlsDisabled = true;
        bool progressShown = true;
        bool waitCursor = true;
        bool dropRefused = true;
    } seen;
    // Below zero, the next tick of a held step is its first; otherwise it is the paint count at
    // that first tick, which a later one has to exceed.
    int paintsAtStart = -1;
    QTimer watcher;
    watcher.setInterval(1);
    // Ticks come from the UI thread's event loop, so they arrive during a step only if the window
    // keeps that loop running. The first tick of a step checks the controls and asks for a
    // repaint; a later one lets the step go once the paint has come.
    connect(&watcher, &QTimer::timeout, [&] {
        if (!started || release) return;
        if (paintsAtStart < 0) {
            ++seen.held;
            for (const char* name :
                 {"OnLoad", "OnConvertAndSave", "OnBrowseSrcBmp", "m_strSrcBmp", "m_bMatchPaletteBlock"})
                seen.controlsDisabled &= !Control<QWidget>(*w, name)->isEnabled();
            seen.progressShown &= Control<QProgressBar>(*w, "progress")->isVisible();
            // overrideCursor() is null when no cursor is set, so it is tested before its shape is
            // read.
            seen.waitCursor &= QApplication::overrideCursor()
                               && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            seen.dropRefused &= !Drop(*w, {m_dir->filePath(QStringLiteral("x.bmp"))}, CentreOf(*w, "m_stSrcView"));
            paintsAtStart = counter.paints;
            // update() only queues the paint; the count can't rise until the event loop has
            // delivered it.
            w->update();
            return;
        }
        if (counter.paints > paintsAtStart) { // the window repainted while the step was held
            paintsAtStart = -1;
            release = true;
        }
    });
    watcher.start();
    // focusWidget() is null while no window is active, so the focus check below needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Disabling a control takes its focus away, so the step has to give it back to this button
    // afterwards.
    Control<QPushButton>(*w, "OnLoad")->setFocus();
    Click(*w, "OnLoad");
    QCOMPARE(seen.held, 2); // reading the source, then the preview's build
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(*w, "OnLoad")); // back where it was
    QCOMPARE(Text(*w, "m_strConvStatus"), QStringLiteral("BGパターン数：3"));
    Click(*w, "OnConvertAndSave");
    watcher.stop();

    QVERIFY(seen.held >= 2);
    // Each step that began was also held and examined by the watcher; one that slipped by unseen
    // would make the counts differ.
    QCOMPARE(steps.load(), seen.held);
    QVERIFY(offTheUiThread);
    QVERIFY(seen.controlsDisabled);
    QVERIFY(seen.progressShown);
    QVERIFY(seen.waitCursor);
    QVERIFY(seen.dropRefused);
    QCOMPARE(Text(*w, "m_strSrcBmp"), m_source); // the refused drop changed nothing
    // The boxes are today's, once each, after the steps; the window is itself again.
    QCOMPARE(m_script.messages, (std::vector<Box>{{msg::kSaved, msg::kAppName}}));
    QVERIFY(!ReadAll(outDir + QStringLiteral("/BG_ST1.mdt")).isEmpty());
    QVERIFY(Control<QPushButton>(*w, "OnLoad")->isEnabled());
    QVERIFY(!Control<QProgressBar>(*w, "progress")->isVisible());
    QVERIFY(Control<QLabel>(*w, "m_strConvStatus")->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Another run holds the output folder: the window says so in its status while it waits,
// busy like any long step, and its close gives the run up without writing anything.
void TestWindowDesktop::aRunWaitingForItsFolderSaysSoAndClosingGivesItUp()
{
    auto w = NewWindow(m_script.Hooks());
    const QString outDir = m_dir->filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    LoadSource(*w);
    SetText(*w, "m_strOutDir", outDir.toStdString());
    SetText(*w, "m_strOutName", "BG_ST1");
    // The test itself plays the other run; the lock stays held until the method returns, so the
    // window's run can't get the folder.
    platform::FolderLock other;
    bool busy = false;
    int error = 0;
    QVERIFY(other.TryLock(outDir.toStdString(), busy, error));
    QString shown;
    bool wasBusy = false;
    // Click doesn't return while the run waits, so the window is examined and closed from a timer
    // that fires during that wait.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, [&] {
        auto* waiting = Control<QLabel>(*w, "waiting");
        // Ticks before the label appears do nothing, and once its text is kept later ones do
        // nothing either, so the window is closed only once.
        if (!waiting->isVisible() || !shown.isEmpty()) return;
        shown = waiting->text();
        // Taken before the close, because the busy state ends with the wait.
        wasBusy = w->Busy() && Control<QProgressBar>(*w, "progress")->isVisible();
        w->close();
    });
    closer.start();
    Click(*w, "OnConvertAndSave");
    closer.stop();
    QCOMPARE(shown, QString::fromUtf8(msg::kWaitingForFolder));
    QVERIFY(wasBusy);
    QVERIFY(!w->isVisible()); // closed once the wait was given up
    QVERIFY(m_script.messages.empty());
    // Hidden files count too, so neither the abandoned run nor the lock held here may leave
    // anything in the folder.
    QVERIFY(QDir(outDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(TestWindowDesktop)
#include "test_window_desktop.moc"
