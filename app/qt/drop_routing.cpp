/*
 * Sorts dropped paths into the fields they can fill, by folder status and suffix alone. The result
 * keeps the drop order and leaves out what fits no field.
 */
#include "app/qt/drop_routing.h"

#include <QFileInfo>

namespace vardune_qt {

namespace {

enum class PathKind { Picture, Csv, Folder, Other };

PathKind KindOf(const QString& path)
{
    const QFileInfo info(path);
    // Asked before the suffix, so a folder named maps.png still counts as a folder.
    if (info.isDir()) return PathKind::Folder;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("csv")) return PathKind::Csv;
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("dib") || suffix == QLatin1String("png"))
        return PathKind::Picture;
    return PathKind::Other;
}

} // namespace

std::vector<DropFill> RouteDroppedPaths(const QStringList& paths, bool onPresetField)
{
    const DropField pictureFields[2] = {onPresetField ? DropField::Preset : DropField::Source,
                                        onPresetField ? DropField::Source : DropField::Preset};
    int pictures = 0;
    std::vector<DropFill> fills;
    for (const QString& path : paths) {
        switch (KindOf(path)) {
        case PathKind::Picture:
            // With onPresetField false, pictures a, b, c give Source a, Preset b, Preset c; CSV
            // files and folders between them do not advance the count.
            fills.push_back({pictureFields[pictures < 2 ? pictures : 1], path});
            ++pictures;
            break;
        case PathKind::Csv: fills.push_back({DropField::FootingCsv, path}); break;
        case PathKind::Folder: fills.push_back({DropField::OutDir, path}); break;
        case PathKind::Other: break;
        }
    }
    return fills;
}

} // namespace vardune_qt
