// A copy of the sample drive and a work folder beside it for the scripts,
// sockets and logs of the tmux panes a test runs the composer in; both go
// when the test ends. Skipped where tmux is not installed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "run_binary.h"
#include "test_platform.h"
#include "tmux_pane.h"

namespace vren::test {

class SampleDriveInTmux : public testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
        copySampleDrive(drive);
        work = drive.root().parent_path() / (drive.root().filename().string() + "-tmux");
        std::filesystem::create_directories(work);
    }
    void TearDown() override {
        if (!work.empty()) std::filesystem::remove_all(work);
    }

    TempDrive drive;
    std::filesystem::path work;
};

}  // namespace vren::test
