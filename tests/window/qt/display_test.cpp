#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "window/qt/mainwindow.h"

namespace corvane::test {
namespace {

class PaintRecorder : public QObject {
public:
    void Watch(QWidget* widget) {
        widget->installEventFilter(this);
        painted[widget];
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted[watched].push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        return false;
    }
    std::map<QObject*, std::vector<QRect>> painted;
};

void RunLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A run of short files changes the status, the progress and the marks many
// times a second. The window draws all of them in one pass at most ten times a
// second: the progress bar not at once on each value, the window beneath the
// status bar not at all, and the encode list only where a changed entry is in
// sight.
TEST_F(MainWindowTest, RunDisplaysAreDrawnTogetherAndOnlyWhereTheyChanged) {
    TAacMain& w = Start();
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("track" + std::to_string(1000 + i) + ".wav");
    }
    w.DestList->AddNames(names);
    w.StatusBar->ShowProgress(0, 300, "0 of 300");
    RunLoopFor(200);

    qt::NameListView& list = *Native(w.DestList);
    qt::StatusBar& bar = *Native(w.StatusBar);
    auto* progress = const_cast<QProgressBar*>(bar.Progress());
    PaintRecorder recorder;
    for (QWidget* widget : {static_cast<QWidget*>(&Shown()), list.viewport(),
                            static_cast<QWidget*>(&bar), static_cast<QWidget*>(progress)}) {
        recorder.Watch(widget);
    }
    ASSERT_GT(list.indexAt(QPoint(0, list.viewport()->height() - 1)).row(), 1);
    ASSERT_LT(list.indexAt(QPoint(0, list.viewport()->height() - 1)).row(), 200);

    QElapsedTimer burst;
    burst.start();
    for (int file = 200; burst.elapsed() < 350; file = file < 299 ? file + 1 : 200) {
        w.SetStatusText("AAC Encoding " + names[static_cast<size_t>(file)]);
        w.MarkEntry(file, {EntryState::Done, {}});
        w.StatusBar->ShowProgress(file, 300, std::to_string(file) + " of 300");
        QCoreApplication::processEvents();
    }
    RunLoopFor(150);
    EXPECT_GE(recorder.painted[&bar].size(), 1u);
    EXPECT_LE(recorder.painted[&bar].size(), 6u);
    EXPECT_LE(recorder.painted[progress].size(), 6u);
    EXPECT_TRUE(recorder.painted[&Shown()].empty());
    EXPECT_TRUE(recorder.painted[list.viewport()].empty());

    w.MarkEntry(1, {EntryState::Done, {}});
    RunLoopFor(150);
    const QRect row = list.visualRect(list.model()->index(1, 0));
    ASSERT_FALSE(recorder.painted[list.viewport()].empty());
    for (const QRect& drawn : recorder.painted[list.viewport()]) {
        EXPECT_TRUE(row.contains(drawn)) << drawn.y() << "+" << drawn.height();
    }
}

// A mark's icon fits the height of a row without one, so the encode list's rows
// keep their height when marks appear, however the list is laid out again
// afterwards (a resize, a font change): rows are measured on the first entry.
TEST_F(MainWindowTest, EncodeListRowsKeepTheirHeightWhenMarksAppear) {
    TAacMain& w = Start();
    w.DestList->AddNames({"intro.wav", "track01.wav", "track02.wav"});
    qt::NameListView& list = *Native(w.DestList);
    list.doItemsLayout();
    const int unmarked = list.visualRect(list.model()->index(0, 0)).height();
    ASSERT_GT(unmarked, 0);

    for (const EntryState state :
         {EntryState::Done, EntryState::Failed, EntryState::Waiting, EntryState::Encoding}) {
        for (int i = 0; i < 3; ++i) {
            w.MarkEntry(i, {state, "exit code 1"});
        }
        RunLoopFor(150);
        list.doItemsLayout();
        EXPECT_EQ(list.visualRect(list.model()->index(0, 0)).height(), unmarked)
            << static_cast<int>(state);
        EXPECT_EQ(list.visualRect(list.model()->index(2, 0)).top(), 2 * unmarked)
            << static_cast<int>(state);
    }
}

// The folder list draws its pictures small whatever sizes the icon theme has,
// so its rows are as high in a folder with subfolders (closed-folder pictures,
// which some themes have large) as in one without, and no entry's picture is
// larger than another's.
TEST_F(MainWindowTest, FolderRowsKeepOneHeightWhateverTheFolderHolds) {
    TAacMain& w = Start();
    for (const char* folder : {"music/live", "music/studio", "empty"}) {
        std::filesystem::create_directories(work.Child(folder));
    }
    qt::FolderListView& list = *Native(w.DirectoryListBox);
    const auto rowHeight = [&](const std::string& folder) {
        w.DirectoryListBox->SetDirectory(work.Child(folder));
        list.doItemsLayout();
        const int rows = list.model()->rowCount();
        EXPECT_GE(rows, 2);
        return list.visualRect(list.model()->index(rows - 1, 0)).height();
    };

    const int withoutSubfolders = rowHeight("empty");
    const int withSubfolders = rowHeight("music");
    EXPECT_GT(withoutSubfolders, 0);
    EXPECT_EQ(withSubfolders, withoutSubfolders);
}

}  // namespace
}  // namespace corvane::test
