// engine::ClipRecipe: sound made by code. A recipe is a JSON file, assets/sound/<name>.json,
// rendered once to mono PCM at 44100 Hz when the clip is first asked for ({"asset":"clip/<name>"}).
//
// A sound effect is a list of layers mixed together:
//   { "gain": 0.9,                                   master gain (optional, default 1)
//     "layers": [
//       { "wave": "square",                          sine | square | triangle | saw | noise
//         "freq": [880, 440],                        Hz, one value or [start, end] swept
//                                                    exponentially; for noise a low-pass
//                                                    cutoff (optional: white noise without)
//         "start": 0, "duration": 0.15,              seconds
//         "attack": 0.005, "decay": 0.1,             linear rise at the start, fall at the end
//         "gain": 0.5,                               optional, default 1
//         "duty": 0.25 } ] }                         square only: share of the period high
// Music is note patterns for a few voices at a tempo; it loops seamlessly:
//   { "gain": 0.8,
//     "music": { "tempo": 120, "stepsPerBeat": 4, "repeat": 1,
//                "voices": [ { "wave": "triangle", "gain": 0.3, "attack": 0.01, "decay": 0.1,
//                              "pattern": "C4 - E4 - G4 - . . | A3 - - - . . . ." } ] } }
// A pattern token lasts one step: a note (C4, F#3, Bb5), "-" holds the previous note one more
// step, "." is silence, "x" is a hit (noise voices, filtered at the voice's "freq"), "|" is only
// for reading. Shorter patterns repeat to the length of the longest. A note's attack and decay
// fall inside its length.
// Anything malformed (bad JSON, an unknown field or waveform, a missing duration, a bad note)
// fails with an AssetError naming the file and the place.
#pragma once
#include <memory>
#include <string>

#include "core/Assets.h"
#include "core/JsonFwd.h"
#include "core/Reflection.h"

namespace engine {

class ClipRecipe {
 public:
  static constexpr int kSampleRate = 44100;
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path, const std::string& name);
  // `file` names the recipe in error messages.
  static std::shared_ptr<AudioClip> Render(const Json& recipe, const std::string& name, const std::string& file);
};

}  // namespace engine
