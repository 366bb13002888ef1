// Which field a dropped or given path fills: the rule both windows share.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/drop_routing.h"
#include "test_support.h"

namespace {

using drop::DropField;

// One row of the routing table: the names dropped together, whether they land on the preset field,
// and the fills expected back. `what` is printed when a check fails, so a broken row can be told
// from the others.
struct RouteCase {
    const char* what;
    std::vector<std::string> names; // in the temp folder; "dir.png" is a folder
    bool onPreset;
    // In the order the router returns them, with names relative to the temp folder. A field may
    // appear twice: with three pictures Preset is listed for both b.bmp and c.bmp. An empty list
    // means that no path fits.
    std::vector<std::pair<DropField, std::string>> fills;
};

TEST(DropRouting, EachPathFillsTheFieldItFits)
{
    testsupport::TempDir dir;
    // This folder has to exist before routing, since its name alone would pass for a picture. The
    // other names are never created on disk, so they are routed by their suffix.
    std::filesystem::create_directory(testsupport::U8Path(dir / "dir.png"));
    const RouteCase cases[] = {
        {"a picture fills the source", {"a.bmp"}, false, {{DropField::Source, "a.bmp"}}},
        {"palette files set the palette",
         {"a.gpl", "b.PAL"},
         false,
         {{DropField::Palette, "a.gpl"}, {DropField::Palette, "b.PAL"}}},
        {"two pictures: source, then preset",
         {"a.png", "b.DIB"},
         false,
         {{DropField::Source, "a.png"}, {DropField::Preset, "b.DIB"}}},
        {"on the preset field the preset comes first",
         {"a.bmp", "b.bmp"},
         true,
         {{DropField::Preset, "a.bmp"}, {DropField::Source, "b.bmp"}}},
        {"a third picture takes the second field",
         {"a.bmp", "b.bmp", "c.bmp"},
         false,
         {{DropField::Source, "a.bmp"}, {DropField::Preset, "b.bmp"}, {DropField::Preset, "c.bmp"}}},
        {"csv and folder; a folder named like a picture is a folder",
         {"ステージ.CSV", "dir.png"},
         false,
         {{DropField::FootingCsv, "ステージ.CSV"}, {DropField::OutDir, "dir.png"}}},
        {"other files and dots only in folder names fit nothing", {"notes.txt", "x.bmp.txt", "noext"}, false, {}},
    };
    for (const RouteCase& c : cases) {
        std::vector<std::string> paths;
        for (const std::string& name : c.names) paths.push_back(dir / name);
        const std::vector<drop::DropFill> fills = drop::RouteDroppedPaths(paths, c.onPreset);
        // A fatal check, because the loop below indexes both lists by the same i and would read
        // past the shorter one.
        ASSERT_EQ(fills.size(), c.fills.size()) << c.what;
        for (std::size_t i = 0; i < fills.size(); ++i) {
            EXPECT_EQ(fills[i].field, c.fills[i].first) << c.what;
            EXPECT_EQ(fills[i].path, dir / c.fills[i].second) << c.what;
        }
    }
}

// Where the paths land decides the palette field's first picture and whether a source loads
// at once (given on the command line, or dropped on the source field); the fills go into
// the fields' members, a palette into the palette option.
TEST(DropRouting, TargetsDecideThePaletteAndTheLoad)
{
    using drop::Target;
    // Only the fields are compared here, not the paths. On the palette field the order matters:
    // p.png comes first and becomes the palette, so a.bmp is left to fill the source.
    const struct {
        const char* what;
        std::vector<std::string> paths;
        Target target;
        std::vector<DropField> fields;
        bool loads;
    } cases[] = {
        {"a picture on the source field loads", {"a.bmp"}, Target::SourceField, {DropField::Source}, true},
        {"given on the command line loads",
         {"a.bmp", "b.csv"},
         Target::CommandLine,
         {DropField::Source, DropField::FootingCsv},
         true},
        {"dropped elsewhere only fills", {"a.bmp"}, Target::Window, {DropField::Source}, false},
        {"on the preset field the preset fills, nothing loads",
         {"a.bmp"},
         Target::PresetField,
         {DropField::Preset},
         false},
        {"no picture: nothing loads", {"b.csv"}, Target::SourceField, {DropField::FootingCsv}, false},
        {"on the palette field a picture is the palette",
         {"p.png", "a.bmp"},
         Target::PaletteField,
         {DropField::Palette, DropField::Source},
         false},
        {"on the palette field a .gpl is the palette", {"p.gpl"}, Target::PaletteField, {DropField::Palette}, false},
    };
    for (const auto& c : cases) {
        const std::vector<drop::DropFill> fills = drop::RouteDroppedPaths(c.paths, c.target);
        std::vector<DropField> fields;
        for (const drop::DropFill& f : fills) fields.push_back(f.field);
        EXPECT_EQ(fields, c.fields) << c.what;
        // Loading takes both a source fill and a fitting target: b.csv on the source field gives
        // false for want of a picture, and a.bmp on the window gives false because of where it
        // landed.
        EXPECT_EQ(drop::LoadsAtOnce(fills, c.target), c.loads) << c.what;
    }
    DialogFields f;
    // No fill below names the output name, so this value shows that Apply leaves other members
    // alone.
    f.m_strOutName = "kept";
    // Starts with an old value to prove that a palette fill replaces it. The palette is passed
    // beside the fields because it is not one of their members.
    std::string palette = "old.gpl";
    drop::Apply({{DropField::Source, "a.bmp"}, {DropField::Palette, "p.gpl"}, {DropField::OutDir, "out"}}, f, palette);
    EXPECT_EQ(f.m_strSrcBmp, "a.bmp");
    EXPECT_EQ(f.m_strOutDir, "out");
    EXPECT_EQ(f.m_strOutName, "kept");
    EXPECT_EQ(palette, "p.gpl");
}

TEST(DropRouting, TheSuffixIsTheFileNamesOwn)
{
    // A dot in a folder name is no suffix of a file in it.
    const std::string path = testsupport::Native("/no/such.bmp/file");
    // The file need not exist. Its own name, "file", has no dot, so no field takes it and the
    // result is an empty list.
    EXPECT_TRUE(drop::RouteDroppedPaths({path}, false).empty());
}

} // namespace
