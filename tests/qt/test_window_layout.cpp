// The main window as dialog 102 shows it: controls, start values, views, tab order,
// resizing, the About entry, and the host's own boxes and pickers.
#include <algorithm>
#include <cstring>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "app/dialog_layout.h"
#include "app/qt/about_dlg.h"
#include "tests/qt/window_fixture.h"
#include "text/messages.h"
#include "vardune_version.h"

// Builds a fresh main window in each test and compares it with fixed pixel places, texts and
// catalogue entries. Controls are looked up by object name, so the names in the tables here must
// match those the window gives. Tests that want no real message box or picker pass script.Hooks(),
// and what the window says then lands in script.messages. The box and picker tests build the
// window without hooks and use AnswerModal, whose first function opens the dialog and whose second
// answers it while that call is still waiting. The language is shared state: two tests switch it
// before building a window and go back to Japanese, which the other expected texts assume.
class TestWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void startValues();
    void captionsAndPlaces();
    void captionsInEnglishFit();
    void viewsAtFixedRectangles();
    void tabOrderIsTemplateOrder();
    void resizingGrowsTheViews();
    void everyControlHasATooltip();
    void contextMenuEndsWithAboutEntry();
    void aboutBox();
    void messageBoxHasOneOkAndNoIcon();
    void questionAnswersInJapanese();
    void filePickerListsExistingFilesOnly();
    void folderPickerStartsAtGivenFolder();
};

void TestWindowLayout::startValues()
{
    Script script;
    CVarduneWindow w(script.Hooks());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vardune"));
    for (const char* field : {"m_strSrcBmp", "m_strPresetBmp", "m_strFootingCsv", "m_strOutDir", "m_strOutName"})
        QVERIFY2(Text(w, field).isEmpty(), field);
    // Three digits with no prefix, since the caption to the left of the field ends in 0x.
    QCOMPARE(Text(w, "m_strPatternOffset"), QStringLiteral("000"));
    QCOMPARE(Control<QCheckBox>(w, "m_bMatchPaletteBlock")->isChecked(), false);
    QCOMPARE(Text(w, "m_strSrcStatus"), QStringLiteral("未読込"));
    QCOMPARE(Text(w, "m_strConvStatus"), QStringLiteral("未変換"));
    // Building the window must not raise a box; with the hooks in place one would be recorded
    // here.
    QVERIFY(script.messages.empty());
    // 394 units across give 689.5, rounded to 690. The height is 394 + 78 = 472 units, and 472 x
    // 1.5 = 708.
    QCOMPARE(w.size(), QSize(690, 708)); // 394 x 394 dialog units and a band of 78 under them
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)));
    // Caption widths are measured with font metrics, so the fit checks in the tests below depend
    // on which font the window really got.
    QVERIFY2(w.font().family().startsWith(QStringLiteral("IPA")), qPrintable(w.font().family()));
}

