// Reading sound recipes and synthesising their clips (see ClipRecipe.h).
#include "audio/ClipRecipe.h"

#include <stddef.h>
#include <stdint.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/ClipWorker.h"

namespace engine {
namespace {
// Turns a JSON recipe into a mono clip in two stages. Render first checks the recipe and flattens
// it, through ReadLayers or ReadMusic, into tones with absolute start times and a total length, so
// a malformed recipe throws before a clip is made. The samples come later from a closure that owns
// the tones, adds them into a zeroed buffer with Mix and applies the master gain. That closure
// goes to the clip worker or, with the null device, waits until something asks for the samples.
constexpr double kMaxSeconds = 600;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One sounding element: a layer of an effect, or one note of a music voice.
struct Tone {
  Wave wave = Wave::Sine;
  double f0 = 440, f1 = 440;  // Hz (noise: low-pass cutoff, 0 = none)
  double start = 0, duration = 0, attack = 0, decay = 0, gain = 1, duty = 0.5;
  uint32_t seed = 1;
};

// Where a value sits in the recipe, for error messages.
struct Place {
  // Held by reference, so the file name must outlive the Place and those made from it with At.
  const std::string& file;
  std::string path;
  [[noreturn]] void Fail(const std::string& what) const {
    throw AssetError(file + ": " + (path.empty() ? "" : path + ": ") + what);
  }
  Place At(const std::string& key) const { return {file, path.empty() ? key : path + "." + key}; }
  Place At(size_t i) const { return {file, path + "[" + std::to_string(i) + "]"}; }
};

void OnlyKnown(const Json& j, const Place& at, std::initializer_list<const char*> known) {
  if (!j.is_object()) at.Fail("expected an object");
  for (auto& item : j.items()) {
    const std::string& key = item.key();
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
      at.Fail("unknown field \"" + key + "\"");
  }
}

// The range applies to a value that is present; the fallback is returned unchecked. Required
// fields can therefore pass a fallback of 0 that lies outside their own range.
double Number(const Json& j, const char* key, const Place& at, double fallback, double lo, double hi,
              bool required = false) {
  if (!j.contains(key)) {
    if (required) at.Fail(std::string("\"") + key + "\" is required");
    return fallback;
  }
  const Json& v = j[key];
  if (!v.is_number()) at.At(key).Fail("expected a number");
  const double d = v.get<double>();
  // The negated test also rejects NaN, for which both comparisons are false.
  if (!(d >= lo && d <= hi)) {
    std::ostringstream s;
    s << d << " is outside " << lo << " to " << hi;
    at.At(key).Fail(s.str());
  }
  return d;
}

Wave ReadWave(const Json& j, const Place& at) {
  if (!j.contains("wave")) at.Fail("\"wave\" is required");
  if (!j["wave"].is_string()) at.At("wave").Fail("expected a text");
  const std::string w = j["wave"].get<std::string>();
  if (w == "sine") return Wave::Sine;
  if (w == "square") return Wave::Square;
  if (w == "triangle") return Wave::Triangle;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  at.At("wave").Fail("unknown waveform \"" + w + "\" (sine, square, triangle, saw, noise)");
}

// The wave must be read into t first, because noise alone may leave out the frequency. Both ends
// then become 0, which makes Mix bypass its low-pass filter.
void ReadFrequency(const Json& j, const Place& at, Tone& t) {
  if (!j.contains("freq")) {
    if (t.wave != Wave::Noise) at.Fail("\"freq\" is required");
    t.f0 = t.f1 = 0;
    return;
  }
  const Json& f = j["freq"];
  auto one = [&](const Json& v, const Place& p) {
    if (!v.is_number() || !(v.get<double>() >= 1 && v.get<double>() <= 20000))
      p.Fail("expected a frequency of 1 to 20000 Hz");
    return v.get<double>();
  };
  if (f.is_array()) {
    if (f.size() != 2) at.At("freq").Fail("expected [start, end]");
    t.f0 = one(f[0], at.At("freq"));
    t.f1 = one(f[1], at.At("freq"));
  } else {
    t.f0 = t.f1 = one(f, at.At("freq"));
  }
}

// The envelope and gain fields shared by layers and voices.
void ReadShape(const Json& j, const Place& at, Tone& t) {
  t.attack = Number(j, "attack", at, 0.005, 0, kMaxSeconds);
  t.decay = Number(j, "decay", at, 0.02, 0, kMaxSeconds);
  t.gain = Number(j, "gain", at, 1, 0, 4);
  t.duty = Number(j, "duty", at, 0.5, 0.01, 0.99);
}

// Frequency of a note name such as "A4", "C#5" or "Bb3"; 0 when it is not one.
double NoteFrequency(const std::string& token) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return 0;
  int semitone = kSemitone[token[0] - 'A'];
  size_t i = 1;
  if (token[i] == '#')
    ++semitone, ++i;
  else if (token[i] == 'b')
    --semitone, ++i;
  // Exactly one octave digit must be left: "C#" leaves none and "C10" leaves two, so both are
  // refused.
  if (i + 1 != token.size() || token[i] < '0' || token[i] > '8') return 0;
  // A4 gives 12 * 5 + 9 = 69, hence 440 Hz. An accidental may cross the octave: Cb4 gives 59, the
  // same as B3.
  const int midi = 12 * (token[i] - '0' + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A xorshift step: a state of 0 would stay 0 for good, so the caller must start from another
// value.
uint32_t NextNoise(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// Softens the corners of square and saw waves, which would otherwise alias harshly.
double PolyBlep(double t, double dt) {
  // Here t is the phase and dt its advance per sample. The correction runs from -1 at the wrap to
  // 0 one sample later, and rises from 0 to 1 over the sample before it. Frequencies stop at 20000
  // Hz, so dt stays below 0.5 and the two ranges do not overlap.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Adds one tone into the buffer; with `wrap`, samples past the end continue from the start.
void Mix(const Tone& t, std::vector<float>& out, bool wrap) {
  const size_t first = static_cast<size_t>(std::llround(t.start * ClipRecipe::kSampleRate));
  const size_t count = static_cast<size_t>(std::llround(t.duration * ClipRecipe::kSampleRate));
  double attack = t.attack, decay = t.decay;
  // An envelope too long for its tone shrinks in proportion: attack 0.3 and decay 0.1 in a tone of
  // 0.2 s become 0.15 and 0.05.
  if (attack + decay > t.duration && attack + decay > 0) {
    const double k = t.duration / (attack + decay);
    attack *= k;
    decay *= k;
  }
  const double sr = ClipRecipe::kSampleRate;
  double phase = 0, low = 0;
  uint32_t noise = t.seed * 2654435761u + 12345u;
  if (noise == 0) noise = 1;
  for (size_t i = 0; i < count; ++i) {
    const double time = i / sr;
    const double u = t.duration > 0 ? time / t.duration : 0;
    // The sweep is even in pitch, not in Hz: 880 to 440 passes about 622 Hz halfway. The tests for
    // 0 keep unfiltered noise out of the division.
    const double f = t.f0 == t.f1 || t.f0 <= 0 || t.f1 <= 0 ? t.f0 : t.f0 * std::pow(t.f1 / t.f0, u);
    double env = 1;
    if (attack > 0 && time < attack) env = time / attack;
    const double left = t.duration - time;
    if (decay > 0 && left < decay) env = std::min(env, left / decay);
    const double dt = f / sr;
    double v = 0;
    switch (t.wave) {
      case Wave::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
      case Wave::Saw: v = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Wave::Square: {
        v = phase < t.duty ? 1.0 : -1.0;
        v += PolyBlep(phase, dt);
        // Shifting the phase by the duty puts the falling edge at 0, and the correction is
        // subtracted because this edge goes down. With a duty of 0.25, phase 0.25 gives -1 + 1 =
        // 0, the middle of the step.
        v -= PolyBlep(std::fmod(phase + 1.0 - t.duty, 1.0), dt);
        break;
      }
      case Wave::Noise: {
        const double white = (NextNoise(noise) / 4294967295.0) * 2.0 - 1.0;
        if (f > 0) {
          // A one-pole low-pass: low carries over from sample to sample and moves towards the
          // white noise faster as the cutoff rises.
          low += (1.0 - std::exp(-2 * std::numbers::pi * f / sr)) * (white - low);
          v = low * 1.5;  // the filter takes level away; give some back
        } else {
          v = white;
        }
        break;
      }
    }
    // Adding up the phase keeps the wave continuous while a sweep changes f; the next line holds
    // it in 0..1, as the wave formulas expect.
    phase += dt;
    phase -= std::floor(phase);
    size_t at = first + i;
    if (at >= out.size()) {
      // Without wrapping, the break ends the whole tone, since later indices lie further past the
      // end.
      if (!wrap || out.empty()) break;
      at %= out.size();
    }
    out[at] += static_cast<float>(v * env * t.gain);
  }
}

void ReadLayers(const Json& layers, const Place& at, std::vector<Tone>& tones, double& length) {
  if (!layers.is_array() || layers.empty()) at.Fail("expected a list of at least one layer");
  for (size_t i = 0; i < layers.size(); ++i) {
    const Place p = at.At(i);
    const Json& l = layers[i];
    OnlyKnown(l, p, {"wave", "freq", "start", "duration", "attack", "decay", "gain", "duty"});
    Tone t;
    t.wave = ReadWave(l, p);
    ReadFrequency(l, p, t);
    ReadShape(l, p, t);
    t.start = Number(l, "start", p, 0, 0, kMaxSeconds);
    t.duration = Number(l, "duration", p, 0, 0.001, kMaxSeconds, true);
    t.seed = static_cast<uint32_t>(i + 1);
    length = std::max(length, t.start + t.duration);
    tones.push_back(t);
  }
}

// Works in two passes: each pattern is first parsed into notes counted in steps, then, once the
// longest pattern is known, all voices are laid out as tones in seconds.
void ReadMusic(const Json& m, const Place& at, std::vector<Tone>& tones, double& length) {
  OnlyKnown(m, at, {"tempo", "stepsPerBeat", "repeat", "voices"});
  const double tempo = Number(m, "tempo", at, 0, 20, 400, true);
  const double stepsPerBeat = Number(m, "stepsPerBeat", at, 4, 1, 16);
  const int repeat = static_cast<int>(Number(m, "repeat", at, 1, 1, 64));
  // At tempo 120 with 4 steps per beat, a step lasts 0.125 s.
  const double step = 60.0 / tempo / stepsPerBeat;
  if (!m.contains("voices") || !m["voices"].is_array() || m["voices"].empty())
    at.At("voices").Fail("expected a list of at least one voice");

  struct Note {
    double freq;  // 0 for a noise hit at the voice's cutoff
    size_t first, steps;
  };
  std::vector<std::pair<Tone, std::vector<Note>>> voices;
  std::vector<size_t> patternSteps;
  for (size_t i = 0; i < m["voices"].size(); ++i) {
    const Place p = at.At("voices").At(i);
    const Json& v = m["voices"][i];
    OnlyKnown(v, p, {"wave", "freq", "attack", "decay", "gain", "duty", "pattern"});
    Tone base;
    base.wave = ReadWave(v, p);
    if (v.contains("freq") || base.wave == Wave::Noise) ReadFrequency(v, p, base);
    ReadShape(v, p, base);
    base.seed = static_cast<uint32_t>(1000 + i);
    if (!v.contains("pattern") || !v["pattern"].is_string()) p.Fail("\"pattern\" is required (a text of notes)");
    std::istringstream tokens(v["pattern"].get<std::string>());
    std::vector<Note> notes;
    size_t steps = 0;
    std::string tok;
    while (tokens >> tok) {
      if (tok == "|") continue;
      if (tok == ".") {
        ++steps;
      } else if (tok == "-") {
        // A hold lengthens a note that ends exactly at this step. After "." or at the start of the
        // pattern it counts as a silent step.
        if (!notes.empty() && notes.back().first + notes.back().steps == steps) ++notes.back().steps;
        ++steps;
      } else if (tok == "x") {
        if (base.wave != Wave::Noise)
          p.At("pattern").Fail("\"x\" at step " + std::to_string(steps + 1) + " is for noise voices");
        notes.push_back({0, steps++, 1});
      } else {
        const double f = NoteFrequency(tok);
        if (f <= 0) p.At("pattern").Fail("bad note \"" + tok + "\" at step " + std::to_string(steps + 1));
        notes.push_back({f, steps++, 1});
      }
    }
    if (steps == 0) p.At("pattern").Fail("the pattern has no steps");
    patternSteps.push_back(steps);
    voices.push_back({base, std::move(notes)});
  }
  const size_t songSteps = *std::max_element(patternSteps.begin(), patternSteps.end());
  for (size_t vi = 0; vi < voices.size(); ++vi) {
    const auto& [base, notes] = voices[vi];
    const size_t len = patternSteps[vi];
    for (int r = 0; r < repeat; ++r)
      for (size_t offset = 0; offset < songSteps; offset += len)
        for (const Note& n : notes) {
          const size_t at = r * songSteps + offset + n.first;
          // Notes are stored in step order, so the first one past the song's end finishes this
          // copy. A 3-step pattern in an 8-step song starts at 0, 3 and 6, and the last copy keeps
          // two steps.
          if (offset + n.first >= songSteps) break;
          Tone t = base;
          if (n.freq > 0) t.f0 = t.f1 = n.freq;
          t.start = at * step;
          t.duration = std::min(n.steps, songSteps - offset - n.first) * step;
          // Seeding by voice and position gives noise hits different samples, yet the same ones on
          // each rendering.
          t.seed = base.seed * 7919u + static_cast<uint32_t>(at);
          tones.push_back(t);
        }
  }
  // Counted from steps rather than the last note, so closing silence stays in the loop.
  length = songSteps * repeat * step;
}
}  // namespace

std::shared_ptr<AudioClip> ClipRecipe::LoadFile(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  if (!in) throw AssetError(path + ": cannot be read");
  Json doc;
  try {
    doc = Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw AssetError(path + ": not valid JSON: " + e.what());
  }
  return Render(doc, name, path);
}

std::shared_ptr<AudioClip> ClipRecipe::Render(const Json& recipe, const std::string& name, const std::string& file) {
  const Place top{file, ""};
  OnlyKnown(recipe, top, {"gain", "layers", "music"});
  const bool music = recipe.contains("music");
  // Equality catches both wrong cases, having both fields or neither.
  if (music == recipe.contains("layers")) top.Fail("a recipe has either \"layers\" or \"music\"");
  const double gain = Number(recipe, "gain", top, 1, 0, 4);
  std::vector<Tone> tones;
  double length = 0;
  if (music)
    ReadMusic(recipe["music"], top.At("music"), tones, length);
  else
    ReadLayers(recipe["layers"], top.At("layers"), tones, length);
  if (length > kMaxSeconds) top.Fail("the sound lasts longer than 600 s");

  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kSampleRate;
  // The small subtraction stops rounding from adding a sample: 6615.0000001 still gives 6615.
  const size_t count = static_cast<size_t>(std::ceil(length * kSampleRate - 1e-6));
  auto render = [tones = std::move(tones), count, gain, music] {
    std::vector<float> samples(count, 0.0f);
    for (const Tone& t : tones) Mix(t, samples, music);
    // Master gain, then a soft knee above 0.8 so loud mixes round off instead of clipping.
    for (float& s : samples) {
      double v = s * gain;
      const double a = std::fabs(v);
      // At 0.8 the curve joins with the same slope, then flattens towards 1: a level of 1.0
      // becomes about 0.95.
      if (a > 0.8) v = std::copysign(0.8 + 0.2 * std::tanh((a - 0.8) / 0.2), v);
      s = static_cast<float>(v);
    }
    return samples;
  };
  // A device that plays gets the samples rendered on the worker thread from now; the silent one
  // never asks for them, so they are rendered only if something else does.
  const bool plays = std::string(AudioDevice::Current().Name()) != "null";
  // The sample count is handed over at once, ahead of the samples. The deferred future renders on
  // whichever thread first waits for it.
  clip->SetPending(count, plays ? ClipWorker::Render(std::move(render))
                                : std::async(std::launch::deferred, std::move(render)).share());
  return clip;
}

}  // namespace engine
