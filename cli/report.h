#pragma once
#include <string>

#include "app/VarduneDlg.h"
#include "cli/cli_host.h"
#include "cli/json.h"

// The --json reports of convert and info: one object, no Japanese text to parse except
// the failure message, which is given exactly as the box shows it.
std::string ConvertReport(const CVarduneDlg& dlg, const CliHost& host, int status);
// cells: each cell of the build as well, row-major, as the window's inspector tells it.
std::string InfoReport(const CVarduneDlg& dlg, const CliHost& host, int status, bool cells = false);

// The warnings of the last road as "warnings": [{"kind", "message", ...}], as convert gives them.
void WriteWarnings(JsonWriter& j, const CVarduneDlg& dlg);
