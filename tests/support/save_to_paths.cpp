#include "tests/support/save_to_paths.h"

#include "platform/fs.h"
#include "text/messages.h"

namespace testsupport {

namespace {

// As a run names its mask: the chip image's path with its ".bmp" replaced by "_a.bmp".
std::string MaskPathOf(const std::string& chipPath)
{
    return chipPath.substr(0, chipPath.size() < 4 ? 0 : chipPath.size() - 4) + "_a.bmp";
}

} // namespace

CRes SaveChipAndMap(ChipMaker& cm, const std::string& chipPath, const std::string& mdtPath, const std::string& pwmPath,
                    const std::string& csvPath)
{
    struct Output {
        std::string path;
        const char* failure;
        platform::AtomicFile file;
    };
    Output outputs[] = {
        {chipPath, msg::kChipSaveFailed, {}}, {MaskPathOf(chipPath), msg::kChipSaveFailed, {}},
        {mdtPath, msg::kMdtOpenFailed, {}},   {pwmPath, msg::kPwmOpenFailed, {}},
        {csvPath, msg::kCsvOpenFailed, {}},
    };
    for (Output& o : outputs)
        if (!o.file.Open(o.path)) return CRes::Failure(o.failure);
    const CRes res = cm.SaveChipAndMap(
        MapSinks{outputs[0].file, outputs[1].file, outputs[2].file, outputs[3].file, outputs[4].file});
    if (!res.m_bOK) return res;
    for (Output& o : outputs)
        if (!o.file.Commit()) return CRes::Failure(o.failure);
    return CRes::Success();
}

CRes MakeCodeImage(ChipMaker& cm, const std::string& path, const MismatchSet* mismatchSet, CLogFile* log)
{
    // A file that cannot be opened still gets its code counts logged: the writer runs on
    // and its first write fails.
    platform::AtomicFile file;
    const bool opened = file.Open(path);
    CRes res = cm.MakeCodeImage(file, mismatchSet, log);
    if (res.m_bOK && !(opened && file.Commit())) res = CRes::Failure(msg::kCodeImageSaveFailed);
    return res;
}

CRes SaveDefinitionImage(ChipMaker& cm, const std::string& defPath)
{
    platform::AtomicFile file;
    if (!file.Open(defPath)) return CRes::Failure(msg::kDefinitionImageSaveFailed);
    const CRes res = cm.SaveDefinitionImage(file);
    if (res.m_bOK && !file.Commit()) return CRes::Failure(msg::kDefinitionImageSaveFailed);
    return res;
}

} // namespace testsupport
