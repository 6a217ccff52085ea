// TextPainter: fonts, line layout and cached glyph textures.
#include "render/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <utility>

#include "core/Log.h"
#include "core/Utf8.h"
#include "render/LazyFace.h"
#include "render/TextScripts.h"

namespace engine {
namespace {
// Counted in calls of EndFrame: a glyph texture unused for longer than this is freed there.
constexpr uint64_t kKeepFrames = 120;
// The order must match the style number in StyleIndex and FaceFile: bold adds 1, italic adds 2.
const char* const kFaces[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                               "DejaVuSans-BoldOblique.ttf"};
const char* const kFallbackFace = "DroidSansFallback.ttf";
const char* const kFullFaces = "full/";  // the full faces behind small main faces
const char* const kEmojiFace = "NotoColorEmoji.ttf";
const char* const kSystemEmojiFace = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr float kEmojiStrike = 109;  // the pixels per em of Noto Color Emoji's one bitmap size
using Face = TextPiece::Face;

// The four DejaVu faces, the fallback face (one file; bold is synthesised), the four full faces,
// the emoji face; right-to-left pieces keep fonts and textures of their own.
int StyleIndex(const TextPiece& p) {
  // The ranges must not overlap, as the number is part of the font and texture keys: main 0-3,
  // fallback 4-5, full 6-9, emoji 10, and right-to-left adds 16. A bold italic full face for a
  // right-to-left script is 6 + 3 + 16 = 25. Italic makes no difference to the fallback face.
  const int style = (p.bold ? 1 : 0) + (p.italic ? 2 : 0);
  int index = style;
  if (p.face == Face::Fallback) index = 4 + (p.bold ? 1 : 0);
  if (p.face == Face::Full) index = 6 + style;
  if (p.face == Face::Emoji) index = 10;
  return index + (p.script.empty() ? 0 : 16);
}
std::string FaceFile(const TextPiece& p) {
  const int style = (p.bold ? 1 : 0) + (p.italic ? 2 : 0);
  if (p.face == Face::Fallback) return kFallbackFace;
  if (p.face == Face::Emoji) return kEmojiFace;
  return (p.face == Face::Full ? kFullFaces : "") + std::string(kFaces[style]);
}
// Emoji are drawn from their bitmaps at one size (SDL_ttf takes the size as the bitmap's index).
int PixelSize(const TextPiece& p) {
  // Rounding lets nearby sizes share one font: 17.6 and 18.2 both open at 18.
  return p.face == Face::Emoji ? 0 : std::clamp(static_cast<int>(std::lround(p.size)), 1, 1000);
}

// Words with the blanks after them, and line breaks as tokens of their own.
std::vector<std::string> Tokens(const std::string& text) {
  // "Hello  big\nworld" gives "Hello  ", "big", "\n" and "world"; joined, the tokens are the text
  // again. Blanks at the very start form a token of their own. Going byte by byte works for UTF-8,
  // whose multi-byte characters contain no byte equal to a space or line break.
  std::vector<std::string> out;
  std::string cur;
  bool inBlanks = false;
  for (char ch : text) {
    if (ch == '\n') {
      if (!cur.empty()) out.push_back(cur);
      out.push_back("\n");
      cur.clear();
      inBlanks = false;
    } else if (ch == ' ') {
      cur += ch;
      inBlanks = true;
    } else {
      if (inBlanks) {
        out.push_back(cur);
        cur.clear();
        inBlanks = false;
      }
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}
}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, std::string fontDir)
    : _renderer(renderer), _fontDir(std::move(fontDir)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Write(std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
    // From here on Font returns null for every face, so text is neither measured nor drawn.
    _failed = true;
  }
}

TextPainter::~TextPainter() {
  // The textures belong to the renderer given to the constructor, so that renderer must still
  // exist when the painter is destroyed.
  for (auto& [k, t] : _textures) SDL_DestroyTexture(t.texture);
  // Entries can be null, because Font also stores failed opens.
  for (auto& [k, f] : _fonts)
    if (f) TTF_CloseFont(f);
}

// Tests whether the regular main face can be opened as a file, without loading it as a font. The
// result is not stored, so a later call can answer differently.
bool TextPainter::Ready() const {
  if (_failed) return false;
  const std::string path = _fontDir + "/" + kFaces[0];
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

LazyFace::State TextPainter::FaceState(const TextPiece& p) {
  if (_arrivals != LazyFace::Arrivals()) {  // a face came: look again at those that were not there
    _arrivals = LazyFace::Arrivals();
    // Faces already here keep their entry; the rest are dropped so that the lookup below asks
    // LazyFace::Find about them again.
    std::erase_if(_faceStates, [](const auto& entry) { return entry.second != LazyFace::State::Here; });
  }
  const std::string file = FaceFile(p);
  auto it = _faceStates.find(file);
  if (it == _faceStates.end()) it = _faceStates.emplace(file, LazyFace::Find(_fontDir, file)).first;
  return it->second;
}

// Fonts are cached by style, pixel size and outline, as all of these are settings of the opened
// font. A face that has not come yet returns null without being cached, so a later call tries
// again; an open that fails is stored as null.
TTF_Font* TextPainter::Font(const TextPiece& p, int outline) {
  const bool extra = p.face != Face::Main;
  if (p.face == Face::Emoji) outline = 0;  // pictures have no outline
  // A failed main face stops everything. The emoji face has its own flag, while the full and
  // fallback faces share one, so a failure there leaves the main and emoji faces working.
  if (_failed || (p.face == Face::Emoji ? _noEmoji : extra && _noFallback)) return nullptr;
  const auto key = std::make_tuple(StyleIndex(p), PixelSize(p), outline);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) {
    // One right-to-left font serves every right-to-left script.
    if (it->second && !p.script.empty()) TTF_SetFontScriptName(it->second, p.script.c_str());
    return it->second;
  }
  std::string path = _fontDir + "/" + FaceFile(p);
  // The main face skips this check and is opened directly.
  if (extra && FaceState(p) != LazyFace::State::Here) {
    // The desktop reads the emoji face where Debian's fonts-noto-color-emoji puts it.
    std::error_code error;
    if (p.face != Face::Emoji || !std::filesystem::is_regular_file(kSystemEmojiFace, error)) return nullptr;
    path = kSystemEmojiFace;
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), PixelSize(p));
  if (!f) {
    Log::Write("text: cannot open font " + path + ": " + TTF_GetError());
    // One line in the log, not one per frame; without the other faces the main face still draws.
    (p.face == Face::Emoji ? _noEmoji : extra ? _noFallback : _failed) = true;
  } else {
    if (p.face == Face::Fallback && p.bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontKerning(f, 1);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    // Without HarfBuzz in SDL_ttf this fails and text is drawn left to right, unjoined.
    TTF_SetFontDirection(f, p.script.empty() ? TTF_DIRECTION_LTR : TTF_DIRECTION_RTL);
    if (!p.script.empty()) TTF_SetFontScriptName(f, p.script.c_str());
  }
  _fonts[key] = f;
  return f;
}

// Emoji are measured and rendered at their bitmap size and shrunk afterwards: at size 54.5 the
// factor is 0.5. Every width and height from an emoji font has to pass through this.
float TextPainter::FaceScale(const TextPiece& p) { return p.face == Face::Emoji ? p.size / kEmojiStrike : 1.0f; }

float TextPainter::Ascent(const TextPiece& p) {
  TTF_Font* f = Font(p);
  return f ? static_cast<float>(TTF_FontAscent(f)) * FaceScale(p) : 0;
}

float TextPainter::Descent(const TextPiece& p) {
  TTF_Font* f = Font(p);
  // SDL_ttf gives the descent as a negative number below the baseline; the sign is turned so that
  // it can be added to the ascent.
  return f ? static_cast<float>(-TTF_FontDescent(f)) * FaceScale(p) : 0;
}

float TextPainter::LineSkip(const TextPiece& p) {
  TTF_Font* f = Font(p);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) * FaceScale(p) : 0;
}

// Splits each piece into runs that one face can draw, keeping order and style. The script is
// worked out from all the pieces together, so that they share one direction even when a single
// piece holds just digits or signs.
std::vector<TextPiece> TextPainter::ByFace(const std::vector<TextPiece>& given) {
  std::string whole;
  for (const TextPiece& piece : given) whole += piece.text;
  const std::string script = RightToLeftScript(whole);
  std::vector<TextPiece> out;
  for (TextPiece piece : given) {
    piece.script = script;
    const auto in = [&](Face face) {
      TextPiece p = piece;
      p.face = face;
      return p;
    };
    // Indexed by the Face value below, so the order here must match the enum.
    const TextPiece faces[4] = {in(Face::Main), in(Face::Full), in(Face::Fallback), in(Face::Emoji)};
    const auto has = [&](Face face, char32_t cp) {
      TTF_Font* f = Font(faces[static_cast<int>(face)]);
      return f && TTF_GlyphIsProvided32(f, cp);
    };
    // The main face, else the full face behind it, else the fallback face, else the emoji face;
    // a face that is coming (LazyFace.h) is waited for before the next one is asked for, so a
    // name in another alphabet fetches only the full face. An emoji, or a character followed by
    // the emoji selector, is drawn as a picture where there is one.
    const auto faceOf = [&](char32_t cp, bool asEmoji) -> int {  // a Face, or -1 for none (or not yet)
      // Blanks and breaks stay with the main face and so never cause another face to be asked for.
      if (cp == '\n' || cp == ' ') return static_cast<int>(Face::Main);
      if (asEmoji && has(Face::Emoji, cp)) return static_cast<int>(Face::Emoji);
      for (Face face : {Face::Main, Face::Full, Face::Fallback, Face::Emoji}) {
        if (has(face, cp)) return static_cast<int>(face);
        if (face != Face::Main && FaceState(faces[static_cast<int>(face)]) == LazyFace::State::Coming) return -1;
      }
      return -1;
    };
    const size_t first = out.size();
    for (size_t i = 0; i < piece.text.size();) {
      const size_t start = i;
      const char32_t cp = Utf8::Next(piece.text, i);
      // `after` looks one character ahead for the emoji selector without moving i, so the selector
      // is still handled in its own turn.
      size_t after = i;
      const bool asEmoji =
          EmojiByDefault(cp) || (after < piece.text.size() && Utf8::Next(piece.text, after) == kEmojiPresentation);
      // A character that attaches to the one before must be drawn by the same face to combine with
      // it. The comparison with `first` keeps it from joining a run of an earlier given piece,
      // which may have another size or colour.
      const bool attached = out.size() > first && AttachesToPrevious(cp);
      const int face = attached ? static_cast<int>(out.back().face) : faceOf(cp, asEmoji);
      // A character without a face is left out for now. As Measure and Draw split the text anew on
      // each call, it appears once its face has come.
      if (face < 0) continue;
      if (out.size() == first || out.back().face != static_cast<Face>(face)) {
        out.push_back(faces[face]);
        out.back().text.clear();
      }
      out.back().text.append(piece.text, start, i - start);
    }
    // This also covers a piece whose characters were all left out above.
    if (out.size() == first) {  // an empty piece still gives its line a height
      out.push_back(piece);
      out.back().text.clear();
    }
  }
  return out;
}

// The string is measured as a whole, so kerning between its letters counts. A missing font or a
// failed measurement gives 0.
float TextPainter::TextWidth(const TextPiece& p, const std::string& text) {
  TTF_Font* font = Font(p);
  int w = 0, h = 0;
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w) * FaceScale(p);
}

