// Text for the renderer: the bundled DejaVu Sans faces through SDL_ttf, laid out in lines (word
// wrapped to a width, aligned in a box) from runs of uniformly styled text, and drawn from
// textures kept while the same text is shown. Characters DejaVu lacks (Chinese, Japanese,
// Korean) come from the bundled Droid Sans Fallback face, emoji from Noto Color Emoji in colour
// (from the fonts folder, else where Debian's fonts-noto-color-emoji puts it); characters no face
// has are left out rather than drawn as boxes. Where the main faces are small ones (the browser
// build), the full DejaVu face under fonts/full/ comes between the main and the fallback face;
// faces that are not there yet are fetched when a text needs them (LazyFace.h). SDL_ttf shapes with HarfBuzz (Arabic
// letters join); a text with mostly right-to-left letters is shaped and laid out right to left as a whole
// (TextScripts.h); mixed-direction text is not reordered beyond that.
#pragma once
#include <stddef.h>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/Types.h"
#include "render/LazyFace.h"

struct SDL_Renderer;
struct SDL_Texture;

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so

namespace engine {

// One piece of styled text; sizes in output pixels.
struct TextPiece {
  std::string text;
  Color color{1, 1, 1, 1};
  float size = 16;
  bool bold = false, italic = false;
  // The face it is drawn with (set by the painter itself): the main face, the full face behind a
  // small main face, the face of other scripts, or the colour emoji.
  enum class Face : uint8_t { Main, Full, Fallback, Emoji } face = Face::Main;
  std::string script;  // a right-to-left text's script, shaped right to left (set by the painter)
};

struct TextBox {
  float x = 0, y = 0, width = 0, height = 0;  // output pixels, y down
  int horizontal = 1;                         // 0 left, 1 centre, 2 right
  int vertical = 1;                           // 0 top, 1 middle, 2 bottom
  bool wrap = true;
  Color outlineColor{0, 0, 0, 1};
  float outline = 0;  // output pixels
};

class TextPainter {
 public:
  TextPainter(SDL_Renderer* renderer, std::string fontDir);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws the pieces in the box; `alpha` multiplies every colour. Returns the output-pixel point
  // just after the last character (where a caret goes).
  Vec2 Draw(const std::vector<TextPiece>& pieces, const TextBox& box, float alpha = 1);
  // The width and height the pieces take when laid out in the box.
  Vec2 Measure(const std::vector<TextPiece>& pieces, const TextBox& box);
  void EndFrame();
  size_t CachedTextures() const { return _textures.size(); }
  // Whether the font files could be opened.
  bool Ready() const;

 private:
  struct Segment {  // a stretch of one style on one line
    std::string text;
    size_t piece = 0;
    float x = 0, width = 0;
  };
  struct Line {
    std::vector<Segment> segments;
    float width = 0, ascent = 0, descent = 0, skip = 0;
  };
  struct Layout {
    std::vector<Line> lines;
    float width = 0, height = 0;
  };
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  TTF_Font* Font(const TextPiece& p, int outline = 0);
  // Whether the piece's face can be opened now, or is coming (asked for when first looked at).
  LazyFace::State FaceState(const TextPiece& p);
  // Emoji come from one bitmap size, scaled to the piece's size; the other faces are opened at it.
  static float FaceScale(const TextPiece& p);
  float Ascent(const TextPiece& p);
  float Descent(const TextPiece& p);
  float LineSkip(const TextPiece& p);
  // The pieces split where the face changes, without the characters no face has.
  std::vector<TextPiece> ByFace(const std::vector<TextPiece>& pieces);
  Layout Lay(const std::vector<TextPiece>& pieces, const TextBox& box);
  float TextWidth(const TextPiece& p, const std::string& text);
  const Texture* Glyphs(const TextPiece& p, const std::string& text, int outline);

  SDL_Renderer* _renderer;
  std::string _fontDir;
  std::map<std::tuple<int, int, int>, TTF_Font*> _fonts;  // style, pixel size, outline
  std::map<std::tuple<int, int, int, std::string>, Texture> _textures;
  uint64_t _frame = 1;
  bool _failed = false;
  bool _noFallback = false;                            // the fallback face could not be opened (logged once)
  bool _noEmoji = false;                               // nor the emoji face
  std::map<std::string, LazyFace::State> _faceStates;  // by face file; looked at again on an arrival
  unsigned _arrivals = 0;
};

}  // namespace engine
