/*
 * Windows GUI entry point that returns the exit code of win32::Main.
 */
#include <windows.h>

#include "toolkit/win32/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return corvane::win32::Main();
}