// Works in two passes: the first places tokens and breaks lines, the second trims the blanks at
// line ends and works out the sizes. The order matters because a line's last segment is known only
// when all breaks are set.
TextPainter::Layout TextPainter::Lay(const std::vector<TextPiece>& pieces, const TextBox& box) {
  Layout lay;
  lay.lines.emplace_back();
  float x = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    TTF_Font* font = Font(pieces[i]);
    // Returns the lines placed so far; the second pass, which sets widths and heights, does not
    // run.
    if (!font) return lay;
    for (const std::string& tok : Tokens(pieces[i].text)) {
      if (tok == "\n") {
        lay.lines.emplace_back();
        x = 0;
        continue;
      }
      Line* line = &lay.lines.back();
      const size_t end = tok.find_last_not_of(' ');
      // Blanks after a word do not count for wrapping. In a box 100 wide with x = 60, a word of 38
      // followed by a blank of 5 stays on the line, as 98 fits.
      const float inkWidth = end == std::string::npos ? 0 : TextWidth(pieces[i], tok.substr(0, end + 1));
      // A word wider than the box is placed at the start of a line and sticks out, since breaking
      // before it would just leave an empty line. The half pixel absorbs rounding in the widths.
      if (box.wrap && !line->segments.empty() && x + inkWidth > box.width + 0.5f) {
        lay.lines.emplace_back();
        line = &lay.lines.back();
        x = 0;
      }
      // Each piece gets one segment per line, so its words are drawn as one texture.
      if (line->segments.empty() || line->segments.back().piece != i) line->segments.push_back({"", i, x, 0});
      Segment& seg = line->segments.back();
      seg.text += tok;
      // The whole segment is measured again instead of adding up token widths, so kerning across
      // tokens is included and x matches what gets drawn.
      seg.width = TextWidth(pieces[i], seg.text);
      x = seg.x + seg.width;
    }
  }
  // Metrics, widths without the blanks that end a line.
  for (Line& line : lay.lines) {
    if (!line.segments.empty()) {
      Segment& last = line.segments.back();
      const size_t end = last.text.find_last_not_of(' ');
      // Without this trim, centred and right-aligned lines would be shifted left by their
      // invisible blanks.
      last.text = end == std::string::npos ? "" : last.text.substr(0, end + 1);
      last.width = TextWidth(pieces[last.piece], last.text);
      line.width = last.x + last.width;
    }
    for (const Segment& s : line.segments) {
      // The largest piece on a line sets its height, and all pieces share the resulting baseline.
      line.ascent = std::max(line.ascent, Ascent(pieces[s.piece]));
      line.descent = std::max(line.descent, Descent(pieces[s.piece]));
      line.skip = std::max(line.skip, LineSkip(pieces[s.piece]));
    }
    // An empty line, as between two breaks, takes its height from the first piece.
    if (line.segments.empty() && !pieces.empty()) {
      line.ascent = Ascent(pieces.front());
      line.descent = Descent(pieces.front());
      line.skip = LineSkip(pieces.front());
    }
    lay.width = std::max(lay.width, line.width);
  }
  // Every line but the last counts with its full skip, the last with its ink height: two lines
  // with skip 20, ascent 15 and descent 4 make 20 + 19 = 39.
  for (size_t i = 0; i < lay.lines.size(); ++i)
    lay.height += i + 1 < lay.lines.size() ? lay.lines[i].skip : lay.lines[i].ascent + lay.lines[i].descent;
  return lay;
}

