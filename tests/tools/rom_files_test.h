// What the rom and patch command tests share: a fresh folder a test, ROM files
// written into it, and the command run there as a real process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "command_process.h"
#include "rom_images.h"

namespace quorvantis::command_test {

class RomFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("quorvantis-rom-command-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ProcessResult run(const std::vector<std::string>& args) {
        return runProcess(QUORVANTIS_SHEETS_COMMAND, args, dir_);
    }
    std::string file(const std::string& name, const rom_test::Bytes& bytes) {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

}  // namespace quorvantis::command_test
