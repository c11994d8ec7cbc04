// A scripted run on the manual clock plays the same way every time: the crate's loot roll and where each piece
// flies, drawn from the shared generator, come out the same in two runs from fresh data folders.

#include "app/tests/AppTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RepeatableRun, TwoScriptedRunsFromFreshDataFoldersPrintTheSame)
{
    const std::string script = (std::filesystem::path(VELK_SOURCE_DIR) / "tests/scripts/CrateOnTheHomeBlock.script").string();
    std::string outputs[2];
    for (std::string& output : outputs) {
        app_test::TempFolder data;
        const std::filesystem::path log = data.path / "run.log";
        const int code = app_test::RunProgram({VELK_BINARY, "--headless", "--script", script, "--content-dir",
                                               app_test::ContentFolder().string(), "--data-dir",
                                               (data.path / "data").string()},
                                              log);
        output = ReadAll(log);
        ASSERT_EQ(code, 0) << output;
    }
    ASSERT_NE(outputs[0].find("hit Crate"), std::string::npos) << outputs[0];
    EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