// Reads the places straight after construction, without showing the window, so they must not
// depend on a first show.
void TestWindowLayout::captionsAndPlaces()
{
    struct Row {
        const char* name;
        const char* caption;
        QRect place; // pixels; dialog units times 1.75 across and 1.5 down, rounded
    };
    // For example 36 units across give 63 pixels and 14 down give 21, while 50 across give 87.5
    // and are kept as 88. Halves round up, so neighbouring rows may differ by a pixel from an even
    // spacing.
    const Row rows[] = {
        {"OnBrowseSrcBmp", "参照", {424, 437, 63, 21}},
        {"OnBrowsePresetBmp", "参照", {424, 461, 63, 21}},
        {"OnBrowseFootingCsv", "参照", {424, 485, 63, 21}},
        {"OnBrowseOutDir", "参照", {424, 507, 63, 21}},
        {"OnLoad", "読み込み", {495, 461, 182, 21}},
        {"OnAutoSet", "ソースBMPから自動設定", {495, 485, 182, 21}},
        {"OnOpenOutDir", "Explorerで開く", {495, 507, 182, 21}},
        {"OnConvertAndSave", "変換して保存", {495, 530, 182, 21}},
        {"OnViewLog", "Log参照", {495, 560, 88, 21}},
        {"OnViewCodeImage", "Code画像参照", {590, 560, 88, 21}},
    };
    Script script;
    CVarduneWindow w(script.Hooks());
    for (const Row& r : rows) {
        auto* b = Control<QPushButton>(w, r.name);
        QVERIFY2(b, r.name);
        QCOMPARE(b->text(), QString::fromUtf8(r.caption));
        QCOMPARE(b->geometry(), r.place);
    }
    QCOMPARE(Control<QLineEdit>(w, "m_strSrcBmp")->geometry(), QRect(89, 437, 333, 21));
    QCOMPARE(Control<QLineEdit>(w, "m_strOutDir")->geometry(), QRect(89, 509, 333, 18));
    QCOMPARE(Control<QLineEdit>(w, "m_strPatternOffset")->geometry(), QRect(586, 437, 42, 21));
    QCOMPARE(Control<QCheckBox>(w, "m_bMatchPaletteBlock")->text(),
             QStringLiteral("パレットブロックの一致も判定条件に含める"));

    QStringList labels;
    // Caption labels carry no object name, while labels whose text changes, such as the status
    // lines, are named and so stay out of the list.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->objectName().isEmpty()) labels << l->text();
    // findChildren follows the order of the child list, so this also fixes the order in which the
    // captions are created. The palette caption appears twice: once for the file field and once
    // for the zoom.
    QCOMPARE(labels, (QStringList{"ソースBMP", "プリセットBMP", "足場CSV", "出力先Dir", "出力ファイル名",
                                  "パターンOffset  0x", "パレット", "表示倍率", "ソース", "チップ", "パレット"}));
    // Every caption fits: a label ends before the control to its right begins.
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (!l->objectName().isEmpty()) continue;
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
        const int right = l->x() + l->fontMetrics().horizontalAdvance(l->text());
        // Asks which child lies at the caption's last pixel, two pixels below the label's top. A
        // control placed over the end of the text would be returned instead of the label.
        const QWidget* next = w.childAt(right - 1, l->y() + 2);
        QVERIFY2(next == l, qPrintable(l->text()));
    }
}

// The same window in English: every caption from the catalogue, and each fits its place.
void TestWindowLayout::captionsInEnglishFit()
{
    // Chosen before the window is built, so its captions are made in English from the start.
    msg::UseLanguage(msg::Language::English);
    Script script;
    CVarduneWindow w(script.Hooks());
    QStringList labels;
    // Template rows first, then the extra ones: the labels gathered from them are compared in this
    // order with the window's own, so appending in another order would fail the comparison.
    std::vector<layout::ControlRow> rows(layout::kTemplate102.begin(), layout::kTemplate102.end());
    rows.insert(rows.end(), layout::kExtraRows.begin(), layout::kExtraRows.end());
    for (const layout::ControlRow& c : rows) {
        if (c.caption == msg::Id::kNone) continue;
        const QString text = QString::fromUtf8(msg::Text(c.caption));
        QVERIFY2(!text.isEmpty(), c.name);
        // Labels have no name to look up in the window. Their texts are collected here and matched
        // as a whole list after the loop.
        if (c.kind == layout::ControlKind::Label) {
            labels << text;
            continue;
        }
        auto* control = Control<QWidget>(w, c.name);
        // Read through the property system, so push buttons and check boxes can share one path
        // without a cast to each type.
        const QString shown = control->property("text").toString();
        QCOMPARE(shown, text);
        QVERIFY2(control->fontMetrics().horizontalAdvance(shown) <= control->width(), c.name);
    }
    QStringList shownLabels;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (!l->objectName().isEmpty()) continue;
        shownLabels << l->text();
        const int right = l->x() + l->fontMetrics().horizontalAdvance(l->text());
        QVERIFY2(w.childAt(right - 1, l->y() + 2) == l, qPrintable(l->text()));
    }
    QCOMPARE(shownLabels, labels);
    // The choice outlives this window, and the tests that follow compare Japanese texts.
    msg::UseLanguage(msg::Language::Japanese);
}

