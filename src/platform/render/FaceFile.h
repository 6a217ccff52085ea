// engine::FaceFile: whether a font file can be opened now. The desktop reads fonts where they lie.
// The browser's page carries only the faces every screen needs; a large face used by few texts
// (the colour emoji) is served beside the page and fetched the first time a text asks for it:
// until it has arrived the answer is no, and the text draws without it. Shareable by anything
// that wants a file of the assets folder only when it is needed.
#pragma once
#include <string>

namespace engine {

class FaceFile {
 public:
  static bool Available(const std::string& path);
};

}  // namespace engine
