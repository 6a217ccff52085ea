// The executable's front end, run as a player's machine would run it: headless play screens
// written as pictures, a scripted game over, the line printed when there is no display, and the
// exit statuses of scripts that fail.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string err;
};

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override { _dir = MakeTempFolder("gapstrike-frontend"); }
  void TearDown() override { fs::remove_all(_dir); }

  // Runs gapstrike with a fresh data folder; `env` is put before the command (e.g. "env -u DISPLAY").
  Outcome Gapstrike(const std::string& args, const std::string& env = "") {
    const std::string err = (_dir / "stderr.txt").string();
    const std::string cmd = env + " " GAPSTRIKE_BIN_DIR "/gapstrike --data-dir " + (_dir / "data").string() + " " +
                            args + " >/dev/null 2>" + err;
    const int rc = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (_dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  fs::path _dir;
};

// Distinct colours and the spread of brightness over a PNG file's pixels.
struct Picture {
  int width = 0, height = 0;
  size_t colours = 0;
  double spread = 0;
};
Picture Look(const std::string& path) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  p.width = s->w;
  p.height = s->h;
  std::set<uint32_t> colours;
  double sum = 0, sum2 = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const uint32_t v = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      colours.insert(v & 0xFFFFFF);
      const double lum = 0.3 * ((v >> 16) & 255) + 0.59 * ((v >> 8) & 255) + 0.11 * (v & 255);
      sum += lum;
      sum2 += lum * lum;
    }
  const double n = static_cast<double>(s->w) * s->h;
  p.colours = colours.size();
  p.spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
  SDL_FreeSurface(s);
  return p;
}

TEST_F(FrontEndTest, AHeadlessPlayScreenIsWrittenAsAPictureThatIsNotBlank) {
  const std::string shot = (_dir / "play.png").string();
  const Outcome r = Gapstrike("--headless --seed 7 --screen Game --frames 90 --screenshot " + shot);
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture p = Look(shot);
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  EXPECT_GT(p.colours, 2000u);  // gradients, anti-aliased art, text
  EXPECT_GT(p.spread, 20);
}

// The mean difference of two pictures of one size, per channel (0..255); -1 when they differ in
// size or cannot be read.
double MeanDifference(const std::string& a, const std::string& b) {
  SDL_Surface* la = IMG_Load(a.c_str());
  SDL_Surface* lb = IMG_Load(b.c_str());
  double mean = -1;
  if (la && lb) {
    SDL_Surface* sa = SDL_ConvertSurfaceFormat(la, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* sb = SDL_ConvertSurfaceFormat(lb, SDL_PIXELFORMAT_ARGB8888, 0);
    if (sa->w == sb->w && sa->h == sb->h) {
      double sum = 0;
      for (int y = 0; y < sa->h; ++y)
        for (int x = 0; x < sa->w; ++x) {
          const uint32_t pa = static_cast<const uint32_t*>(sa->pixels)[y * (sa->pitch / 4) + x];
          const uint32_t pb = static_cast<const uint32_t*>(sb->pixels)[y * (sb->pitch / 4) + x];
          for (int shift : {0, 8, 16})
            sum += std::abs(static_cast<int>((pa >> shift) & 255) - static_cast<int>((pb >> shift) & 255));
        }
      mean = sum / (3.0 * sa->w * sa->h);
    }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
  }
  if (la) SDL_FreeSurface(la);
  if (lb) SDL_FreeSurface(lb);
  return mean;
}

TEST_F(FrontEndTest, AWindowDrawsThePlayScreenAsHeadlessDoesWithTheSoftwareAndTheGLRenderer) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string headless = (_dir / "headless.png").string();
  ASSERT_EQ(Gapstrike("--headless --seed 7 --screen Game --frames 90 --screenshot " + headless).status, 0);
  // The renderer the machine picks (SDL's software one without a graphics device), and the one
  // the browser uses.
  for (const std::string driver : {"", "opengles2"}) {
    SCOPED_TRACE(driver.empty() ? "default" : driver);
    fs::remove_all(_dir / "data");
    const std::string shot = (_dir / ("window" + driver + ".png")).string();
    const Outcome r = Gapstrike("--seed 7 --screen Game --frames 90 --screenshot " + shot,
                                "env SDL_RENDER_DRIVER=" + driver + " xvfb-run -a -s '-screen 0 1280x1024x24'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The same scene; filtering, and sprites caught mid-growth (a window draws every frame), differ a little.
    const double d = MeanDifference(headless, shot);
    EXPECT_GE(d, 0);
    EXPECT_LT(d, 2.0);
  }
}

// A window on a machine without a sound card (or a sound server) plays silently and says so in
// one line, without the sound library's page of errors.
TEST_F(FrontEndTest, WithoutASoundDeviceTheWindowPlaysSilentlySayingSoOnce) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  fs::create_directories(_dir / "runtime");
  const Outcome r =
      Gapstrike("--frames 10", "env -u SDL_AUDIODRIVER -u PULSE_SERVER XDG_RUNTIME_DIR=" + (_dir / "runtime").string() +
                                   " xvfb-run -a");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
  if (!fs::exists("/dev/snd")) {
    EXPECT_NE(r.err.find("audio: no sound device, playing silently"), std::string::npos) << r.err;
  }
}

TEST_F(FrontEndTest, AScriptedGameOverShowsTheGameOverPanel) {
  // Throws until one meets a fragment (tapping low, clear of the panel's buttons); the panel
  // comes up 0.15 s later.
  const std::string shot = (_dir / "over.png").string();
  const std::string script =
      Write("over.txt",
            "wait 1\ntap 0.5 0.9\nwait 0.7\ntap 0.5 0.9\nwait 0.7\ntap 0.5 0.9\nwait 0.7\ntap 0.5 0.9\nwait 1\n"
            "expect Title \"GAME OVER\"\nscreenshot \"" +
                shot + "\"\n");
  const Outcome r = Gapstrike("--headless --seed 3 --screen Game --script " + script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Look(shot).width, 540);
}

TEST_F(FrontEndTest, FailuresEndWithTheirStatusAndOneLine) {
  struct Case {
    std::string args;
    std::string env;
    int status;
    std::string line;
  };
  const std::string badLine = Write("bad.txt", "frames 1\nleap 3\n");
  const std::string wrong = Write("wrong.txt", "frames 2\nexpect \"Nothing Here\" x\n");
  const Case cases[] = {
      {"", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 1,
       "gapstrike: no display: run with --headless, or under a virtual display such as xvfb-run\n"},
      {"--headless --script " + badLine, "", 2, "gapstrike: --script: " + badLine + ":2: unknown command 'leap'"},
      {"--headless --script " + (_dir / "none.txt").string(), "", 2, "cannot be read"},
      {"--headless --script " + wrong, "", 1,
       "gapstrike: " + wrong + ":2: expect \"Nothing Here\" \"x\": no active object of that name\n"},
      {"--headless --frames 1 --screenshot " + (_dir / "no" / "such.png").string(), "", 1, "cannot write screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = Gapstrike(c.args, c.env);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
  }
}

}  // namespace