void TestWindowLayout::viewsAtFixedRectangles()
{
    Script script;
    CVarduneWindow w(script.Hooks());
    QCOMPARE(Control<QWidget>(w, "m_stSrcView")->geometry(), QRect(10, 10, 400, 400));
    QCOMPARE(Control<QWidget>(w, "m_stConvView")->geometry(), QRect(420, 10, 256, 256));
    QCOMPARE(Control<QWidget>(w, "m_stPalView")->geometry(), QRect(420, 276, 128, 128));
    // Empty views are black.
    for (const char* view : {"m_stSrcView", "m_stConvView", "m_stPalView"}) {
        // Checks two opposite corners, so a frame or a light margin around the picture would show
        // up as well as a wrong fill.
        const QImage image = Control<QWidget>(w, view)->grab().toImage();
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 0));
    }
}

void TestWindowLayout::tabOrderIsTemplateOrder()
{
    Script script;
    CVarduneWindow w(script.Hooks());
    w.show();
    // Keyboard focus exists only in an active window; without this wait focusWidget() could be
    // null.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(w, "m_strSrcBmp"));
    const QStringList expected{
        "m_strSrcBmp",        "OnBrowseSrcBmp",       "m_strPresetBmp",   "OnBrowsePresetBmp", "m_strFootingCsv",
        "OnBrowseFootingCsv", "m_strOutDir",          "OnBrowseOutDir",   "m_strOutName",      "OnLoad",
        "OnAutoSet",          "OnOpenOutDir",         "OnConvertAndSave", "OnViewLog",         "OnViewCodeImage",
        "m_strPatternOffset", "m_bMatchPaletteBlock", "m_strPalette",     "OnBrowsePalette",   "zoomSource",
        "zoomChip",           "zoomPalette",          "checkGrid",        "checkMarkNew",      "checkMarkMixed",
        "checkMarkOver256"};
    QStringList order;
    // One step more than there are names: 26 controls give 27 entries, and the last must be the
    // first field again, which proves that Tab wraps round. The views are not in the list, so they
    // must not take focus by Tab.
    for (int i = 0; i < expected.size() + 1; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, expected + QStringList{"m_strSrcBmp"});
}

// The template's size is the smallest; a larger window gives its room to the views, moves the
// rows under them down, widens the fields and keeps the buttons at the right edge.
void TestWindowLayout::resizingGrowsTheViews()
{
    Script script;
    CVarduneWindow w(script.Hooks());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QList<QPair<QWidget*, QRect>> places;
    // Remembers the places at the smallest size, for the overlap check and for the return to that
    // size at the end. Hidden children are left out.
    for (QWidget* c : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isVisible()) places.append({c, c->geometry()});
    // Guards the loops below, which would pass without checking anything if the list were empty.
    QVERIFY(places.size() >= 29);
    QCOMPARE(w.minimumSize(), QSize(690, 708));

    w.resize(890, 808); // 200 wider, 100 taller
    QApplication::processEvents();
    const auto at = [&](const char* name) { return Control<QWidget>(w, name)->geometry(); };
    // The extra 200 across is split between the source and chip views, 100 each, so the chip view
    // starts at 420 + 100 = 520. The source view takes the full 100 down; the chip and palette
    // views share it, 50 each, so the palette view starts at 276 + 50 = 326 and keeps its width of
    // 128.
    QCOMPARE(at("m_stSrcView"), QRect(10, 10, 500, 500));
    QCOMPARE(at("m_stConvView"), QRect(520, 10, 356, 306));
    QCOMPARE(at("m_stPalView"), QRect(520, 326, 128, 178));
    // The field takes the whole 200 (333 + 200 = 533) and moves down 100; its button keeps its
    // size and shifts by 200.
    QCOMPARE(at("m_strSrcBmp"), QRect(89, 537, 533, 21));
    QCOMPARE(at("OnBrowseSrcBmp"), QRect(624, 537, 63, 21));
    QCOMPARE(at("OnViewCodeImage"), QRect(790, 660, 88, 21));
    QCOMPARE(at("m_bMatchPaletteBlock").topLeft(), QPoint(89, 557 + 100));
    // Nothing overlaps, as at the template's size.
    for (const auto& [a, ra] : places)
        for (const auto& [b, rb] : places)
            if (a != b && a->objectName() != "warnings" && b->objectName() != "warnings")
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " / " + b->objectName()));

    // Qt holds a resize to the minimum size, so this gives 690 x 708 again. Each control must
    // return to its exact first rectangle, with no rounding left over from the larger size.
    w.resize(300, 200);
    QApplication::processEvents();
    for (const auto& [c, r] : places) QCOMPARE(c->geometry(), r);
}

