// Draws the walkthrough's pictures from the examples' real outputs, or with --check says
// which committed pictures differ from what the outputs give now.
// Usage: make_pictures OUT_DIR PICTURE_DIR [--check]
//   OUT_DIR holds cove/ and harbour/ as scripts/examples.sh writes them.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>

#include "docs/make_pictures/draw.h"
#include "engine/ChipMaker.h"

namespace {

QString g_out; // the examples' output folder

// A file that cannot be read stays a null image, which the callers test for. The others are
// brought to one format, so colours compare as plain RGB.
QImage Load(const QString& relative)
{
    QImage image(g_out + "/" + relative);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Rows of a chip image down to its last used group row (16 pixels per row of groups).
int UsedChipRows(const QImage& chip)
{
    // The top-left pixel is taken as the blank colour, so the image must not be null. A last used
    // row of 37 gives (37 / 16 + 1) * 16 = 48; an all-blank sheet still gives 16.
    const QRgb blank = chip.pixel(0, 0);
    int last = 0;
    for (int y = 0; y < chip.height(); ++y)
        for (int x = 0; x < chip.width(); ++x)
            if (chip.pixel(x, y) != blank) last = y;
    return (last / 16 + 1) * 16;
}

// The source path is relative to the working directory, the chip path to the output folder. Either
// one missing gives a null picture.
QImage SourceAndChip(const QString& source, const QString& chip)
{
    const QImage src = QImage(source).convertToFormat(QImage::Format_RGB32);
    const QImage sheet = Load(chip);
    if (src.isNull() || sheet.isNull()) return {};
    const int rows = UsedChipRows(sheet);
    const int w = 2 * std::max(src.width(), sheet.width());
    // The 88 is a 16 margin above, a gap of 56 for the arrow and a 16 margin below; chipY is the
    // first two plus the doubled source. The width adds 16 on each side.
    QImage pic = draw::Canvas(w + 32, 2 * src.height() + 2 * rows + 88);
    draw::Blit(pic, src, 0, 0, src.width(), src.height(), 16, 16, 2);
    const int chipY = 2 * src.height() + 72;
    draw::ArrowDown(pic, 16 + w / 2, 2 * src.height() + 24, 36, draw::kInk);
    draw::Blit(pic, sheet, 0, 0, sheet.width(), rows, 16, chipY, 2);
    // Starts 2 pixels outside the sheet and is 2 thick, so it covers none of the sheet's pixels.
    draw::Frame(pic, 14, chipY - 2, 2 * sheet.width() + 4, 2 * rows + 4, 0xFF606070, 2);
    return pic;
}

// Pattern n -> slot, for patterns 00-7F, placed by the engine's own PatternSlot. The red
// line joins patterns 00 to 0F in number order.
QImage SlotOrder()
{
    constexpr int kW = 22, kH = 12, kM = 6;
    QImage pic = draw::Canvas(32 * kW + 2 * kM, 4 * kH + 2 * kM);
    // PatternSlot gives pixels, 8 to a slot; dividing first turns them into whole slots. An x of
    // 16 is slot 2, drawn at 6 + 2 * 22 = 50.
    const auto box = [&](int n) {
        const SlotOrigin s = PatternSlot(n);
        return std::pair{kM + s.x / 8 * kW, kM + s.y / 8 * kH};
    };
    for (int n = 0; n < 128; ++n) {
        const auto [x, y] = box(n);
        const int g = n / 4;
        // Groups of four patterns alternate between two shades. From pattern 64 on, n / 64 turns
        // the order round, so group 16 gets the other shade than group 0.
        draw::Rect(pic, x, y, kW, kH, (g + n / 64) % 2 ? 0xFF8CA0C8 : 0xFFB4C4E0);
    }
    for (int n = 0; n < 15; ++n) {
        const auto [x0, y0] = box(n);
        const auto [x1, y1] = box(n + 1);
        draw::Line(pic, x0 + kW / 2, y0 + kH / 2, x1 + kW / 2, y1 + kH / 2, 0xFFE02020, 2);
    }
    // Numbers are drawn in a pass of their own, after the boxes and the line, so that neither
    // covers them. Two digits take 16 x 8 pixels, which the offsets 3 and 2 centre in a 22 x 12
    // box.
    for (int n = 0; n < 128; ++n) {
        const auto [x, y] = box(n);
        draw::Hex(pic, x + 3, y + 2, n, 2, 0xFF000000, 1);
    }
    QImage big = draw::Canvas(2 * pic.width(), 2 * pic.height());
    draw::Blit(big, pic, 0, 0, pic.width(), pic.height(), 0, 0, 2);
    return big;
}

// Cells 12-19 across and 8-15 down of stage 1's code image, three times enlarged.
QImage CodeCrop()
{
    const QImage code = Load("harbour/BG_ST1_code.bmp");
    if (code.isNull()) return {};
    QImage pic = draw::Canvas(3 * 128, 3 * 128);
    // A cell is 16 pixels wide and high here, so the crop starts at (192, 128) and its 128 pixels
    // are 8 cells each way.
    draw::Blit(pic, code, 16 * 12, 16 * 8, 128, 128, 0, 0, 3);
    return pic;
}

QImage Definition()
{
    const QImage sheet = Load("harbour/BG_ST2.bmp");
    const QImage def = Load("harbour/BG_ST2_def.bmp");
    if (sheet.isNull() || def.isNull()) return {};
    // The definition image is read at twice the chip sheet's height: 48 used sheet rows mean 96
    // rows here, drawn 192 high.
    const int rows = 2 * UsedChipRows(sheet);
    QImage pic = draw::Canvas(2 * def.width(), 2 * rows);
    draw::Blit(pic, def, 0, 0, def.width(), rows, 0, 0, 2);
    return pic;
}

// Stage 2's cells 13-20 of row 13 (the boat), each above its two .mdt bytes.
QImage MdtCells()
{
    constexpr int kRow = 13, kFirst = 13, kCount = 8, kZoom = 8, kStep = 8 * kZoom + 16;
    const QImage source = QImage("examples/harbour/stage2.bmp").convertToFormat(QImage::Format_RGB32);
    std::ifstream in((g_out + "/harbour/BG_ST2.mdt").toStdString(), std::ios::binary);
    const std::vector<unsigned char> mdt{std::istreambuf_iterator<char>(in), {}};
    const int mapW = source.width() / 8;
    // Rows 0 to 13 must be there in full at two bytes a cell: a map 64 cells wide needs 2 * 64 *
    // 14 = 1792 bytes. An .mdt that could not be opened reads as empty and fails here too.
    if (source.isNull() || mdt.size() < static_cast<std::size_t>(2 * mapW * (kRow + 1))) return {};
    QImage pic = draw::Canvas(kCount * kStep + 16, 8 * kZoom + 16 + 2 * 20 + 16);
    for (int i = 0; i < kCount; ++i) {
        const int x = 16 + i * kStep;
        draw::Blit(pic, source, 8 * (kFirst + i), 8 * kRow, 8, 8, x, 16, kZoom);
        // Cells are stored row by row, two bytes each: in a map 64 wide the first cell shown is at
        // 2 * (13 * 64 + 13) = 1690.
        const std::size_t at = static_cast<std::size_t>(2 * (kRow * mapW + kFirst + i));
        // Two digits at scale 2 are 32 wide, so 16 centres them under the 64-pixel cell. The
        // second byte goes 20 lower, which leaves 4 pixels between the lines.
        draw::Hex(pic, x + 16, 8 * kZoom + 24, mdt[at], 2, 0xFF2060FF, 2);
        draw::Hex(pic, x + 16, 8 * kZoom + 44, mdt[at + 1], 2, 0xFFE03030, 2);
    }
    return pic;
}

// make returns a null image when its inputs are missing; main counts that as a failure.
struct Picture {
    const char* name;
    std::function<QImage()> make;
};

} // namespace

// Returns 2 for missing arguments, 1 when at least one picture failed and 0 otherwise. The loop
// goes on after a failure, so one run names every picture concerned.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_pictures OUT_DIR PICTURE_DIR [--check]\n");
        return 2;
    }
    QCoreApplication app(argc, argv); // no display: pictures are only read and written
    g_out = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const bool check = argc > 3 && std::string(argv[3]) == "--check";
    // The examples/ paths are relative, so the program has to be started in the folder that holds
    // examples/.
    const std::vector<Picture> pictures = {
        {"cove.png", [] { return SourceAndChip("examples/cove/cove.bmp", "cove/COVE.bmp"); }},
        {"harbour-stage1.png", [] { return SourceAndChip("examples/harbour/stage1.bmp", "harbour/BG_ST1.bmp"); }},
        {"harbour-stage2.png", [] { return SourceAndChip("examples/harbour/stage2.bmp", "harbour/BG_ST2.bmp"); }},
        {"slot-order.png", SlotOrder},
        {"code-crop.png", CodeCrop},
        {"definition.png", Definition},
        {"mdt-cells.png", MdtCells},
    };
    int failures = 0;
    for (const Picture& p : pictures) {
        const QString path = dir + "/" + p.name;
        const QImage image = p.make();
        if (image.isNull()) {
            std::fprintf(stderr, "make_pictures: the outputs for %s are missing in %s\n", p.name, argv[1]);
            ++failures;
        } else if (check) {
            // Converted to the format the pictures are drawn in, since images of different formats
            // never compare equal. A committed file that is missing loads as null and so also
            // counts as out of date.
            const QImage committed = QImage(path).convertToFormat(QImage::Format_RGB32);
            if (committed != image) {
                std::fprintf(stderr, "make_pictures: %s is out of date; run 'make docs'\n", qPrintable(path));
                ++failures;
            }
        } else if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    if (failures) return 1;
    // Both formats take the count and then the folder, so one argument list serves either.
    std::printf(check ? "%zu pictures in %s are current\n" : "wrote %zu pictures in %s\n", pictures.size(), argv[2]);
    return 0;
}
