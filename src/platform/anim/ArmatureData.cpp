// Reading and checking skeletal armature assets (see ArmatureData.h).
#include "anim/ArmatureData.h"

#include <stddef.h>
#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "anim/AssetReader.h"

namespace engine {
namespace {

// Turns an armature's JSON into bones, parts and animations, replacing bone names with indices on
// the way. Parse reads the bones first because the other two look their names up in them through
// FindBone. Every entry gets an AssetReader that knows its place in the file, and the first thing
// that does not fit throws, so a half-read armature never reaches the caller. The playback code
// can therefore use the stored indices without checking for missing bones.
void ReadBones(const AssetReader& r, const Json& list, ArmatureData& a) {
  for (size_t i = 0; i < list.size(); ++i) {
    const AssetReader br = r.At("bones[" + std::to_string(i) + "]");
    ArmatureBone b;
    b.name = br.Text(list[i], "name");
    // Errors name the index only until the name is known; from here on they say "bone 'Body'",
    // which is easier to find in the file.
    const AssetReader named = r.At("bone '" + b.name + "'");
    named.Members(list[i], {"name", "parent", "position", "rotation", "length"});
    // FindBone returns the first match, so a second bone of the same name could never be reached.
    if (a.FindBone(b.name) >= 0) named.Fail("a second bone of this name");
    const std::string parent = named.Text(list[i], "parent", "");
    if (!parent.empty()) {
      // Only bones already added can be found, so a parent's index is always below its child's.
      // That rules out cycles and a bone being its own parent, and lets world placements be
      // computed in one forward pass.
      b.parent = a.FindBone(parent);
      if (b.parent < 0) named.Fail("the parent '" + parent + "' is not a bone listed before it");
    }
    b.rest.position = named.Vector(list[i], "position", {0, 0});
    b.rest.rotation = named.Number(list[i], "rotation", 0.0f);
    b.length = named.Number(list[i], "length", 0.0f);
    a.bones.push_back(b);
  }
}

// Needs the finished bone list. A part without a sprite is kept with a null pointer, but a sprite
// that is named must be found.
void ReadParts(const AssetReader& r, const Json& list, ArmatureData& a) {
  for (size_t i = 0; i < list.size(); ++i) {
    const AssetReader pr = r.At("parts[" + std::to_string(i) + "]");
    ArmaturePart p;
    p.name = pr.Text(list[i], "name");
    const AssetReader named = r.At("part '" + p.name + "'");
    named.Members(list[i], {"name", "bone", "sprite", "offset", "rotation", "scale", "order"});
    const std::string bone = named.Text(list[i], "bone");
    p.bone = a.FindBone(bone);
    if (p.bone < 0) named.Fail("no bone '" + bone + "'");
    p.spriteName = named.Text(list[i], "sprite", "");
    if (!p.spriteName.empty()) {
      try {
        p.sprite = Assets::Find<Sprite>("sprite", p.spriteName);
      } catch (const std::exception& e) {
        // A loader's exception knows nothing of this armature, so it is reported again with the
        // file and the part. A lookup that returns null is a separate failure, caught below.
        named.Fail("sprite '" + p.spriteName + "' cannot be loaded: " + e.what());
      }
      if (!p.sprite) named.Fail("no sprite '" + p.spriteName + "'");
    }
    p.placement.position = named.Vector(list[i], "offset", {0, 0});
    p.placement.rotation = named.Number(list[i], "rotation", 0.0f);
    p.placement.scale = named.Vector(list[i], "scale", {1, 1});
    p.order = named.Integer(list[i], "order", 0);
    a.parts.push_back(p);
  }
}

// Reads one animation. The name and duration are required, and its tracks are stored by bone
// index, so the bones must have been read.
SkeletalAnimation ReadAnimation(const AssetReader& r, const Json& j, const ArmatureData& a) {
  SkeletalAnimation anim;
  anim.name = r.Text(j, "name");
  const AssetReader ar = r.At("animation '" + anim.name + "'");
  ar.Members(j, {"name", "duration", "playTimes", "fadeInTime", "bones"});
  anim.duration = ar.Number(j, "duration");
  // Zero is allowed: such an animation is a single pose, as its current time is then always 0.
  if (anim.duration < 0) ar.Fail("the duration must not be negative");
  anim.playTimes = ar.Integer(j, "playTimes", 1);
  // A negative count has another meaning in Armature::FadeIn, where it asks for the value stored
  // here.
  if (anim.playTimes < 0) ar.Fail("\"playTimes\" must be 0 (loop) or more");
  anim.fadeInTime = ar.Number(j, "fadeInTime", 0.0f);
  if (j.contains("bones")) {
    const Json& bones = j["bones"];
    if (!bones.is_object()) ar.Fail("\"bones\" must map bone names to tracks");
    for (auto& [boneName, tracks] : bones.items()) {
      const AssetReader tr = ar.At("bone '" + boneName + "'");
      const int bone = a.FindBone(boneName);
      if (bone < 0) tr.Fail("not a bone of the armature");
      tr.Members(tracks, {"rotation", "translation", "scale"});
      // Creates the entry even when the bone lists no curves. The animation then still claims its
      // weight on that bone, which leaves less for lower layers.
      BoneTrack& t = anim.bones[bone];
      if (tracks.contains("rotation"))
        t.rotation = Curve<float>::Read(tr.At("rotation"), tracks["rotation"], anim.duration);
      if (tracks.contains("translation"))
        t.translation = Curve<Vec2>::Read(tr.At("translation"), tracks["translation"], anim.duration);
      if (tracks.contains("scale")) t.scale = Curve<Vec2>::Read(tr.At("scale"), tracks["scale"], anim.duration);
    }
  }
  return anim;
}

}  // namespace

// Exact match by linear search, returning the first hit. While the bones are being read it sees
// only those added so far, which ReadBones depends on.
int ArmatureData::FindBone(const std::string& boneName) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<ArmatureData> ArmatureData::Parse(const Json& doc, const std::string& name, const std::string& file) {
  const AssetReader r(file);
  r.Members(doc, {"bones", "parts", "animations"});
  auto a = std::make_shared<ArmatureData>();
  // The name comes from the caller; a "name" member in the document itself is refused as unknown.
  a->name = name;
  const Json& bones = r.Array(doc, "bones");
  if (bones.empty()) r.Fail("an armature needs at least one bone");
  ReadBones(r, bones, *a);
  if (doc.contains("parts")) ReadParts(r, r.Array(doc, "parts"), *a);
  if (doc.contains("animations")) {
    const Json& list = r.Array(doc, "animations");
    for (size_t i = 0; i < list.size(); ++i) {
      SkeletalAnimation anim = ReadAnimation(r.At("animations[" + std::to_string(i) + "]"), list[i], *a);
      // Checked by hand because emplace would silently keep the first animation and drop the
      // second.
      if (a->animations.count(anim.name)) r.At("animation '" + anim.name + "'").Fail("a second animation of this name");
      a->animations.emplace(anim.name, std::move(anim));
    }
  }
  return a;
}

std::shared_ptr<ArmatureData> ArmatureData::ParseText(const std::string& text, const std::string& name,
                                                      const std::string& file) {
  return Parse(AssetReader::ParseText(text, file), name, file);
}

std::shared_ptr<ArmatureData> ArmatureData::LoadFile(const std::string& name) {
  std::string text, path;
  // Null covers only a file that cannot be opened or a name that is refused; a file with bad
  // contents throws from ParseText.
  if (!AssetReader::ReadAssetFile("armatures", name, text, path)) return nullptr;
  return ParseText(text, name, path);
}

}  // namespace engine
