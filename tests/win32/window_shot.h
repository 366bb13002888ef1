#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The window as it stands on screen, copied from its own DC (PrintWindow gives a blank
// picture under Wine 8): 0x00RRGGBB pixels, the client area at clientLeft, clientTop.
namespace selftest {

struct Shot {
    int width = 0;
    int height = 0;
    int clientLeft = 0;
    int clientTop = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t AtClient(int x, int y) const;
};

Shot TakeShot(HWND window);
// A 24-bit BMP of the shot; false when it cannot be written.
bool SaveShot(const Shot& shot, const std::string& path);

} // namespace selftest
