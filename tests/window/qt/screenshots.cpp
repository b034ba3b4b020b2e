// corvane-screenshots DIR: draws the real main window (offscreen unless
// QT_QPA_PLATFORM names another platform), over a settings store of its own,
// with a folder of WAV files in its encode list, and saves each page as
// DIR/corvane.png, DIR/settings.png and DIR/about.png, and the first page as a
// run with two encoders at once shows it, halfway, as DIR/run.png.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "toolkit/qt/application.h"
#include "toolkit/qt/toolkit.h"
#include "window/mainaac.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane-screenshots DIR\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir store;
    if (!store.isValid()) {
        std::fprintf(stderr, "corvane-screenshots: no temporary folder\n");
        return 1;
    }
    ::setenv("XDG_CONFIG_HOME", store.path().toLocal8Bit().constData(), 1);

    QApplication app(argc, argv);
    // Taken whole now: the window's folder list changes the current directory.
    const QDir target(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!QDir().mkpath(target.path())) {
        std::fprintf(stderr, "corvane-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    corvane::qt::Application application;
    application.SetTitle(corvane::kApplicationTitle);
    corvane::qt::Toolkit toolkit;
    corvane::TAacMain window(toolkit, application);
    window.Show();
    auto* shown = dynamic_cast<QWidget*>(window.Form());
    // A folder of a few WAV files, all of them in the encode list.
    QTemporaryDir music;
    for (const char* name : {"intro.wav", "track01.wav", "track02.wav", "track03.wav"}) {
        QFile(music.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    }
    window.DirectoryListBox->SetDirectory(music.path().toStdString());
    window.AddAllBtnClick();
    QApplication::processEvents();

    const char* names[] = {"corvane.png", "settings.png", "about.png"};
    int failures = 0;
    for (int page = 0; page < 3; ++page) {
        window.PageControl->SetActivePageIndex(page);
        QApplication::processEvents();
        const QString file = target.filePath(QString::fromLatin1(names[page]));
        if (!shown->grab().save(file, "PNG")) {
            std::fprintf(stderr, "corvane-screenshots: cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    window.PageControl->SetActivePageIndex(0);
    // A run halfway with two encoders at once, in the state a run gives the
    // window: controls locked, Stop in the start button's place.
    window.ParallelBox->SetItemIndex(1);
    window.ToggleControls();
    window.HideButton(corvane::RunButton::EncodeBtn);
    window.ShowButton(corvane::RunButton::KillEncode);
    window.SetStatusText("AAC Encoding track03.wav");
    window.MarkEntry(0, {corvane::EntryState::Done, {}});
    window.MarkEntry(1, {corvane::EntryState::Failed, "exit code 3"});
    window.MarkEntry(2, {corvane::EntryState::Encoding, {}});
    window.MarkEntry(3, {corvane::EntryState::Encoding, {}});
    corvane::RunProgress progress({400000, 300000, 300000, 300000});
    progress.FileEnded(0, std::chrono::seconds(4));
    progress.FileEnded(1, std::chrono::seconds(7));
    window.ShowProgress(progress);
    // The run's displays are drawn at most ten times a second.
    QEventLoop settle;
    QTimer::singleShot(250, &settle, &QEventLoop::quit);
    settle.exec();
    const QString runFile = target.filePath(QStringLiteral("run.png"));
    if (!shown->grab().save(runFile, "PNG")) {
        std::fprintf(stderr, "corvane-screenshots: cannot write %s\n", qPrintable(runFile));
        ++failures;
    }
    window.HideProgress();
    window.HideButton(corvane::RunButton::KillEncode);
    window.ShowButton(corvane::RunButton::EncodeBtn);
    window.ToggleControls();
    window.Close();
    return failures == 0 ? 0 : 1;
}
