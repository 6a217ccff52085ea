// Scripted runs: reading a script and playing it against the running game.
#include "app/Script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <utility>

#include "backend/Backend.h"
#include "core/Object.h"
#include "services/StandIn.h"
#include "ui/InputField.h"
#include "ui/Label.h"
#include "ui/RectLayout.h"
#include "ui/UiTesting.h"

namespace app {
namespace {
// The longest an await waits, in real time: the service answers within its own time-outs, but
// the frames before the label shows (a watched run) may crawl on a loaded or sanitised build.
constexpr std::chrono::seconds kAwaitLimit{300};

// Whether a label shows what an await waits for: the text, or its start when it ends with '*'.
bool shows(const std::string& shown, const std::string& awaited) {
  // The empty check comes first because back() needs a character. 'Score*' matches 'Score 12', a
  // lone '*' matches whatever the label shows, and a shown text shorter than the awaited start
  // does not match.
  if (awaited.empty() || awaited.back() != '*') return shown == awaited;
  return shown.compare(0, awaited.size() - 1, awaited, 0, awaited.size() - 1) == 0;
}

struct Token {
  std::string text;
  size_t begin = 0, end = 0;  // offsets in the line
  bool quoted = false;
};

// Splits a line at blanks, tabs and the carriage return that CRLF line ends leave. A quote opens a
// quoted token only at the token's start, and there is no escape, so quoted text cannot hold a
// double quote. The offsets take in the quotes, which text leaves out; RestOfLine relies on them.
std::vector<Token> Tokenise(const std::string& line, const std::string& where) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token t;
    t.begin = i;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) throw ScriptError(where + ": a quote is not closed");
      t.text = line.substr(i + 1, close - i - 1);
      t.quoted = true;
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  return out;
}

