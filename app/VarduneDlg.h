#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DialogHost.h"
#include "app/paths.h"
#include "app/run_options.h"
#include "app/views.h"
#include "engine/ChipMaker.h"

class RunGroup;
class RunTransaction;

// How a road ended: what a command line turns into its exit status (the window shows
// the boxes and needs nothing more). Refused: an input or field was refused before any
// work; Failed: the work itself failed; Declined: the user said No to overwriting.
enum class Outcome { Success, Refused, Failed, Declined };

// The main dialog's logic: every handler and every decision, with no window of its own.
// A host (the Qt window, vardune-cli, a test) provides the controls and boxes.
class CVarduneDlg {
public:
    explicit CVarduneDlg(IDialogHost& host);
    CVarduneDlg(const CVarduneDlg&) = delete;
    CVarduneDlg& operator=(const CVarduneDlg&) = delete;

    // Start-up and window events
    bool OnInitDialog();
    void SetUpViews();
    void OnClose();

    // Input selection and loading
    void OnBrowseSrcBmp();
    void OnBrowsePresetBmp();
    void OnBrowseFootingCsv();
    void OnBrowseOutDir();
    void OnAutoSet();
    Outcome OnLoad();
    int UpperCaseAndCheckPatternOffset();
    // Steps of OnLoad up to the preview: read the fields, check and load the pictures.
    // False when a message ended the road; keepPatterns tells whether a preset was loaded.
    bool LoadInputs(bool& keepPatterns);
    // Each road that loads or converts answers a machine out of memory with one box and
    // Failed (LoadInputs: false): what it had half-built is dropped, nothing is written.

    // Convert and save
    Outcome OnConvertAndSave() { return ConvertAndSave(nullptr); }
    // One run of a group (a stage set): its files are finished but move only when the
    // group commits, and no success box is shown. Without a group, OnConvertAndSave.
    Outcome ConvertAndSave(RunGroup* group);

    // Output viewing
    void OnOpenOutDir();
    void OnViewLog();
    void OnViewCodeImage();

    void UpdateData(bool saveAndValidate) { m_host.DoDataExchange(m_fields, saveAndValidate); }
    // The fields as last read from or shown in the host's controls.
    const DialogFields& Fields() const { return m_fields; }

    // What the engine holds and, from the last convert run, the patterns whose defining
    // cell mixed palette blocks: read by reports and tests, changed only by the roads.
    const ChipMaker& Engine() const { return m_chipMaker; }
    const MismatchSet& MixedBlockPatterns() const { return m_mismatchSet; }

    // The options the next load and convert roads run with; the window leaves out nothing
    // and is not strict.
    const RunOptions& Options() const { return m_options; }
    void SetOptions(RunOptions options) { m_options = std::move(options); }
    bool Writes(run::File f) const { return !m_options.skip[f]; }
    // A dropped palette file: read by the next load; a window shows it in its palette field.
    void UsePalette(const std::string& path);
    void OnBrowsePalette();
    // The warnings of the last load or convert road, in the order the host was given them.
    const std::vector<Warning>& Warnings() const { return m_warnings; }

    // The views' zoom and frames; a window paints them from the engine, nothing else does.
    views::Panes m_views;

private:
    DialogFields m_fields;
    RunOptions m_options;
    std::vector<Warning> m_warnings;
    ChipMaker m_chipMaker;
    MismatchSet m_mismatchSet;

    void Error(const std::string& text);
    void Fail(const CRes& res) { m_host.ShowFailure(res); }
    void Notify(const std::string& text);
    void PickFileInto(std::string DialogFields::*member, pickers::Kind kind);
    CRes LoadSource();
    CRes LoadPreset();
    // The palette of m_strPalette into the engine; false when its box ended the road.
    bool LoadPalette();
    // For a truecolour source without a palette: asks, builds one beside the source and
    // takes it. Declined leaves the source's own failure to be shown.
    enum class Offer { Declined, Failed, Taken };
    Offer OfferPalette();
    // An engine step through the host's RunLongStep; its result comes back here, and a
    // std::bad_alloc it threw on whatever thread is thrown again here.
    CRes RunLong(const std::function<CRes()>& step);
    // The roads without their answer to std::bad_alloc, and that answer.
    Outcome Load();
    bool ReadInputs(bool& keepPatterns);
    Outcome ConvertAndSaveRun(RunGroup* group);
    void OutOfMemory();

    // A strict road's end once every warning is known: the one place --strict applies.
    CRes StrictResult() const;
    // Steps of the convert and viewing roads; false when a message ended the road.
    bool CheckConvertInputs();
    // What each output was when the user was asked: a later change asks again.
    using OutputStamps = std::array<std::optional<platform::FileStamp>, run::kFileCount>;
    static OutputStamps StampsOf(const paths::OutputPathSet& outputs);
    bool ConfirmOverwrite(const paths::OutputPathSet& outputs);
    Outcome LockRunFolder(RunTransaction& txn);
    bool CheckInputsAreNotOutputs(const paths::OutputPathSet& outputs);
    void PassWarnings();
    void Warn(Warning warning);
    // A preset's patterns from 1 on are replaced when the offset is 000.
    void WarnIfPresetReplaced(bool hasPreset, int offset);
    CRes RunConversion(RunTransaction& txn);
    // Views and both status lines as the engine now stands, shown in the fields.
    void ShowState();
    bool FailRun(const CRes& res);
    bool CheckOutputDirGiven();
    bool OpenOutputFile(int which, const char* missingMessage, ShowMode mode);

    IDialogHost& m_host;
};
