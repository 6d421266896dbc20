// The snapshot tool as a developer runs it on the game's tracks: the pictures it writes must show
// the track (road, not a sheet of fog) to whoever looks at them. Small pictures keep it cheap.
#include "tests/app/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

const std::string kTool = STREETRACE_SNAPSHOT;
const std::string kResources = STREETRACE_SOURCE_DIR "/resources";
constexpr int kWidth = 240, kHeight = 135;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG the tool wrote, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    static Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (!data) return {};
        for (int i = 0; i < p.width * p.height; ++i)
            p.pixels.push_back({data[3 * i], data[3 * i + 1], data[3 * i + 2]});
        stbi_image_free(data);
        return p;
    }

    // The share of pixels in the box (fractions of the picture, from the top left) that pass.
    template <class Test>
    double Share(double x0, double y0, double x1, double y1, Test test) const {
        int in = 0, all = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++all)
                in += test(pixels[static_cast<size_t>(y * width + x)]) ? 1 : 0;
        return all ? static_cast<double>(in) / all : 0;
    }
};

// Downtown's fog, [0.78, 0.84, 0.9] in its scene file: what the whole picture faded to when the
// camera stood outside the fog.
bool FogColoured(const Rgb& p) {
    return std::abs(p.r - 199) < 16 && std::abs(p.g - 214) < 16 && std::abs(p.b - 230) < 16;
}

// Asphalt: a dark grey with no colour to speak of.
bool RoadColoured(const Rgb& p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi - lo < 18 && lo >= 30 && hi <= 130;
}

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun Snapshot(const std::vector<std::string>& arguments, const fs::path& work) {
    std::vector<std::string> argv{kTool, "--resources", kResources, "--size",
                                  std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ToolRun run;
    {
        Program program(argv, {}, work / "output.txt");
        if (!program.started()) return run;
        run.status = program.Wait(std::chrono::seconds(120));
    }
    std::ifstream in(work / "output.txt");
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

class SnapshotToolTest : public testing::Test {
protected:
    void SetUp() override {
        work = fs::path(testing::TempDir()) / ("snapshot-" + std::to_string(getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }
    fs::path work;
};

struct ViewCase {
    const char* name;
    std::vector<std::string> arguments;
    // Where the road must show, as fractions of the picture, and how much of it at least.
    double x0, y0, x1, y1, roadShare;
};

TEST_F(SnapshotToolTest, TrackPicturesShowTheRoadNotTheFog) {
    const ViewCase cases[] = {
        // The whole circuit from above: its road runs through the middle half of the picture.
        {"overview", {"--scene", "Downtown"}, 0.25, 0.25, 0.75, 0.75, 0.03},
        // From the start line: the road ahead fills the bottom of the picture.
        {"start", {"--scene", "Downtown", "--view", "trackDowntown"}, 0.25, 0.7, 0.75, 1.0, 0.8},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = work / (std::string(c.name) + ".png");
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--out", file.string()});
        const ToolRun run = Snapshot(arguments, work);
        ASSERT_EQ(run.status, 0) << run.output;
        const Picture picture = Picture::Load(file);
        ASSERT_EQ(picture.width, kWidth) << file;
        ASSERT_EQ(picture.height, kHeight);
        const double fog = picture.Share(0, 0, 1, 1, FogColoured);
        const double road = picture.Share(c.x0, c.y0, c.x1, c.y1, RoadColoured);
        EXPECT_LT(fog, 0.2) << "most of the picture is the fog's colour";
        EXPECT_GE(road, c.roadShare) << "too little road where the road should be";
    }
}

TEST_F(SnapshotToolTest, StartOfALevelThatDoesNotRaceThereIsRefused) {
    const ToolRun run =
        Snapshot({"--scene", "Downtown", "--view", "trackHarbour", "--out", (work / "x.png").string()}, work);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("no level named 'trackHarbour' races on this scene"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(work / "x.png"));
}

} // namespace
