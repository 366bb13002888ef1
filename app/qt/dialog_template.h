/*
 * Describes a window as a compile-time table of controls and gives the arithmetic that turns their
 * dialog units into pixel rectangles. Rows carry a message id rather than the caption's text, so
 * the table stays constant whatever language is in use.
 */
#pragma once
#include <array>

#include <QRect>

#include "core/messages.h"

// Dialog template 102 as data: one row per control, in template (= tab) order.
namespace vardune_qt {

enum class ControlKind { View, Status, Label, Edit, Button, Check };

struct ControlRow {
    int id; // 0 for the labels, which have none
    ControlKind kind;
    msg::Id caption;  // in the language in use: msg::Text(caption)
    int x, y, w, h;   // dialog units
    const char* name; // member or handler it is bound to
};

// In pixels the window is not square: 394 units give 690 across and 591 down.
inline constexpr int kDialogWidthDu = 394;
inline constexpr int kDialogHeightDu = 394;

// Dialog units to pixels: 1.75 px across and 1.5 px down, the ratio that puts the
// template's views where their fixed pixel rectangles are.
constexpr int DuToPxX(int du) { return (du * 7 + 2) / 4; }
// Adding half the divisor before the integer division rounds to the nearest pixel, halves up, for
// values that are not negative: 7 units are 10.5 px and give (21 + 1) / 2 = 11.
constexpr int DuToPxY(int du) { return (du * 3 + 1) / 2; }
// Size is rounded apart from position, so a right edge can land a pixel off its own conversion: x
// 238 and w 145 give 417 + 254 = 671, while 383 units give 670.
inline QRect DuRect(const ControlRow& c) { return {DuToPxX(c.x), DuToPxY(c.y), DuToPxX(c.w), DuToPxY(c.h)}; }

// Labels share id 0, so an id finds a row only for the other kinds. The array size must change
// with the rows: one row too many does not compile, one too few leaves a zeroed last row that
// reads as a View with a null name.
inline constexpr std::array<ControlRow, 28> kTemplate102{{
    {1000, ControlKind::View, msg::Id::kNone, 7, 7, 226, 266, "m_stSrcView"},
    {1004, ControlKind::View, msg::Id::kNone, 238, 7, 145, 170, "m_stConvView"},
    {1007, ControlKind::View, msg::Id::kNone, 239, 183, 88, 89, "m_stPalView"},
    {1010, ControlKind::Status, msg::Id::kNotLoaded, 7, 277, 225, 8, "m_strSrcStatus"},
    {1012, ControlKind::Status, msg::Id::kNotConverted, 241, 277, 139, 8, "m_strConvStatus"},
    {0, ControlKind::Label, msg::Id::kLabelSrcBmp, 7, 294, 31, 8, ""},
    {1001, ControlKind::Edit, msg::Id::kNone, 51, 291, 190, 14, "m_strSrcBmp"},
    {1002, ControlKind::Button, msg::Id::kButtonBrowse, 242, 291, 36, 14, "OnBrowseSrcBmp"},
    {0, ControlKind::Label, msg::Id::kLabelPresetBmp, 7, 310, 38, 8, ""},
    {1021, ControlKind::Edit, msg::Id::kNone, 51, 307, 190, 14, "m_strPresetBmp"},
    {1022, ControlKind::Button, msg::Id::kButtonBrowse, 242, 307, 36, 14, "OnBrowsePresetBmp"},
    {0, ControlKind::Label, msg::Id::kLabelFootingCsv, 7, 326, 28, 8, ""},
    {1014, ControlKind::Edit, msg::Id::kNone, 51, 323, 190, 14, "m_strFootingCsv"},
    {1015, ControlKind::Button, msg::Id::kButtonBrowse, 242, 323, 36, 14, "OnBrowseFootingCsv"},
    {0, ControlKind::Label, msg::Id::kLabelOutDir, 7, 341, 30, 8, ""},
    {1008, ControlKind::Edit, msg::Id::kNone, 51, 339, 190, 12, "m_strOutDir"},
    {1009, ControlKind::Button, msg::Id::kButtonBrowse, 242, 338, 36, 14, "OnBrowseOutDir"},
    {0, ControlKind::Label, msg::Id::kLabelOutName, 7, 356, 41, 8, ""},
    {1011, ControlKind::Edit, msg::Id::kNone, 51, 353, 190, 14, "m_strOutName"},
    {1003, ControlKind::Button, msg::Id::kButtonLoad, 283, 307, 104, 14, "OnLoad"},
    {1019, ControlKind::Button, msg::Id::kButtonAutoSet, 283, 323, 104, 14, "OnAutoSet"},
    {1018, ControlKind::Button, msg::Id::kButtonOpenOutDir, 283, 338, 104, 14, "OnOpenOutDir"},
    {1005, ControlKind::Button, msg::Id::kButtonConvertAndSave, 283, 353, 104, 14, "OnConvertAndSave"},
    {1020, ControlKind::Button, msg::Id::kButtonViewLog, 283, 373, 50, 14, "OnViewLog"},
    {1016, ControlKind::Button, msg::Id::kButtonViewCodeImage, 337, 373, 50, 14, "OnViewCodeImage"},
    {0, ControlKind::Label, msg::Id::kLabelPatternOffset, 283, 294, 52, 8, ""},
    {1024, ControlKind::Edit, msg::Id::kNone, 335, 291, 24, 14, "m_strPatternOffset"},
    {1025, ControlKind::Check, msg::Id::kCheckMatchPaletteBlock, 51, 371, 129, 10, "m_bMatchPaletteBlock"},
}};

} // namespace vardune_qt
