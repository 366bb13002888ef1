/*
 * Turns dropped or given paths into field assignments in two stages. Routing classifies each path
 * and returns a list of fills in order, touching no dialog state; Apply then writes that list into
 * the caller's fields and palette string. LoadsAtOnce looks at the same list and the target to
 * tell whether a load should follow. Nothing is kept between calls.
 */
#include "app/drop_routing.h"

#include "app/paths.h"
#include "platform/fs.h"

namespace drop {

namespace {

enum class PathKind { Picture, Csv, Folder, Palette, Other };

// The directory test comes first, so a folder named "maps.csv" fills the output folder and not the
// footing CSV.
PathKind KindOf(const std::string& path)
{
    if (platform::IsDirectory(path)) return PathKind::Folder;
    const std::string suffix = paths::LowerSuffix(path);
    if (suffix == "csv") return PathKind::Csv;
    if (paths::IsPicturePath(path)) return PathKind::Picture;
    if (suffix == "gpl" || suffix == "pal") return PathKind::Palette;
    return PathKind::Other;
}

} // namespace

std::vector<DropFill> RouteDroppedPaths(const std::vector<std::string>& paths, bool onPresetField)
{
    const DropField pictureFields[2] = {onPresetField ? DropField::Preset : DropField::Source,
                                        onPresetField ? DropField::Source : DropField::Preset};
    int pictures = 0;
    std::vector<DropFill> fills;
    for (const std::string& path : paths) {
        switch (KindOf(path)) {
        case PathKind::Picture:
            // The index stops at 1: with three pictures on the window, the first fills Source, the
            // second and third both fill Preset, and the third stands once applied.
            fills.push_back({pictureFields[pictures < 2 ? pictures : 1], path});
            ++pictures;
            break;
        case PathKind::Csv: fills.push_back({DropField::FootingCsv, path}); break;
        case PathKind::Folder: fills.push_back({DropField::OutDir, path}); break;
        case PathKind::Palette: fills.push_back({DropField::Palette, path}); break;
        case PathKind::Other: break;
        }
    }
    return fills;
}

std::vector<DropFill> RouteDroppedPaths(const std::vector<std::string>& paths, Target target)
{
    if (target != Target::PaletteField) return RouteDroppedPaths(paths, target == Target::PresetField);
    std::vector<std::string> rest;
    std::vector<DropFill> fills;
    for (const std::string& path : paths) {
        const PathKind kind = KindOf(path);
        const bool palette = kind == PathKind::Palette || kind == PathKind::Picture;
        // Once one path is taken here, later pictures go to the ordinary routing: of two pictures,
        // the first becomes the palette and the second the source.
        if (palette && fills.empty()) fills.push_back({DropField::Palette, path});
        else rest.push_back(path);
    }
    for (DropFill& f : RouteDroppedPaths(rest, false)) fills.push_back(std::move(f));
    return fills;
}

void Apply(const std::vector<DropFill>& fills, DialogFields& fields, std::string& palette)
{
    for (const DropFill& fill : fills) {
        if (fill.field == DropField::Palette) {
            palette = fill.path;
            continue;
        }
        // Palette has left the loop already, so the last branch can only be OutDir. Fields that no
        // fill names keep their text.
        std::string DialogFields::*member = fill.field == DropField::Source       ? &DialogFields::m_strSrcBmp
                                            : fill.field == DropField::Preset     ? &DialogFields::m_strPresetBmp
                                            : fill.field == DropField::FootingCsv ? &DialogFields::m_strFootingCsv
                                                                                  : &DialogFields::m_strOutDir;
        fields.*member = fill.path;
    }
}

bool LoadsAtOnce(const std::vector<DropFill>& fills, Target target)
{
    if (target != Target::CommandLine && target != Target::SourceField) return false;
    for (const DropFill& f : fills)
        if (f.field == DropField::Source) return true;
    return false;
}

} // namespace drop
