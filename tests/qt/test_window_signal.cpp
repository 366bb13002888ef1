// SIGTERM reaching the window while its commit moves the files, on the UI thread, on the
// worker that moves them or on the whole process: the folder keeps the older set or gets
// the whole new one, never a mix, and no temporary file stays. The window runs in a child
// process (this program started again with --child), since the signal ends it.
#include <QCoreApplication>
#include <QDir>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/fs.h"
#include "tests/qt/window_fixture.h"

namespace {

const char* const kFiles[] = {"st.bmp",      "st_a.bmp",   "st.mdt", "st.log",
                              "st_code.bmp", "st_def.bmp", "st.pwm", "st_pworld.csv"};

// The child: converts into dir; as the third file moves, SIGTERM goes to `target`.
int RunChild(int argc, char** argv)
{
    const std::string dir = argv[2];
    const std::string target = argv[3];
    QApplication app(argc, argv);
    const pthread_t ui = pthread_self();
    Script script;
    script.answers = {true};
    CVarduneWindow w(script.Hooks());
    w.show();
    SetText(w, "m_strSrcBmp", dir + "/src.bmp");
    Click(w, "OnLoad");
    int renames = 0;
    platform::SetFaultHook([&](platform::FileStep step, const std::string&) {
        if (step != platform::FileStep::Rename || ++renames != 3) return 0;
        if (target == "ui") ::pthread_kill(ui, SIGTERM);
        else if (target == "mover") ::pthread_kill(::pthread_self(), SIGTERM);
        else ::kill(::getpid(), SIGTERM);
        // Time for a handler elsewhere to do its worst before the moves go on.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return 0;
    });
    SetText(w, "m_strOutDir", dir + "/out");
    SetText(w, "m_strOutName", "st");
    SetText(w, "m_strPatternOffset", "010");
    Click(w, "OnConvertAndSave");
    return 3; // the signal should have ended the process before this
}

std::string ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

} // namespace

class TestWindowSignal : public QObject {
    Q_OBJECT
private slots:
    void sigtermDuringTheCommitLeavesOneWholeSet_data();
    void sigtermDuringTheCommitLeavesOneWholeSet();
};

void TestWindowSignal::sigtermDuringTheCommitLeavesOneWholeSet_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("ui thread") << "ui";
    QTest::newRow("moving thread") << "mover";
    QTest::newRow("process") << "process";
}

void TestWindowSignal::sigtermDuringTheCommitLeavesOneWholeSet()
{
    QFETCH(QString, target);
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString();
    std::filesystem::create_directory(dir + "/out");
    std::vector<std::uint32_t> table(256, 0x808080);
    WriteBmp8(dir + "/src.bmp", 64, 32, table, [](int x, int y) { return (x / 8 + 3 * (y / 8)) % 5 * 16 + x % 8; });
    for (const char* f : kFiles) std::ofstream(dir + "/out/" + f) << "older";
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        ::execl(self.c_str(), self.c_str(), "--child", dir.c_str(), target.toStdString().c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM, qPrintable(QString::number(status)));
    int older = 0;
    for (const char* f : kFiles) older += ReadFile(dir + "/out/" + f) == "older" ? 1 : 0;
    QVERIFY2(older == 0 || older == 8, qPrintable(QStringLiteral("%1 of 8 older").arg(older)));
    const QStringList left = QDir(QString::fromStdString(dir + "/out")).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 8);
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argc, argv);
    QApplication app(argc, argv);
    TestWindowSignal test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_signal.moc"
