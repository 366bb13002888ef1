#pragma once
#include <array>

#include "app/views.h"

// Dialog template 102 as data, for every window host: one row per control, in template
// (= tab) order.
namespace layout {

enum class ControlKind { View, Status, Label, Edit, Button, Check };

struct ControlRow {
    int id; // 0 for the labels, which have none
    ControlKind kind;
    const char* caption;
    int x, y, w, h;   // dialog units
    const char* name; // member or handler it is bound to
};

inline constexpr int kDialogWidthDu = 394;
inline constexpr int kDialogHeightDu = 394;

// Dialog units to pixels: 1.75 px across and 1.5 px down, the ratio that puts the
// template's views where their fixed pixel rectangles are.
constexpr int DuToPxX(int du) { return (du * 7 + 2) / 4; }
constexpr int DuToPxY(int du) { return (du * 3 + 1) / 2; }
constexpr Rect DuRect(const ControlRow& c)
{
    return {DuToPxX(c.x), DuToPxY(c.y), DuToPxX(c.x) + DuToPxX(c.w), DuToPxY(c.y) + DuToPxY(c.h)};
}

inline constexpr std::array<ControlRow, 28> kTemplate102{{
    {1000, ControlKind::View, "", 7, 7, 226, 266, "m_stSrcView"},
    {1004, ControlKind::View, "", 238, 7, 145, 170, "m_stConvView"},
    {1007, ControlKind::View, "", 239, 183, 88, 89, "m_stPalView"},
    {1010, ControlKind::Status, "未読込", 7, 277, 225, 8, "m_strSrcStatus"},
    {1012, ControlKind::Status, "未変換", 241, 277, 139, 8, "m_strConvStatus"},
    {0, ControlKind::Label, "ソースBMP", 7, 294, 31, 8, ""},
    {1001, ControlKind::Edit, "", 51, 291, 190, 14, "m_strSrcBmp"},
    {1002, ControlKind::Button, "参照", 242, 291, 36, 14, "OnBrowseSrcBmp"},
    {0, ControlKind::Label, "プリセットBMP", 7, 310, 38, 8, ""},
    {1021, ControlKind::Edit, "", 51, 307, 190, 14, "m_strPresetBmp"},
    {1022, ControlKind::Button, "参照", 242, 307, 36, 14, "OnBrowsePresetBmp"},
    {0, ControlKind::Label, "足場CSV", 7, 326, 28, 8, ""},
    {1014, ControlKind::Edit, "", 51, 323, 190, 14, "m_strFootingCsv"},
    {1015, ControlKind::Button, "参照", 242, 323, 36, 14, "OnBrowseFootingCsv"},
    {0, ControlKind::Label, "出力先Dir", 7, 341, 30, 8, ""},
    {1008, ControlKind::Edit, "", 51, 339, 190, 12, "m_strOutDir"},
    {1009, ControlKind::Button, "参照", 242, 338, 36, 14, "OnBrowseOutDir"},
    {0, ControlKind::Label, "出力ファイル名", 7, 356, 41, 8, ""},
    {1011, ControlKind::Edit, "", 51, 353, 190, 14, "m_strOutName"},
    {1003, ControlKind::Button, "読み込み", 283, 307, 104, 14, "OnLoad"},
    {1019, ControlKind::Button, "ソースBMPから自動設定", 283, 323, 104, 14, "OnAutoSet"},
    {1018, ControlKind::Button, "Explorerで開く", 283, 338, 104, 14, "OnOpenOutDir"},
    {1005, ControlKind::Button, "変換して保存", 283, 353, 104, 14, "OnConvertAndSave"},
    {1020, ControlKind::Button, "Log参照", 283, 373, 50, 14, "OnViewLog"},
    {1016, ControlKind::Button, "Code画像参照", 337, 373, 50, 14, "OnViewCodeImage"},
    {0, ControlKind::Label, "パターンOffset  0x", 283, 294, 52, 8, ""},
    {1024, ControlKind::Edit, "", 335, 291, 24, 14, "m_strPatternOffset"},
    {1025, ControlKind::Check, "パレットブロックの一致も判定条件に含める", 51, 371, 129, 10, "m_bMatchPaletteBlock"},
}};

// Pixels from the row's left edge to the next control to its right on the same line (or the
// dialog's right edge): as wide as its text may grow without running under another control.
constexpr int RoomToTheRight(const ControlRow& c)
{
    const Rect r = DuRect(c);
    int room = DuToPxX(kDialogWidthDu) - r.left;
    for (const ControlRow& o : kTemplate102) {
        const Rect q = DuRect(o);
        if (q.left > r.left && q.top < r.bottom && q.bottom > r.top && q.left - r.left < room) room = q.left - r.left;
    }
    return room;
}

// The About box: the icon, the version line (its caption the text before the version) and OK.
inline constexpr int kAboutWidthDu = 170;
inline constexpr int kAboutHeightDu = 62;
inline constexpr const char* kAboutTitle = "Vardune について";
inline constexpr ControlRow kAboutIcon{0, ControlKind::View, "", 14, 14, 20, 20, "icon"};
inline constexpr ControlRow kAboutText{0, ControlKind::Label, "Vardune、バージョン ", 42, 14, 114, 8, "version"};
inline constexpr ControlRow kAboutOk{1, ControlKind::Button, "OK", 113, 41, 50, 14, "ok"};

// The system menu's last entry, after a separator, and its command number.
inline constexpr const char* kAboutEntry = "Varduneについて(&A)...";
inline constexpr int kAboutCommand = 0x0010;

} // namespace layout
