#pragma once
#include <array>

#include <optional>

#include "app/inspector.h"
#include "app/views.h"
#include "text/messages.h"

// Dialog template 102 as data, for every window host: one row per control, in template
// (= tab) order.
namespace layout {

enum class ControlKind { View, Status, Label, Edit, Button, Check, Combo };

struct ControlRow {
    int id; // 0 for the labels, which have none
    ControlKind kind;
    msg::Id caption;              // msg::Text gives it in the user's language; kNone: none
    int x, y, w, h;               // dialog units
    const char* name;             // member or handler it is bound to
    msg::Id tip = msg::Id::kNone; // tooltip (a label takes its field's)
};

inline constexpr int kDialogWidthDu = 394;
inline constexpr int kDialogHeightDu = 394;
// The window at its smallest: the template and, under it, a band for the controls it lacks.
inline constexpr int kWindowHeightDu = 472;

// Dialog units to pixels: 1.75 px across and 1.5 px down, the ratio that puts the
// template's views where their fixed pixel rectangles are.
constexpr int DuToPxX(int du) { return (du * 7 + 2) / 4; }
constexpr int DuToPxY(int du) { return (du * 3 + 1) / 2; }
constexpr Rect DuRect(const ControlRow& c)
{
    return {DuToPxX(c.x), DuToPxY(c.y), DuToPxX(c.x) + DuToPxX(c.w), DuToPxY(c.y) + DuToPxY(c.h)};
}

inline constexpr std::array<ControlRow, 28> kTemplate102{{
    {1000, ControlKind::View, msg::Id::kNone, 7, 7, 226, 266, "m_stSrcView", msg::Id::kTipSrcView},
    {1004, ControlKind::View, msg::Id::kNone, 238, 7, 145, 170, "m_stConvView", msg::Id::kTipConvView},
    {1007, ControlKind::View, msg::Id::kNone, 239, 183, 88, 89, "m_stPalView", msg::Id::kTipPalView},
    {1010, ControlKind::Status, msg::Id::kNotLoaded, 7, 277, 225, 8, "m_strSrcStatus", msg::Id::kTipSrcStatus},
    {1012, ControlKind::Status, msg::Id::kNotConverted, 241, 277, 139, 8, "m_strConvStatus", msg::Id::kTipConvStatus},
    {0, ControlKind::Label, msg::Id::kLabelSrcBmp, 7, 294, 31, 8, "", msg::Id::kTipSrcBmp},
    {1001, ControlKind::Edit, msg::Id::kNone, 51, 291, 190, 14, "m_strSrcBmp", msg::Id::kTipSrcBmp},
    {1002, ControlKind::Button, msg::Id::kButtonBrowse, 242, 291, 36, 14, "OnBrowseSrcBmp", msg::Id::kTipBrowseFile},
    {0, ControlKind::Label, msg::Id::kLabelPresetBmp, 7, 310, 38, 8, "", msg::Id::kTipPresetBmp},
    {1021, ControlKind::Edit, msg::Id::kNone, 51, 307, 190, 14, "m_strPresetBmp", msg::Id::kTipPresetBmp},
    {1022, ControlKind::Button, msg::Id::kButtonBrowse, 242, 307, 36, 14, "OnBrowsePresetBmp", msg::Id::kTipBrowseFile},
    {0, ControlKind::Label, msg::Id::kLabelFootingCsv, 7, 326, 28, 8, "", msg::Id::kTipFootingCsv},
    {1014, ControlKind::Edit, msg::Id::kNone, 51, 323, 190, 14, "m_strFootingCsv", msg::Id::kTipFootingCsv},
    {1015, ControlKind::Button, msg::Id::kButtonBrowse, 242, 323, 36, 14, "OnBrowseFootingCsv",
     msg::Id::kTipBrowseFile},
    {0, ControlKind::Label, msg::Id::kLabelOutDir, 7, 341, 30, 8, "", msg::Id::kTipOutDir},
    {1008, ControlKind::Edit, msg::Id::kNone, 51, 339, 190, 12, "m_strOutDir", msg::Id::kTipOutDir},
    {1009, ControlKind::Button, msg::Id::kButtonBrowse, 242, 338, 36, 14, "OnBrowseOutDir", msg::Id::kTipBrowseFolder},
    {0, ControlKind::Label, msg::Id::kLabelOutName, 7, 356, 41, 8, "", msg::Id::kTipOutName},
    {1011, ControlKind::Edit, msg::Id::kNone, 51, 353, 190, 14, "m_strOutName", msg::Id::kTipOutName},
    {1003, ControlKind::Button, msg::Id::kButtonLoad, 283, 307, 104, 14, "OnLoad", msg::Id::kTipLoad},
    {1019, ControlKind::Button, msg::Id::kButtonAutoSet, 283, 323, 104, 14, "OnAutoSet", msg::Id::kTipAutoSet},
    {1018, ControlKind::Button, msg::Id::kButtonOpenOutDir, 283, 338, 104, 14, "OnOpenOutDir", msg::Id::kTipOpenOutDir},
    {1005, ControlKind::Button, msg::Id::kButtonConvertAndSave, 283, 353, 104, 14, "OnConvertAndSave",
     msg::Id::kTipConvertAndSave},
    {1020, ControlKind::Button, msg::Id::kButtonViewLog, 283, 373, 50, 14, "OnViewLog", msg::Id::kTipViewLog},
    {1016, ControlKind::Button, msg::Id::kButtonViewCodeImage, 337, 373, 50, 14, "OnViewCodeImage",
     msg::Id::kTipViewCodeImage},
    {0, ControlKind::Label, msg::Id::kLabelPatternOffset, 283, 294, 52, 8, "", msg::Id::kTipPatternOffset},
    {1024, ControlKind::Edit, msg::Id::kNone, 335, 291, 24, 14, "m_strPatternOffset", msg::Id::kTipPatternOffset},
    {1025, ControlKind::Check, msg::Id::kCheckMatchPaletteBlock, 51, 371, 129, 10, "m_bMatchPaletteBlock",
     msg::Id::kTipMatchPaletteBlock},
}};

// The controls the template lacks, after its own in tab order: the palette field and its
// picker, one zoom box per view, and the warnings area right of the palette view.
inline constexpr int kPaletteEdit = 1101;
inline constexpr int kPaletteBrowse = 1102;
inline constexpr int kZoomSource = 1103;
inline constexpr int kZoomChip = 1104;
inline constexpr int kZoomPalette = 1105;
inline constexpr int kWarnings = 1106;
inline constexpr std::array<ControlRow, 11> kExtraRows{{
    {0, ControlKind::Label, msg::Id::kLabelPalette, 7, 398, 38, 8, "", msg::Id::kTipPalette},
    {kPaletteEdit, ControlKind::Edit, msg::Id::kNone, 51, 395, 190, 14, "m_strPalette", msg::Id::kTipPalette},
    {kPaletteBrowse, ControlKind::Button, msg::Id::kButtonBrowse, 242, 395, 36, 14, "OnBrowsePalette",
     msg::Id::kTipBrowseFile},
    {0, ControlKind::Label, msg::Id::kLabelZoom, 7, 417, 40, 8, "", msg::Id::kTipZoomSource},
    {0, ControlKind::Label, msg::Id::kLabelZoomSource, 51, 417, 26, 8, "", msg::Id::kTipZoomSource},
    {kZoomSource, ControlKind::Combo, msg::Id::kNone, 78, 414, 40, 14, "zoomSource", msg::Id::kTipZoomSource},
    {0, ControlKind::Label, msg::Id::kLabelZoomChip, 124, 417, 24, 8, "", msg::Id::kTipZoomChip},
    {kZoomChip, ControlKind::Combo, msg::Id::kNone, 149, 414, 40, 14, "zoomChip", msg::Id::kTipZoomChip},
    {0, ControlKind::Label, msg::Id::kLabelZoomPalette, 195, 417, 30, 8, "", msg::Id::kTipZoomPalette},
    {kZoomPalette, ControlKind::Combo, msg::Id::kNone, 226, 414, 40, 14, "zoomPalette", msg::Id::kTipZoomPalette},
    {kWarnings, ControlKind::Status, msg::Id::kNone, 318, 183, 70, 89, "warnings", msg::Id::kTipWarnings},
}};

// The inspector's rows under those: its four check boxes, then the budget and the readout
// of the cell under the pointer, each a line as wide as the window.
inline constexpr int kCheckGrid = 1107;
inline constexpr int kCheckMarkNew = 1108;
inline constexpr int kCheckMarkMixed = 1109;
inline constexpr int kCheckMarkOver256 = 1110;
inline constexpr int kBudget = 1111;
inline constexpr int kInspect = 1112;
inline constexpr std::array<ControlRow, 6> kInspectorRows{{
    {kCheckGrid, ControlKind::Check, msg::Id::kCheckGrid, 7, 433, 60, 10, "checkGrid", msg::Id::kTipCheckGrid},
    {kCheckMarkNew, ControlKind::Check, msg::Id::kCheckMarkNew, 72, 433, 70, 10, "checkMarkNew",
     msg::Id::kTipCheckMarkNew},
    {kCheckMarkMixed, ControlKind::Check, msg::Id::kCheckMarkMixed, 147, 433, 70, 10, "checkMarkMixed",
     msg::Id::kTipCheckMarkMixed},
    {kCheckMarkOver256, ControlKind::Check, msg::Id::kCheckMarkOver256, 222, 433, 70, 10, "checkMarkOver256",
     msg::Id::kTipCheckMarkOver256},
    {kBudget, ControlKind::Status, msg::Id::kNone, 7, 447, 380, 8, "budget", msg::Id::kTipBudget},
    {kInspect, ControlKind::Status, msg::Id::kNone, 7, 459, 380, 8, "inspect", msg::Id::kTipInspect},
}};
// The inspector's toggle behind a check box.
constexpr std::optional<inspector::Toggle> ToggleOf(int id)
{
    if (id == kCheckGrid) return inspector::Toggle::Grid;
    if (id == kCheckMarkNew) return inspector::Toggle::New;
    if (id == kCheckMarkMixed) return inspector::Toggle::Mixed;
    if (id == kCheckMarkOver256) return inspector::Toggle::Over256;
    return std::nullopt;
}

// View rectangles in client pixels of the window at its smallest; they replace the views'
// template places.
inline constexpr Rect kSrcViewRect{10, 10, 410, 410};
inline constexpr Rect kConvViewRect{420, 10, 676, 266};
inline constexpr Rect kPalViewRect{420, 276, 548, 404}; // all 16 rows of swatches

// A row's place at the window's smallest: the views' fixed rectangles, the conversion status
// as far as the right margin (its text is longer than the template's room), else the row's own.
constexpr Rect TemplatePlace(const ControlRow& c)
{
    if (c.id == 1000) return kSrcViewRect;
    if (c.id == 1004) return kConvViewRect;
    if (c.id == 1007) return kPalViewRect;
    Rect r = DuRect(c);
    if (c.id == 1012) r.right = DuToPxX(kDialogWidthDu) - DuToPxX(4);
    return r;
}

// Pixels from the row's left edge to the next control to its right on the same line (or the
// dialog's right edge): as wide as its text may grow without running under another control.
constexpr int RoomToTheRight(const ControlRow& c)
{
    const Rect r = DuRect(c);
    int room = DuToPxX(kDialogWidthDu) - r.left;
    const auto narrow = [&](const auto& rows) {
        for (const ControlRow& o : rows) {
            const Rect q = DuRect(o);
            if (q.left > r.left && q.top < r.bottom && q.bottom > r.top && q.left - r.left < room)
                room = q.left - r.left;
        }
    };
    narrow(kTemplate102);
    narrow(kExtraRows);
    return room;
}

// Where a control goes when the window is dx, dy pixels larger than the template: the views
// take the room (the source view half the width and all the height, the chip image view the
// other half), the rows under them move down, the fields widen and what is right of them
// moves with the right edge.
constexpr Rect Shifted(const Rect& r, int x, int y, int w, int h)
{
    return {r.left + x, r.top + y, r.right + x + w, r.bottom + y + h};
}
constexpr Rect Grown(const ControlRow& c, const Rect& r, int dx, int dy)
{
    const int half = dx / 2;
    switch (c.id) {
    case 1000: return Shifted(r, 0, 0, half, dy);
    case 1004: return Shifted(r, half, 0, dx - half, dy / 2);
    case 1007: return Shifted(r, half, dy / 2, 0, dy - dy / 2);
    case 1010: return Shifted(r, 0, dy, half, 0);
    case 1012: return Shifted(r, half, dy, dx - half, 0);
    case kWarnings: return Shifted(r, half, dy / 2, dx - half, dy - dy / 2);
    case kBudget:
    case kInspect: return Shifted(r, 0, dy, dx, 0);
    default: break;
    }
    if (c.x > 241) return Shifted(r, dx, dy, 0, 0);
    if (c.kind == ControlKind::Edit) return Shifted(r, 0, dy, dx, 0);
    return Shifted(r, 0, dy, 0, 0);
}

// Where a row goes in a window dx, dy pixels larger than its smallest.
constexpr Rect Placed(const ControlRow& c, int dx, int dy) { return Grown(c, TemplatePlace(c), dx, dy); }

// The view a view row or a zoom box belongs to.
constexpr views::View ViewOf(int id)
{
    return id == 1000 || id == kZoomSource ? views::View::Source
           : id == 1004 || id == kZoomChip ? views::View::Chip
                                           : views::View::Palette;
}

// The About box: the icon, the version line (its caption the text before the version) and OK.
inline constexpr int kAboutWidthDu = 170;
inline constexpr int kAboutHeightDu = 62;
inline constexpr msg::Id kAboutTitle = msg::Id::kAboutTitle;
inline constexpr ControlRow kAboutIcon{0, ControlKind::View, msg::Id::kNone, 14, 14, 20, 20, "icon"};
inline constexpr ControlRow kAboutText{0, ControlKind::Label, msg::Id::kAboutVersion, 42, 14, 114, 8, "version"};
inline constexpr ControlRow kAboutOk{1, ControlKind::Button, msg::Id::kAboutOk, 113, 41, 50, 14, "ok"};

// The system menu's last entry, after a separator, and its command number.
inline constexpr msg::Id kAboutEntry = msg::Id::kMenuAbout;
inline constexpr int kAboutCommand = 0x0010;

} // namespace layout
