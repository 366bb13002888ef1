/*
 * Pairs the pattern keys a conversion gave to a picture's cells with the kinds its canvas
 * recorded, and writes the pairs as a footing CSV. The maker must already have built its map from
 * the same canvas. Collect adds to the map it is given, so one map passed for several stages also
 * shows clashes between them; WriteCsv then takes that map.
 */
#include "examples/footing.h"

#include <cstdio>

#include "core/footing_table.h"
#include "engine/ChipMaker.h"
#include "platform/fs.h"

namespace footing {

std::string Collect(const ChipMaker& maker, const art::Canvas& c, std::map<int, int>& kinds)
{
    for (int cy = 0; cy < maker.MapHeight(); ++cy)
        for (int cx = 0; cx < maker.MapWidth(); ++cx) {
            const BgMapEntry e = maker.BgMap()[static_cast<std::size_t>(cy) * maker.MapWidth() + cx];
            const int key = FootingKey(e);
            const int kind = c.KindAt(cx, cy);
            // emplace leaves an existing key alone, so later cells are held to the first kind
            // seen.
            const auto [it, added] = kinds.emplace(key, kind);
            if (!added && it->second != kind) {
                char text[96];
                std::snprintf(text, sizeof text, "cell (%d, %d): key %X:%02X is kind %d here and %d elsewhere", cx, cy,
                              e.palBlock(), e.code(), kind, it->second);
                return text;
            }
        }
    return {};
}

bool WriteCsv(const std::map<int, int>& kinds, const std::string& path)
{
    std::string text = "# Harbour at night: footing codes of both stages, block:code:footing\r\n"
                       "# 1 ground (quay tops, pier deck, boat hull), 2 wall (quay walls, crates, cabin), 3 water\r\n";
    int onLine = 0;
    for (const auto& [key, kind] : kinds) {
        if (kind == art::kNone) continue;
        char field[32];
        // Key 0x105 with kind 2 becomes 1:05:2.
        std::snprintf(field, sizeof field, "%s%X:%02X:%d", onLine ? ", " : "", key >> 8, key & 0xFF, kind);
        text += field;
        if (++onLine == 8) {
            text += "\r\n";
            onLine = 0;
        }
    }
    if (onLine) text += "\r\n";
    platform::AtomicFile out;
    return out.Open(path) && out.Write(text) && out.Commit();
}

} // namespace footing
