// corvane-win32-screenshots DIR: shows the real main window over the Win32
// controls, with a folder of WAV files in its encode list, and saves each page
// as it stands on the screen as DIR/windows-corvane.bmp, windows-settings.bmp
// and windows-about.bmp, and the first page halfway through a run as
// DIR/windows-run.bmp. The settings go to the registry as the program's do.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The window's header before windows.h, whose MessageBox macro would rename
// the window's own MessageBox.
#include "window/mainaac.h"

#include <windows.h>

#include "toolkit/win32/application.h"
#include "toolkit/win32/nativecontrol.h"
#include "toolkit/win32/toolkit.h"

#undef MessageBox

namespace {

// Keeps the capture unattended. Message boxes are dropped, errors go to stderr, a folder choice is
// always cancelled, and a failed settings save closes without saving.
class NoDialogs : public corvane::Dialogs {
public:
    void MessageBox(const std::string&, const std::string&) override {}
    void ErrorBox(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "corvane-win32-screenshots: %s\n", text.c_str());
    }
    std::optional<std::string> ChooseFolder(corvane::TForm*, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
    corvane::SaveFailureChoice AskAfterSaveFailure(const std::string&,
                                                   const std::string&) override {
        return corvane::SaveFailureChoice::CloseWithoutSaving;
    }
};

// Ten rounds of message processing with 30 ms sleeps, about 300 ms in all, give layout and
// painting time to reach the screen.
void Settle(corvane::win32::Application& application) {
    for (int i = 0; i < 10; ++i) {
        application.ProcessMessages();
        Sleep(30);
    }
}

// The window's frame as the screen shows it, as a 24-bit BMP file.
bool SaveWindow(HWND window, const std::filesystem::path& file) {
    // Copies screen pixels, not the window's own drawing, so anything covering the window's frame
    // is captured too.
    RECT frame;
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes the rows bottom-up, which is the BMP file order, so the bits can be
    // written unchanged.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    GdiFlush();
    // BMP rows are padded to four bytes. For example, a width of 101 gives 303 bytes, and (303 +
    // 3) & ~3 makes that 304.
    const int stride = (width * 3 + 3) & ~3;
    const DWORD size = static_cast<DWORD>(stride * height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4d42;
    // A 24-bit bitmap has no colour table, so the pixels follow directly after the two headers.
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + size;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means a usage error and 1 means at least one image failed to save.
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane-win32-screenshots DIR\n");
        return 2;
    }
    // The path is made absolute first because the folder list later changes the process's current
    // directory.
    const std::filesystem::path target = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(target);
    const std::filesystem::path music = std::filesystem::temp_directory_path() / "corvane-music";
    std::filesystem::create_directories(music);
    for (const char* name : {"intro.wav", "track01.wav", "track02.wav", "track03.wav"}) {
        // Each file gets one zero byte; only the names show in the window.
        std::ofstream(music / name).put('\0');
    }

    NoDialogs dialogs;
    corvane::win32::Application application(dialogs);
    corvane::win32::Toolkit toolkit(application.Handle());
    int failures = 0;
    {
        corvane::TAacMain window(toolkit, application);
        window.Show();
        // The form is a Win32 native control, so its handle gives the frame to capture.
        HWND form = dynamic_cast<corvane::win32::NativeControl*>(window.Form())->Handle();
        window.DirectoryListBox->SetDirectory(music.string());
        // Loads the music folder and adds every file the way an Add All click does, so the list
        // holds four entries.
        window.AddAllBtnClick();
        Settle(application);

        const char* names[] = {"windows-corvane.bmp", "windows-settings.bmp", "windows-about.bmp"};
        // Page indices 0 to 2 match the order of the names above.
        for (int page = 0; page < 3; ++page) {
            window.PageControl->SetActivePageIndex(page);
            // RDW_UPDATENOW paints the whole frame and every child before Settle and the capture.
            RedrawWindow(form, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Settle(application);
            if (!SaveWindow(form, target / names[page])) {
                ++failures;
            }
        }
        // Sets up the run picture by hand, without starting an encoder: a status line, one entry
        // done, one failed with a message, and two encoding.
        window.PageControl->SetActivePageIndex(0);
        window.SetStatusText("AAC Encoding track03.wav");
        window.MarkEntry(0, {corvane::EntryState::Done, {}});
        window.MarkEntry(1, {corvane::EntryState::Failed, "exit code 3"});
        window.MarkEntry(2, {corvane::EntryState::Encoding, {}});
        window.MarkEntry(3, {corvane::EntryState::Encoding, {}});
        // Progress over four files of these sizes, with the first two ended after 4 and 7 seconds.
        corvane::RunProgress progress({400000, 300000, 300000, 300000});
        progress.FileEnded(0, std::chrono::seconds(4));
        progress.FileEnded(1, std::chrono::seconds(7));
        window.ShowProgress(progress);
        RedrawWindow(form, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle(application);
        if (!SaveWindow(form, target / "windows-run.bmp")) {
            ++failures;
        }
        window.HideProgress();
        // The window is closed and destroyed inside this block, before the application and toolkit
        // it was built on.
        window.Close();
    }
    // The folder list left the process in the music folder.
    std::error_code ignored;
    // Moves out of the music folder first, because Windows cannot remove a directory that is some
    // process's current directory.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(music, ignored);
    return failures == 0 ? 0 : 1;
}
