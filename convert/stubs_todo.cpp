// Placeholder bodies until the conversion stages land; each moves to its own file.
#include "core/ChipMaker.h"

// Returns success without opening the file, so the footing tables keep what they held.
CRes ChipMaker::LoadFootingCsv(const std::string&, CLogFile*) { return CRes::Success(); }
// Gives status 1 for any arguments, which callers read as no fit.
BgMapEntry ChipMaker::ComparePattern(int, int, int, bool) const { return BgMapEntry::NoFit(); }
BgMapEntry ChipMaker::MatchCell(int, int, MismatchSet*, bool, CLogFile*) { return BgMapEntry::NoFit(); }
// Leaves m_bgMap and m_nDefCount untouched.
CRes ChipMaker::BuildBgMap(int, bool, MismatchSet*, bool, CLogFile*) { return CRes::Success(); }
CRes ChipMaker::MakeCodeImage(const std::string&, const MismatchSet*, CLogFile*) { return CRes::Success(); }
// Neither the image nor the count map is changed.
CRes ChipMaker::DrawCodeCell(int, int, int, int, DibImage&, std::uint32_t, std::uint32_t, std::map<int, int>&) const
{
    return CRes::Success();
}
// Success here does not mean that files exist.
CRes ChipMaker::SaveChipAndMap(const std::string&, const std::string&, const std::string&, const std::string&)
{
    return CRes::Success();
}
CRes ChipMaker::SaveDefinitionImage(const std::string&) { return CRes::Success(); }
CRes ChipMaker::DrawPatternNumber(int, int, int, DibImage&, std::uint32_t) const { return CRes::Success(); }