// Every control says what it is for, in the user's language.
void TestWindowLayout::everyControlHasATooltip()
{
    for (const msg::Language language : {msg::Language::Japanese, msg::Language::English}) {
        msg::UseLanguage(language);
        Script script;
        CVarduneWindow w(script.Hooks());
        for (QWidget* c : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // These three are exempt from the tooltip rule.
            if (c->objectName() == "progress" || c->objectName() == "waiting" || c->objectName() == "warnings")
                continue;
            QVERIFY2(!c->toolTip().isEmpty(), qPrintable(c->objectName() + " " + c->property("text").toString()));
            const std::string tip = c->toolTip().toStdString();
            // Compares with the column of the current language only, so a Japanese tip left in the
            // English window fails even though the catalogue holds it.
            const auto inCatalogue = [&](const msg::Entry& e) {
                return tip == (language == msg::Language::Japanese ? e.ja : e.en);
            };
            QVERIFY2(std::any_of(std::begin(msg::kCatalogue), std::end(msg::kCatalogue), inCatalogue), tip.c_str());
        }
        // The search above accepts a tip that belongs to another entry; this ties one control to
        // its own.
        QCOMPARE(Control<QWidget>(w, "OnViewLog")->toolTip().toStdString(), std::string(msg::kTipViewLog));
    }
    msg::UseLanguage(msg::Language::Japanese);
}

void TestWindowLayout::contextMenuEndsWithAboutEntry()
{
    Script script;
    CVarduneWindow w(script.Hooks());
    // The caller owns the menu, and its actions are used below, so it has to live until the end of
    // the test.
    const std::unique_ptr<QMenu> menu = w.CreateSystemMenu();
    const QList<QAction*> actions = menu->actions();
    // Keeps the index size() - 2 on the next line in range.
    QVERIFY(actions.size() >= 2);
    QVERIFY(actions[actions.size() - 2]->isSeparator());
    QCOMPARE(actions.last()->text(), QStringLiteral("Varduneについて(&A)..."));

    // Choosing it opens the About box modally; OK returns to the window unchanged.
    SetText(w, "m_strOutName", "BG_ST4");
    const bool shown = AnswerModal<CAboutDlg>([&] { actions.last()->trigger(); },
                                              [](CAboutDlg* about) { Control<QPushButton>(*about, "ok")->click(); });
    QVERIFY(shown);
    QCOMPARE(Text(w, "m_strOutName"), QStringLiteral("BG_ST4"));
    QVERIFY(script.messages.empty());

    // A right click on the window offers the same menu.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString last;
    // The menu opened by the right click holds up sendEvent until it closes, so the timer has to
    // read and close it from inside the menu's own event loop. If sendEvent returned at once, the
    // timer would be stopped before it fired and the text would stay empty.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            last = popup->actions().last()->text();
            popup->close();
        }
    });
    poll.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(600, 420), w.mapToGlobal(QPoint(600, 420)));
    QApplication::sendEvent(&w, &event);
    poll.stop();
    QCOMPARE(last, QStringLiteral("Varduneについて(&A)..."));
}

void TestWindowLayout::aboutBox()
{
    Script script;
    CVarduneWindow w(script.Hooks());
    CAboutDlg about(&w);
    QCOMPARE(about.windowTitle(), QStringLiteral("Vardune について"));
    // The version is joined to the text at compile time, so VARDUNE_VERSION has to be a string
    // literal.
    QCOMPARE(Text(about, "version"), QStringLiteral("Vardune、バージョン " VARDUNE_VERSION));
    auto* ok = Control<QPushButton>(about, "ok");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!Control<QLabel>(about, "icon")->pixmap().isNull());
    // 170 x 1.75 = 297.5, rounded to 298, and 62 x 1.5 = 93.
    QCOMPARE(about.size(), QSize(298, 93)); // 170 x 62 dialog units
}

