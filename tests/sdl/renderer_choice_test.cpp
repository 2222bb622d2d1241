#include "platform/sdl/renderer_choice.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/sdl/driver_footprint.h"
#include "platform/sdl/sdl_host.h"

namespace tv::sdl {
namespace {

// Sets SDL's variables for one case and puts the test environment back after.
class Environment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

bool windowTestsAsked() {
    return std::getenv("TOLVANE_WINDOW_TEST") && std::getenv("DISPLAY");
}

struct HostCase {
    const char* name;
    bool headless;
    const char* renderDriver;      // SDL_RENDER_DRIVER, or nullptr
    const char* framebufferAccel;  // SDL_FRAMEBUFFER_ACCELERATION, or nullptr
};

void PrintTo(const HostCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDriverUnlessItDraws : public ::testing::TestWithParam<HostCase> {};

// The host starts, draws a frame and shows it, and the process has mapped no
// OpenGL or driver library and started no thread of its own for it. Each case
// runs in a process of its own (ctest runs every test alone), so a driver
// loaded by an earlier case cannot hide or cause a failure here.
TEST_P(NoDriverUnlessItDraws, AfterTheFirstFrame) {
    const HostCase& c = GetParam();
    if (!c.headless && !windowTestsAsked()) {
        GTEST_SKIP() << "set TOLVANE_WINDOW_TEST=1 and run under an X server (xvfb-run)";
    }
    Environment env;
    if (!c.headless) env.set("SDL_VIDEODRIVER", nullptr);
    env.set("SDL_RENDER_DRIVER", c.renderDriver);
    env.set("SDL_FRAMEBUFFER_ACCELERATION", c.framebufferAccel);
    int threadsBefore = driverFootprint().threadCount;

    gui::Root::reset();
    auto* page = new gui::Component();
    page->setSize(640, 1136);
    page->setFill(gui::Color{30, 30, 40, 255});
    gui::Root::inst().addChild(page);
    engine::AppLoop loop;
    {
        SdlHost host(loop, HostOptions{.headless = c.headless});
        host.step(0);
        host.draw();
        host.present();
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(host.renderer(), &info), 0);
        EXPECT_STREQ(info.name, "software");
        DriverFootprint after = driverFootprint();
        EXPECT_TRUE(after.libraries.empty()) << fmt::format("{}", fmt::join(after.libraries, ", "));
        EXPECT_EQ(after.threadCount, threadsBefore);
    }
    gui::Root::reset();
}

INSTANTIATE_TEST_SUITE_P(Hosts, NoDriverUnlessItDraws,
                         ::testing::Values(HostCase{"Headless", true, nullptr, nullptr},
                                           HostCase{"HeadlessAskedForOpenGlFrames", true, nullptr, "1"},
                                           HostCase{"Window", false, nullptr, nullptr},
                                           HostCase{"WindowForcedToSoftware", false, "software", nullptr},
                                           HostCase{"WindowWithoutFrameAcceleration", false, nullptr, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What SDL's variables decide before anything is loaded. The test environment
// runs SDL's offscreen video, which has nothing to accelerate.
TEST(RendererChoice, SdlVariablesDecideBeforeAnythingLoads) {
    struct Case {
        bool headless;
        const char* renderDriver;
        const char* framebufferAccel;
        RendererPath expected;
    } cases[] = {
        {true, "opengl", nullptr, RendererPath::Software},  // headless never draws with OpenGL
        {false, "software", nullptr, RendererPath::Software},
        {false, "SOFTWARE", "1", RendererPath::Software},
        {false, "opengl", nullptr, RendererPath::Forced},
        {false, nullptr, "0", RendererPath::Software},
        {false, nullptr, "false", RendererPath::Software},
        {false, nullptr, nullptr, RendererPath::Software},  // offscreen video
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("SDL_VIDEODRIVER", "offscreen");
        env.set("SDL_RENDER_DRIVER", c.renderDriver);
        env.set("SDL_FRAMEBUFFER_ACCELERATION", c.framebufferAccel);
        RendererChoice choice(c.headless);
        EXPECT_EQ(choice.path(), c.expected) << c.headless << " " << (c.renderDriver ? c.renderDriver : "-") << " "
                                             << (c.framebufferAccel ? c.framebufferAccel : "-");
    }
}

TEST(RendererChoice, EmulatedOpenGlIsRecognisedByItsRendererName) {
    EXPECT_TRUE(isEmulatedOpenGl("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isEmulatedOpenGl("softpipe"));
    EXPECT_TRUE(isEmulatedOpenGl("Mesa X11 Software Rasterizer"));
    EXPECT_FALSE(isEmulatedOpenGl("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"));
    EXPECT_FALSE(isEmulatedOpenGl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(isEmulatedOpenGl("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"));
}

// On a display without a graphics card (Xvfb) the OpenGL SDL would create is
// emulated, and asking leaves nothing of it in this process.
TEST(RendererChoice, TheOpenGlProbeAnswersFromAChildAndLeavesNothingLoaded) {
    if (!windowTestsAsked()) GTEST_SKIP() << "set TOLVANE_WINDOW_TEST=1 and run under an X server (xvfb-run)";
    Environment env;
    env.set("SDL_VIDEODRIVER", nullptr);
    int threadsBefore = driverFootprint().threadCount;
    std::optional<std::string> gl = probeOpenGlRenderer(10'000);
    ASSERT_TRUE(gl.has_value());
    EXPECT_TRUE(isEmulatedOpenGl(*gl)) << *gl;
    DriverFootprint after = driverFootprint();
    EXPECT_TRUE(after.libraries.empty()) << fmt::format("{}", fmt::join(after.libraries, ", "));
    EXPECT_EQ(after.threadCount, threadsBefore);
}

}  // namespace
}  // namespace tv::sdl