// Text is rendered in white and the colour is left out of the key, so one texture serves every
// tint through SDL's colour modulation. The cache owns the texture; callers must not destroy it.
const TextPainter::Texture* TextPainter::Glyphs(const TextPiece& p, const std::string& text, int outline) {
  if (p.face == Face::Emoji) outline = 0;
  const auto key = std::make_tuple(StyleIndex(p), PixelSize(p), outline, text);
  auto it = _textures.find(key);
  if (it == _textures.end()) {
    TTF_Font* f = Font(p, outline);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
    Texture tex{t, s->w, s->h, _frame};
    SDL_FreeSurface(s);
    // Failures are not stored, so the next call tries again.
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (p.face == Face::Emoji) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // drawn smaller
    it = _textures.emplace(key, tex).first;
  }
  it->second.lastUsed = _frame;
  return &it->second;
}

// Uses the same splitting and layout as Draw, so the measured size fits what Draw paints with the
// same box.
Vec2 TextPainter::Measure(const std::vector<TextPiece>& given, const TextBox& box) {
  const Layout lay = Lay(ByFace(given), box);
  return {lay.width, lay.height};
}

// Returns where a caret would stand, on the baseline: after the last segment of the last line, or
// at that line's start when it is empty.
Vec2 TextPainter::Draw(const std::vector<TextPiece>& given, const TextBox& box, float alpha) {
  const std::vector<TextPiece> pieces = ByFace(given);
  const Layout lay = Lay(pieces, box);
  float y = box.y;
  // 0 is top, 1 middle, 2 bottom. Text 39 high in a box of 100 starts 30.5 lower for 1 and 61
  // lower for 2; text taller than the box moves up past its edge instead.
  if (box.vertical == 1)
    y += (box.height - lay.height) * 0.5f;
  else if (box.vertical == 2)
    y += box.height - lay.height;
  Vec2 caret{box.x, y};
  // A thin outline such as 0.3 still gets one whole pixel, since rounding alone would make it
  // vanish.
  const int outline = box.outline > 0 ? std::max(1, static_cast<int>(std::lround(box.outline))) : 0;
  for (const Line& line : lay.lines) {
    float x = box.x;
    if (box.horizontal == 1)
      x += (box.width - line.width) * 0.5f;
    else if (box.horizontal == 2)
      x += box.width - line.width;
    const float baseline = y + line.ascent;
    caret = {x, baseline};
    for (const Segment& s : line.segments) {
      const TextPiece& p = pieces[s.piece];
      const bool picture = p.face == Face::Emoji;
      const float scale = FaceScale(p);
      // Each piece hangs its own ascent above the shared baseline, so different sizes line up.
      // Rounding to whole pixels keeps the glyphs from being blurred between pixels.
      const float top = std::round(baseline - Ascent(p));
      const float left = std::round(x + s.x);
      // Set before empty segments are skipped, so the caret is right even when nothing is drawn.
      caret = {x + s.x + s.width, baseline};
      if (s.text.empty()) continue;
      if (outline > 0 && !picture) {
        // The outline goes first so that the fill covers its inner part. Its glyphs are larger by
        // the outline width on each side, hence the shift up and left below.
        if (const Texture* t = Glyphs(p, s.text, outline)) {
          SDL_SetTextureColorMod(t->texture, static_cast<Uint8>(box.outlineColor.r * 255),
                                 static_cast<Uint8>(box.outlineColor.g * 255),
                                 static_cast<Uint8>(box.outlineColor.b * 255));
          SDL_SetTextureAlphaMod(t->texture, static_cast<Uint8>(Clamp01(box.outlineColor.a * p.color.a * alpha) * 255));
          const SDL_FRect dst{left - static_cast<float>(outline), top - static_cast<float>(outline),
                              static_cast<float>(t->w), static_cast<float>(t->h)};
          SDL_RenderCopyF(_renderer, t->texture, nullptr, &dst);
        }
      }
      if (const Texture* t = Glyphs(p, s.text, 0)) {
        const Color tint = picture ? Color{1, 1, 1, p.color.a} : p.color;  // emoji keep their colours
        // Colour and alpha are state of the shared cached texture, so they must be set before each
        // copy; otherwise the tint of an earlier use would remain.
        SDL_SetTextureColorMod(t->texture, static_cast<Uint8>(Clamp01(tint.r) * 255),
                               static_cast<Uint8>(Clamp01(tint.g) * 255), static_cast<Uint8>(Clamp01(tint.b) * 255));
        SDL_SetTextureAlphaMod(t->texture, static_cast<Uint8>(Clamp01(tint.a * alpha) * 255));
        const SDL_FRect dst{left, top, static_cast<float>(t->w) * scale, static_cast<float>(t->h) * scale};
        SDL_RenderCopyF(_renderer, t->texture, nullptr, &dst);
      }
    }
    y += line.skip;
  }
  return caret;
}

// Has to run once per frame, as it advances the clock that Glyphs stamps on textures. At frame 200
// a texture last used at 79 is freed (121 is above 120), one used at 80 stays. Fonts are kept
// until the painter is destroyed.
void TextPainter::EndFrame() {
  ++_frame;
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (_frame - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