void TestWindowLayout::messageBoxHasOneOkAndNoIcon()
{
    CVarduneWindow w; // no hooks: the real boxes
    QString title, text;
    // Starts as something other than the expected NoIcon, so the comparison below proves that the
    // box was read.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QList<QAbstractButton*> buttons;
    const bool shown = AnswerModal<QMessageBox>(
        [&] { w.ShowMessage("指定されたファイルを開けませんでした。", BoxKind::Error); },
        [&](QMessageBox* box) {
            // Copied out and compared after the box has closed: a failed QCOMPARE in here would
            // return before the click that ends the modal call.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons();
            box->button(QMessageBox::Ok)->click();
        });
    QVERIFY(shown);
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("指定されたファイルを開けませんでした。"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons.size(), 1);
}

void TestWindowLayout::questionAnswersInJapanese()
{
    CVarduneWindow w;
    for (const bool yes : {true, false}) {
        QStringList labels;
        QString title;
        // Starts as the opposite of the expected answer, so an AskYesNo that returned nothing
        // useful could not pass by luck.
        bool answer = !yes;
        const bool shown = AnswerModal<QMessageBox>(
            [&] { answer = w.AskYesNo("/x/a.bmp\nは既存です。上書きしますか？", "確認"); },
            [&](QMessageBox* box) {
                title = box->windowTitle();
                for (QAbstractButton* b : box->buttons()) labels << b->text();
                // The order of the buttons depends on the platform's style; sorting makes the
                // comparison independent of it.
                labels.sort();
                // Found by its standard role, not by its translated caption.
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        QVERIFY(shown);
        QCOMPARE(title, QStringLiteral("確認"));
        QCOMPARE(labels, (QStringList{"いいえ", "はい"}));
        QCOMPARE(answer, yes);
    }
}

void TestWindowLayout::filePickerListsExistingFilesOnly()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ステージ1.bmp"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement. The picker
    // accepts only files that exist.
    QFile(file).open(QIODevice::WriteOnly);
    CVarduneWindow w;
    std::optional<std::string> picked;
    const bool shown = AnswerModal<QFileDialog>(
        // Started in the file's own folder, so the picker never lists a large home folder.
        [&] { picked = w.PickOpenFile(pickers::Kind::Picture, dir.path().toStdString()); },
        [&](QFileDialog* picker) {
            QCOMPARE(picker->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(picker->acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(picker->nameFilters(), (QStringList{"画像ファイル (*.bmp *.png)", "すべてのファイル (*)"}));
            QCOMPARE(picker->defaultSuffix(), QStringLiteral("bmp"));
            picker->selectFile(file);
            AcceptPicker(picker);
        });
    QVERIFY(shown);
    QVERIFY(picked.has_value());
    QCOMPARE(QString::fromStdString(*picked), file);

    // picked still holds the path from the first round, so an empty value afterwards shows that
    // cancelling is reported as no choice and not as the old one. The empty start folder is tried
    // here too.
    const bool again = AnswerModal<QFileDialog>([&] { picked = w.PickOpenFile(pickers::Kind::Csv, ""); },
                                                [](QFileDialog* picker) { picker->reject(); });
    QVERIFY(again);
    QVERIFY(!picked.has_value());
}

void TestWindowLayout::folderPickerStartsAtGivenFolder()
{
    QTemporaryDir dir;
    CVarduneWindow w;
    // Given a value first, so that the empty result after the cancel must come from PickFolder.
    std::optional<std::string> picked = "unchanged";
    QString start;
    const bool shown = AnswerModal<QFileDialog>([&] { picked = w.PickFolder(dir.path().toStdString()); },
                                                [&](QFileDialog* picker) {
                                                    start = picker->directory().absolutePath();
                                                    picker->reject();
                                                });
    QVERIFY(shown);
    QCOMPARE(start, QDir(dir.path()).absolutePath());
    QVERIFY(!picked.has_value());
}

// QtTest runs the private slots in the order of their declaration. The moc include has to follow
// the class, since a Q_OBJECT class defined in a .cpp file has no header through which its
// generated code could see it.
QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
