// The window program's start on Windows: the given files fill the fields, the dialog runs
// modally, the program ends with it.
#include <windows.h>

#include <objbase.h>

#include "app/win32/command_line.h"
#include "app/win32/vardune_window.h"
#include "text/language.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    msg::UseUserLanguage();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    {
        CVarduneWindow window;
        window.Run(GivenFiles());
    }
    CoUninitialize();
    return 0;
}
