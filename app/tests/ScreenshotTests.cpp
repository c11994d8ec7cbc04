// The game in a real window on a virtual display: velk boots with --screenshots and writes a picture of the menu
// and one of the city; both must show something. Skips when xvfb-run is not installed.

#include "app/tests/AppTestSupport.h"
#include "engine/render/device/ImageCodec.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

/// True when a program of that name is on PATH.
bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

bool Load(const std::filesystem::path& file, Picture& picture)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && engine::DecodeImage(bytes, picture.width, picture.height, picture.rgba);
}

/// Distinct colours of a coarse sample (every 8th pixel of every 8th row), each channel cut to 5 bits.
std::size_t DistinctColours(const Picture& picture)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture.height; y += 8) {
        for (int x = 0; x < picture.width; x += 8) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    return colours.size();
}

TEST(Screenshot, TheMenuTheCityAndThePlayerAreDrawnInARealWindow)
{
    if (!OnPath("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth): no virtual display for the window";
    }
    app_test::TempFolder out;
    app_test::TempFolder data;
    const int code = app_test::RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", VELK_BINARY, "--screenshots",
                          (out.path / "shots").string(), "--content-dir", app_test::ContentFolder().string(),
                          "--data-dir", data.path.string()});
    ASSERT_EQ(code, 0) << "velk --screenshots failed under xvfb-run";

    Picture menu;
    Picture city;
    ASSERT_TRUE(Load(out.path / "shots" / "menu.png", menu));
    ASSERT_TRUE(Load(out.path / "shots" / "city.png", city));
    for (const Picture* picture : {&menu, &city}) {
        EXPECT_GE(picture->width, 320);
        EXPECT_GE(picture->height, 200);
    }
    // A blank or single-colour frame has one or two colours; the menu has its panel, title and button, the city
    // its sky, streets and buildings.
    EXPECT_GE(DistinctColours(menu), 3u) << "the menu picture is blank";
    EXPECT_GE(DistinctColours(city), 8u) << "the city picture is blank";
    EXPECT_NE(menu.rgba, city.rgba) << "the city picture still shows the menu";

    Picture player;
    ASSERT_TRUE(Load(out.path / "shots" / "player.png", player)) << "no picture of the player walking";
    EXPECT_GE(DistinctColours(player), 8u) << "the player picture is blank";
    EXPECT_NE(player.rgba, city.rgba) << "the camera did not move behind the player";
}

} // namespace
