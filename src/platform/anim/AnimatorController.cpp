// Reading and checking animation state machine assets (see AnimatorController.h).
#include "anim/AnimatorController.h"

#include <stddef.h>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "anim/AssetReader.h"

namespace engine {
namespace {

// Turns a JSON description into a checked state machine. Parse works in order of dependence:
// clips, then states that refer to clips, then transitions and the default that refer to states.
// Names are resolved to indexes here, so that Animator can index the lists directly while running.
// Nested readers carry the place in the document into the error messages, and the code counts on
// Fail not returning.
AnimationClip ReadClip(const AssetReader& r, const Json& j) {
  AnimationClip clip;
  clip.name = r.Text(j, "name");
  const AssetReader cr = r.At("clip '" + clip.name + "'");
  cr.Members(j, {"name", "length", "scale", "rotation", "offset", "color"});
  clip.length = cr.Number(j, "length");
  if (clip.length < 0) cr.Fail("the length must not be negative");
  if (j.contains("scale")) clip.scale = Curve<Vec2>::Read(cr.At("scale"), j["scale"], clip.length);
  if (j.contains("rotation")) clip.rotation = Curve<float>::Read(cr.At("rotation"), j["rotation"], clip.length);
  if (j.contains("offset")) clip.offset = Curve<Vec2>::Read(cr.At("offset"), j["offset"], clip.length);
  if (j.contains("color")) clip.color = Curve<Color>::Read(cr.At("color"), j["color"], clip.length);
  return clip;
}

// Gives the index of the clip, or -1 for an explicit null, meaning a state without a clip. When
// two clips share a name, the first one is found.
int ResolveClip(const AssetReader& r, const Json& ref, const std::vector<AnimationClip>& clips) {
  if (ref.is_null()) return -1;
  // A number must be written as an integer; 1.0 is neither an integer nor a string here and is
  // refused below.
  if (ref.is_number_integer()) {
    const int i = ref.get<int>();
    if (i < 0 || i >= static_cast<int>(clips.size()))
      r.Fail("clip index " + std::to_string(i) + " is outside 0.." +
             std::to_string(static_cast<int>(clips.size()) - 1));
    return i;
  }
  if (!ref.is_string()) r.Fail("\"clip\" must name a clip or give its index");
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == ref.get<std::string>()) return static_cast<int>(i);
  r.Fail("no clip named '" + ref.get<std::string>() + "'");
}

}  // namespace

// Parse relies on the -1 for an unknown name, both to detect duplicates and to reject bad
// references.
int AnimatorController::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::HasTrigger(const std::string& trigger) const {
  // An empty trigger marks a transition taken at the clip's end, so it is not a name that can be
  // set.
  for (auto& t : transitions)
    if (!t.trigger.empty() && t.trigger == trigger) return true;
  return false;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& doc, const std::string& name,
                                                              const std::string& file) {
  const AssetReader r(file);
  r.Members(doc, {"clips", "states", "transitions", "default"});
  auto c = std::make_shared<AnimatorController>();
  c->name = name;

  if (doc.contains("clips")) {
    const Json& clips = r.Array(doc, "clips");
    for (size_t i = 0; i < clips.size(); ++i)
      c->clips.push_back(ReadClip(r.At("clips[" + std::to_string(i) + "]"), clips[i]));
  }
  for (auto& clip : c->clips) {
    // One clip with a scale curve is enough to have the scale written in every state, which lets
    // the other states return it to rest.
    c->animatesScale |= !clip.scale.Empty();
    c->animatesRotation |= !clip.rotation.Empty();
    c->animatesOffset |= !clip.offset.Empty();
    c->animatesColor |= !clip.color.Empty();
  }

  const Json& states = r.Array(doc, "states");
  if (states.empty()) r.Fail("a state machine needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    const AssetReader sr = r.At("states[" + std::to_string(i) + "]");
    AnimatorState s;
    // The name is read with a reader that knows the index, since the name is not known yet; later
    // messages quote the name.
    s.name = sr.Text(states[i], "name");
    const AssetReader named = r.At("state '" + s.name + "'");
    named.Members(states[i], {"name", "clip", "loop", "speed"});
    // Compared before the state is appended, so it cannot find itself.
    if (c->FindState(s.name) >= 0) named.Fail("a second state of this name");
    // In a transition's "from" such a name could not be told apart from the keyword.
    if (s.name == "any") named.Fail("\"any\" is reserved for transitions from every state");
    if (states[i].contains("clip")) s.clip = ResolveClip(named, states[i]["clip"], c->clips);
    s.loop = named.Boolean(states[i], "loop", false);
    // A speed of 0 is accepted: time then stands still, and the clip holds its first pose.
    s.speed = named.Number(states[i], "speed", 1.0f);
    if (s.speed < 0) named.Fail("the speed must not be negative");
    c->states.push_back(s);
  }

  if (doc.contains("transitions")) {
    const Json& ts = r.Array(doc, "transitions");
    for (size_t i = 0; i < ts.size(); ++i) {
      const AssetReader tr = r.At("transitions[" + std::to_string(i) + "]");
      tr.Members(ts[i], {"from", "trigger", "to"});
      AnimatorTransition t;
      const std::string from = tr.Text(ts[i], "from");
      const std::string to = tr.Text(ts[i], "to");
      t.trigger = tr.Text(ts[i], "trigger", "");
      // Here -1 stands for both "any" and an unknown name, so the next check has to look at the
      // text again.
      t.from = from == "any" ? -1 : c->FindState(from);
      if (from != "any" && t.from < 0) tr.Fail("no state '" + from + "' to go from");
      t.to = c->FindState(to);
      if (t.to < 0) tr.Fail("no state '" + to + "' to go to");
      // This also protects the next line, which uses the "from" index to address a state.
      if (t.trigger.empty() && t.from < 0) tr.Fail("a transition from \"any\" state needs a trigger");
      // Lets Animator skip the search through the transitions while no trigger is set and the
      // state has no such exit.
      if (t.trigger.empty()) c->states[static_cast<size_t>(t.from)].leavesAtEnd = true;
      // The order in the document is kept, and Animator uses it as the priority between
      // transitions.
      c->transitions.push_back(t);
    }
  }

  if (doc.contains("default")) {
    const std::string d = r.Text(doc, "default");
    // All states have been read by now, so the default may name any of them.
    c->defaultState = c->FindState(d);
    if (c->defaultState < 0) r.Fail("the default state '" + d + "' is not a state");
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::ParseText(const std::string& text, const std::string& name,
                                                                  const std::string& file) {
  return Parse(AssetReader::ParseText(text, file), name, file);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& name) {
  std::string text, path;
  // An asset that could not be read gives null, while one that is read but malformed fails in
  // parsing with its path in the message.
  if (!AssetReader::ReadAssetFile("anim", name, text, path)) return nullptr;
  return ParseText(text, name, path);
}

}  // namespace engine