double Number(const Token& t, const std::string& where, const char* what) {
  try {
    size_t used = 0;
    const double v = std::stod(t.text, &used);
    // stod stops at the first character it cannot read, so '12abc' uses 2 of 5 and is refused;
    // isfinite refuses 'nan' and 'inf'. What stod throws is swallowed so that bad text ends in the
    // one error below, with the file and line.
    if (used == t.text.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw ScriptError(where + ": " + what + " must be a number, not '" + t.text + "'");
}

// The TEXT argument after the NAME token: one quoted token, or the rest of the line as written.
std::string RestOfLine(const std::string& line, const std::vector<Token>& tokens, size_t from) {
  // A missing text is the empty text, so expect NAME alone checks for an empty label.
  if (from >= tokens.size()) return "";
  if (tokens.size() == from + 1 && tokens[from].quoted) return tokens[from].text;
  // Cutting from the line keeps the blanks between words as typed, while those after the last word
  // are dropped. When there are several tokens, quotes stay in the text.
  std::string rest = line.substr(tokens[from].begin, tokens.back().end - tokens[from].begin);
  return rest;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A point given as fractions of the screen from the top left, in canvas units from the bottom left.
engine::Vec2 CanvasPoint(engine::Vec2 fraction) {
  // y is turned over: a fraction of 0.2 from the top lands at 0.8 of the reference height.
  return {fraction.x * engine::ui::kReferenceWidth, (1 - fraction.y) * engine::ui::kReferenceHeight};
}

}  // namespace

// Makes at most one command per line and throws ScriptError at the first bad one, so a script with
// a mistake in its last line runs nothing. Lines are counted from 1, blank and comment lines
// included, so the number in a message is the one an editor shows.
Script Script::Parse(const std::string& text, const std::string& file) {
  Script script;
  script.file = file;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = file + ":" + std::to_string(number);
    const std::vector<Token> t = Tokenise(line, where);
    // A # marks a comment only at the start of the line's first token; further on it is plain
    // argument text, so type NAME #1 types #1.
    if (t.empty() || (!t[0].quoted && t[0].text[0] == '#')) continue;
    ScriptCommand c;
    c.line = number;
    const std::string& verb = t[0].text;
    auto want = [&](size_t min, size_t max, const char* usage) {
      // t holds at least the verb here, so size() - 1 cannot wrap.
      if (t.size() - 1 < min || t.size() - 1 > max) throw ScriptError(where + ": usage: " + usage);
    };
    if (verb == "wait") {
      want(1, 1, "wait SECONDS");
      c.kind = ScriptCommand::Kind::Wait;
      c.seconds = Number(t[1], where, "SECONDS");
      if (c.seconds < 0) throw ScriptError(where + ": SECONDS cannot be negative");
    } else if (verb == "frames") {
      want(1, 1, "frames N");
      c.kind = ScriptCommand::Kind::Frames;
      const double n = Number(t[1], where, "N");
      if (n < 0 || n != std::floor(n)) throw ScriptError(where + ": N must be a whole number of frames, 0 or more");
      c.frames = static_cast<int>(n);
    } else if (verb == "tap") {
      if (t.size() != 1 && t.size() != 3)
        throw ScriptError(where + ": usage: tap, or tap X Y (fractions of the screen)");
      c.kind = ScriptCommand::Kind::Tap;
      if (t.size() == 3) {
        c.at = {static_cast<float>(Number(t[1], where, "X")), static_cast<float>(Number(t[2], where, "Y"))};
        if (c.at.x < 0 || c.at.x > 1 || c.at.y < 0 || c.at.y > 1)
          throw ScriptError(where + ": X and Y are fractions of the screen, from 0 to 1");
      }
    } else if (verb == "swipe") {
      if (t.size() != 5 && t.size() != 6)
        throw ScriptError(where + ": usage: swipe X1 Y1 X2 Y2 [SECONDS] (fractions of the screen)");
      c.kind = ScriptCommand::Kind::Swipe;
      c.at = {static_cast<float>(Number(t[1], where, "X1")), static_cast<float>(Number(t[2], where, "Y1"))};
      c.to = {static_cast<float>(Number(t[3], where, "X2")), static_cast<float>(Number(t[4], where, "Y2"))};
      for (const engine::Vec2 p : {c.at, c.to})
        if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1)
          throw ScriptError(where + ": X and Y are fractions of the screen, from 0 to 1");
      c.seconds = t.size() == 6 ? Number(t[5], where, "SECONDS") : 0.25;
      if (c.seconds <= 0) throw ScriptError(where + ": SECONDS must be more than 0");
    } else if (verb == "key") {
      want(1, 1, "key back|enter|space");
      c.kind = ScriptCommand::Kind::Key;
      const std::string& k = t[1].text;
      if (k == "back")
        c.key = engine::Key::Back;
      else if (k == "enter")
        c.key = engine::Key::Enter;
      else if (k == "space")
        c.key = engine::Key::Space;
      else
        throw ScriptError(where + ": key is back, enter or space, not '" + k + "'");
    } else if (verb == "press") {
      want(1, 1, "press NAME (in double quotes when it holds blanks)");
      c.kind = ScriptCommand::Kind::Press;
      c.name = t[1].text;
    } else if (verb == "type" || verb == "expect" || verb == "await") {
      if (t.size() < 2) throw ScriptError(where + ": usage: " + verb + " NAME TEXT");
      c.kind = verb == "type"     ? ScriptCommand::Kind::Type
               : verb == "expect" ? ScriptCommand::Kind::Expect
                                  : ScriptCommand::Kind::Await;
      c.name = t[1].text;
      c.text = RestOfLine(line, t, 2);
    } else if (verb == "ad" || verb == "purchase") {
      const std::string other = verb == "ad" ? "skip" : "fail";
      want(1, 1, verb == "ad" ? "ad complete|skip" : "purchase complete|fail");
      if (t[1].text != "complete" && t[1].text != other)
        throw ScriptError(where + ": " + verb + " ends with complete or " + other + ", not '" + t[1].text + "'");
      c.kind = verb == "ad" ? ScriptCommand::Kind::Advert : ScriptCommand::Kind::Purchase;
      c.complete = t[1].text == "complete";
    } else if (verb == "screenshot") {
      want(1, 1, "screenshot FILE");
      c.kind = ScriptCommand::Kind::Screenshot;
      c.name = t[1].text;
    } else if (verb == "quit") {
      want(0, 0, "quit");
      c.kind = ScriptCommand::Kind::Quit;
    } else {
      throw ScriptError(
          where + ": unknown command '" + verb +
          "' (wait, frames, tap, swipe, key, press, type, expect, await, ad, purchase, screenshot, quit)");
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

Script Script::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ScriptError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path);
}

// Waits and swipes divide by _frameSeconds to get their frame counts, so a value of 0 or less is
// replaced with a 60th of a second.
ScriptPlayer::ScriptPlayer(Script script, engine::Backend& backend, float frameSeconds)
    : _script(std::move(script)), _backend(backend), _frameSeconds(frameSeconds > 0 ? frameSeconds : 1.0f / 60) {}

// Gives a pending advert or purchase the answer the script chose. The answer stays stored until
// something is pending, so the ad command may stand before or after the step that opens the
// advert. It is used once, and a second ad command before that replaces it.
void ScriptPlayer::Settle() {
  using engine::StandIn;
  if (_advert && StandIn::AdvertPending()) {
    StandIn::ResolveAdvert(*_advert ? engine::AdvertOutcome::Completed : engine::AdvertOutcome::Skipped);
    _advert.reset();
  }
  if (_purchase && StandIn::PurchasePending()) {
    StandIn::ResolvePurchase(*_purchase ? engine::PurchaseOutcome::Completed : engine::PurchaseOutcome::Failed);
    _purchase.reset();
  }
}

// Records file, line and reason and moves _next past the last command. It returns false so that
// BeforeFrame can end the run with a plain return of this call.
bool ScriptPlayer::Fail(const ScriptCommand& c, const std::string& what) {
  _failed = true;
  _message = _script.file + ":" + std::to_string(c.line) + ": " + what;
  _next = _script.commands.size();
  return false;
}

bool ScriptPlayer::TakesPictures() const {
  for (const ScriptCommand& c : _script.commands)
    if (c.kind == ScriptCommand::Kind::Screenshot) return true;
  return false;
}

ScriptPlayer::Next ScriptPlayer::AfterThisFrame() const {
  using Kind = ScriptCommand::Kind;
  if (_failed) return Next::End;
  // _framesLeft still includes the frame about to run, so above 1 the current command goes on
  // after it.
  if (_framesLeft > 1) return Next::Frame;
  // The commands the next BeforeFrame runs, up to the first that takes a frame.
  for (size_t i = _next; i < _script.commands.size(); ++i) {
    const ScriptCommand& c = _script.commands[i];
    switch (c.kind) {
      case Kind::Wait:
      case Kind::Tap:
      case Kind::Swipe: return Next::Frame;
      case Kind::Frames:
        if (c.frames > 0) return Next::Frame;
        break;
      // An await may end without a frame: this one is drawn, should a screenshot follow it.
      case Kind::Await:
      case Kind::Screenshot: return Next::Picture;
      case Kind::Quit: return Next::End;
      default: break;  // press, type, expect, ad and purchase take no frame
    }
  }
  return Next::End;
}

// Works out the place in the swipe from _framesLeft, which AfterFrame lowers. A swipe of 15 moves
// has 17 frames: 0 presses at the start, 15 is at the end point still held, 16 lets go there.
// BeforeFrame makes moves at least 2, so the division is not by 0, and min holds the release frame
// at the end point.
engine::InputFrame ScriptPlayer::swipeInput() const {
  const int frame = _swipeFrames - _framesLeft;  // 0: down; _swipeFrames - 2: at the end; then up
  const int moves = _swipeFrames - 2;
  const float share = std::min(1.0f, static_cast<float>(frame) / static_cast<float>(moves));
  const engine::Vec2 p{_swipe->at.x + (_swipe->to.x - _swipe->at.x) * share,
                       _swipe->at.y + (_swipe->to.y - _swipe->at.y) * share};
  engine::InputFrame in;
  in.pointerDown = frame == 0;
  in.pointerHeld = frame <= moves;
  in.pointerPosition = CanvasPoint(p);
  return in;
}

void ScriptPlayer::AfterFrame() {
  if (_framesLeft > 0) --_framesLeft;
  // Settling here lets an answer given earlier reach an advert or purchase that came up during the
  // frame.
  Settle();
}

// Runs commands until one needs a frame (true), or the script ends or one fails (false). Commands
// that take no frame run one after another in the same call, before the world steps, so an expect
// right after a press sees no frame in between.
bool ScriptPlayer::BeforeFrame(engine::World& world) {
  using Kind = ScriptCommand::Kind;
  if (_failed) return false;
  if (_framesLeft > 0) {
    if (_swipe) world.SetInput(swipeInput());
    return true;
  }
  _swipe = nullptr;
  while (_next < _script.commands.size()) {
    const ScriptCommand& c = _script.commands[_next];
    switch (c.kind) {
      case Kind::Wait:
        ++_next;
        // Rounds up to whole frames and takes at least one, so wait 0 still lets a frame pass. The
        // 1e-6 absorbs rounding: 0.1 s at a float step of 0.02 divides to a hair over 5 and would
        // otherwise become 6.
        _framesLeft = std::max(1, static_cast<int>(std::ceil(c.seconds / _frameSeconds - 1e-6)));
        return true;
      case Kind::Frames:
        ++_next;
        _framesLeft = c.frames;
        if (_framesLeft > 0) return true;
        break;
      case Kind::Tap: {
        ++_next;
        engine::InputFrame in;
        in.pointerDown = true;
        in.pointerHeld = true;
        in.pointerPosition = CanvasPoint(c.at);
        world.SetInput(in);
        _framesLeft = 1;
        return true;
      }
      case Kind::Swipe:
        ++_next;
        // Points into _script.commands, which must not change while the swipe runs.
        _swipe = &c;
        // The pointer goes down, moves once a frame and reaches the end, then a frame lets it go.
        _swipeFrames = std::max(2, static_cast<int>(std::ceil(c.seconds / _frameSeconds - 1e-6))) + 2;
        // A swipe of 0.25 s at 60 frames a second has 15 moves, so this is 17. It must be set
        // before swipeInput, which then finds frame 0, the press.
        _framesLeft = _swipeFrames;
        world.SetInput(swipeInput());
        return true;
      case Kind::Key: {
        ++_next;
        engine::InputFrame in;
        in.PressKey(c.key);
        world.SetInput(in);
        _framesLeft = 1;
        return true;
      }
      case Kind::Press: try { engine::ui::PressButton(world, c.name);
        } catch (const std::exception& e) {
          return Fail(c, "press " + Quote(c.name) + ": " + e.what());
        }
        ++_next;
        break;
      case Kind::Type: {
        engine::Object* o = world.Find(c.name);
        engine::InputField* field = o ? o->GetComponent<engine::InputField>() : nullptr;
        if (!field) return Fail(c, "type " + Quote(c.name) + ": no active object of that name with an input field");
        field->text(c.text);
        ++_next;
        break;
      }
      case Kind::Await: {
        const engine::Object* o = world.Find(c.name);
        const engine::Label* label = o ? o->GetComponent<engine::Label>() : nullptr;
        if (label && (shows(label->text(), c.text) || shows(label->PlainText(), c.text))) {
          // Cleared so that the next await starts its own count.
          _awaitSince.reset();
          ++_next;
          break;
        }
        const auto now = std::chrono::steady_clock::now();
        // The time runs from the first look that does not match. _next stays put, so the next
        // BeforeFrame looks again.
        if (!_awaitSince) _awaitSince = now;
        if (now - *_awaitSince > kAwaitLimit)
          return Fail(c, "await " + Quote(c.name) + " " + Quote(c.text) + ": after " +
                             std::to_string(kAwaitLimit.count()) + " s it shows " +
                             (label ? Quote(label->text()) : std::string("no label of that name")));
        return true;  // another frame
      }
      case Kind::Expect: {
        const std::string what = "expect " + Quote(c.name) + " " + Quote(c.text) + ": ";
        engine::Object* o = world.Find(c.name);
        if (!o) return Fail(c, what + "no active object of that name");
        const engine::Label* label = o->GetComponent<engine::Label>();
        if (!label) return Fail(c, what + "the object has no text label");
        // Either the raw text or the plain one may match; unlike in await, a final '*' is taken
        // literally.
        if (label->text() != c.text && label->PlainText() != c.text)
          return Fail(c, what + "it shows " + Quote(label->text()));
        ++_next;
        break;
      }
      case Kind::Advert:
        _advert = c.complete;
        // Settles at once when an advert is already pending; otherwise AfterFrame tries again
        // after each frame.
        Settle();
        ++_next;
        break;
      case Kind::Purchase:
        _purchase = c.complete;
        Settle();
        ++_next;
        break;
      case Kind::Screenshot:
        if (!_backend.HasFrame()) {
          // _next is left on this command, so the next BeforeFrame comes back to it.
          _framesLeft = 1;  // nothing drawn yet: one frame first, then the picture
          return true;
        }
        try {
          _backend.SaveScreenshot(c.name);
        } catch (const std::exception& e) {
          return Fail(c, e.what());
        }
        ++_next;
        break;
      // With _next at the end, later calls return false too.
      case Kind::Quit: _next = _script.commands.size(); return false;
    }
  }
  return false;
}

}  // namespace app
