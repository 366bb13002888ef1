#pragma once
// A started dialog on a scripted host, with a small source and an empty output folder:
// where every convert-road test begins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/VarduneDlg.h"
#include "fake_host.h"
#include "test_support.h"

using testsupport::Snap;
using testsupport::Snapshot;

struct DialogFixture : ::testing::Test {
    FakeHost host;
    CVarduneDlg dlg{host};
    testsupport::TempDir dir;
    std::string out; // the output folder; the output name is "st"

    void SetUp() override
    {
        dlg.OnInitDialog();
        out = dir / "out";
        std::filesystem::create_directory(out);
        WriteSmallSource(dir / "src.bmp");
        host.controls.m_strOutDir = out;
        host.controls.m_strOutName = "st";
    }
};
