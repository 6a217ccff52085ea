// The browser's data folder: IDBFS (emscripten's file system kept in IndexedDB) mounted on the data
// folder, read in before the game starts and written back after every commit (see
// PersistentFolder.h). The page shows the one notice about storage (Module.onStorageLost).
#include <emscripten.h>

#include <filesystem>
#include <string>

#include "core/Log.h"
#include "store/DataFolder.h"
#include "store/PersistentFolder.h"

namespace engine {
namespace {

struct State {
  std::function<void()> ready;
  bool kept = false;
  bool told = false;  // the page has said that progress will not be kept
};

State& state() {
  static State s;
  return s;
}

// Mounts IDBFS on `path` and reads it in; calls gapstrike_storage_loaded(1 when read, 0 when the
// browser gives no storage).
// The page's JavaScript below is laid out as JavaScript.
// clang-format off
EM_JS(void, mountAndRead, (const char* path), {
  const folder = UTF8ToString(path);
  const done = (ok, why) => {
    if (!ok) console.log("gapstrike: no storage: " + why);
    _gapstrike_storage_loaded(ok ? 1 : 0);
  };
  try {
    if (typeof indexedDB === "undefined" || !indexedDB) return done(false, "this browser has no IndexedDB");
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, (err) => done(!err, err ? String(err) : ""));
  } catch (e) {
    done(false, String(e));
  }
});

// Writes the folder back; one write at a time, and one more when asked during a write. A tab that
// another has taken over (web/page.js) writes nothing more: its copy is older than the other's.
EM_JS(void, writeBack, (), {
  if (Module.tabLost) return;
  const sync = Module.gapstrikeSync || (Module.gapstrikeSync = { running: false, again: false });
  if (sync.running) { sync.again = true; return; }
  sync.running = true;
  FS.syncfs(false, (err) => {
    sync.running = false;
    if (Module.tabLost) return;
    if (err) {
      console.log("gapstrike: cannot write the storage: " + err);
      _gapstrike_storage_lost();
      return;
    }
    if (sync.again) { sync.again = false; _gapstrike_persist(); }
  });
});

EM_JS(void, tellPageStorageLost, (), {
  if (Module.onStorageLost) Module.onStorageLost();
});
// clang-format on

void lose() {
  State& s = state();
  s.kept = false;
  if (s.told) return;
  s.told = true;
  Log::Write("storage: the browser keeps no storage for the game; progress will not be kept");
  tellPageStorageLost();
}

}  // namespace

void PersistentFolder::Load(const std::function<void()>& ready) {
  State& s = state();
  s.ready = ready;
  mountAndRead(DataFolder::Create().c_str());
}

void PersistentFolder::Persist() {
  if (state().kept) writeBack();
}

bool PersistentFolder::Kept() { return state().kept; }

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void gapstrike_storage_loaded(int ok) {
  engine::State& s = engine::state();
  s.kept = ok != 0;
  if (!s.kept) engine::lose();
  if (s.ready) s.ready();
}

EMSCRIPTEN_KEEPALIVE void gapstrike_storage_lost() { engine::lose(); }

EMSCRIPTEN_KEEPALIVE void gapstrike_persist() { engine::PersistentFolder::Persist(); }
}
