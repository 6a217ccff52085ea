// The page around the game: the command line from the query string (with its addresses checked),
// the download of the game's files with a progress bar, the one message shown when the game cannot
// start, the canvas, the hidden input that brings up a phone's keyboard, the faces fetched when a
// text needs them, the one notice about storage, one playing tab at a time, the service worker.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const textEntry = document.getElementById("text-entry");
  const message = document.getElementById("message");
  const loading = document.getElementById("loading");
  const build = window.gapstrikeBuild;  // build.js: this build's files, their sizes and hashes

  // ---- Addresses a link may name ----

  // The address `value` names (relative to this page), when it is one the page may fetch for a
  // link: this page's own origin, or a data: address when `allowData`. Otherwise null: a link from
  // anywhere could otherwise make the game play another site's script (or replay) against the
  // player's profile, or send the profile to another site's service.
  function sameOriginAddress(value, { allowData = false } = {}) {
    let url;
    try {
      url = new URL(value, location.href);
    } catch {
      return null;
    }
    if (url.protocol === "data:") return allowData ? url.href : null;
    return url.origin === location.origin ? url.href : null;
  }
  window.gapstrikeSameOriginAddress = sameOriginAddress;

  // ---- The command line ----

  // The query string is the game's command line: "?autoplay&levels=3" runs
  // "gapstrike --autoplay --levels 3". A --script or a --replay names a same-origin or data:
  // address; the page fetches it into the game's file system before the game starts. --server may
  // name only this page's own origin (which is also the default).
  const params = new URLSearchParams(location.search);
  const args = [];
  const fetches = [];
  const refused = [];
  const fetchedFiles = { "--script": ".txt", "--replay": ".json" };
  for (const [name, value] of params) {
    const option = "--" + name.replace(/^-+/, "");
    if (option in fetchedFiles && value !== "") {
      const url = sameOriginAddress(value, { allowData: true });
      if (!url) {
        refused.push(`?${name}= may name only a file of this site or a data: address, not ${value}`);
        continue;
      }
      const path = "/run/" + option.slice(2) + "-" + fetches.length + fetchedFiles[option];
      fetches.push({ url, path });
      args.push(option, path);
      continue;
    }
    if (option === "--server" && !sameOriginAddress(value)) {
      refused.push(`?${name}= may name only this site's own player service (${location.origin}), not ${value}`);
      continue;
    }
    args.push(option);
    if (value !== "") args.push(value);
  }
  if (!params.has("server") && !params.has("--server")) args.push("--server", location.origin + "/api");

  // ---- Loading and the message when the game cannot start ----

  let started = false;  // the game drew its first frame

  // The one message shown instead of the game: what went wrong, and one button. Before the first
  // frame only (later errors are the game's own to report); the first one stays.
  function showStartupError(text, button) {
    if (started || !document.getElementById("startup-error").hidden) return;
    loading.hidden = true;
    const box = document.getElementById("startup-error");
    document.getElementById("startup-error-text").textContent = text;
    const action = box.querySelector("button");
    action.textContent = button.label;
    action.onclick = button.run;
    box.hidden = false;
    console.error("gapstrike: the page cannot start the game: " + text);
  }
  const reloadButton = { label: "Reload", run: () => location.reload() };
  // The page without the link's options: the player's saved game is in the browser's storage and
  // stays as it is.
  const startAnywayButton = { label: "Start anyway", run: () => location.replace(location.pathname) };

  function showProgress(fraction) {
    const percent = Math.floor(Math.min(1, fraction) * 100);
    loading.querySelector(".fill").style.width = percent + "%";
    loading.querySelector(".percent").textContent = percent + "%";
    loading.setAttribute("aria-valuenow", String(percent));
  }

  function browserDraws() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch {
      return false;
    }
  }

  // The game's large files, fetched here so that the bar can follow them; their sizes come from
  // build.js. Resolves with their bytes by name.
  async function download(names) {
    const total = names.reduce((sum, name) => sum + build.files[name].size, 0);
    const received = {};
    const report = () => showProgress(Object.values(received).reduce((a, b) => a + b, 0) / total);
    const one = async (name) => {
      let reply;
      try {
        reply = await fetch(name);
      } catch {
        throw new Error(`${name} could not be downloaded (no connection)`);
      }
      if (!reply.ok) throw new Error(`${name} could not be downloaded (HTTP ${reply.status})`);
      const reader = reply.body.getReader();
      const parts = [];
      received[name] = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        received[name] += value.length;
        report();
      }
      const bytes = new Uint8Array(received[name]);
      let at = 0;
      for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
      }
      return [name, bytes.buffer];
    };
    return Object.fromEntries(await Promise.all(names.map(one)));
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be downloaded`));
      document.body.appendChild(script);
    });
  }

  // A new build the service worker has kept ready is taken now, before any of this build's files
  // are loaded: the worker takes over and the page starts again on the new build's files. The
  // browser may hold the hand-over back (while another page of the old build lives on); then
  // this start runs the installed build, whole, and a later one takes the new build.
  async function takeWaitingBuild() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return false;
    // The worker in charge hands over once it has served the page's own files.
    if (document.readyState !== "complete") await new Promise((resolve) => addEventListener("load", resolve, { once: true }));
    const registration = await navigator.serviceWorker.getRegistration().catch(() => null);
    const waiting = registration && registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) return false;
    return new Promise((resolve) => {
      let decided = false;  // a hand-over that comes after this start went on is left to the next
      const decide = (again) => {
        if (decided) return;
        decided = true;
        resolve(again);
        if (again) location.reload();
      };
      waiting.addEventListener("statechange", () => waiting.state === "activated" && decide(true));
      navigator.serviceWorker.addEventListener("controllerchange", () => decide(true), { once: true });
      setTimeout(() => decide(false), 3000);
      waiting.postMessage("take-over");
    });
  }

  async function start() {
    if (refused.length) return showStartupError("This link cannot be used: " + refused.join("; ") + ".", startAnywayButton);
    if (!browserDraws())
      return showStartupError("This browser cannot draw the game: WebGL 2 is switched off or missing.", reloadButton);
    if (await takeWaitingBuild()) return;
    try {
      const files = await download(["gapstrike.wasm", "gapstrike.data"]);
      Module.wasmBinary = files["gapstrike.wasm"];
      Module.getPreloadedPackage = (name) => files[name.split("/").pop()];
      await loadScript("gapstrike.js");
    } catch (error) {
      showStartupError(`The game could not be loaded: ${error.message}. Check the connection and reload.`, reloadButton);
    }
  }

  // ---- Typing ----

  function say(text, seconds) {
    message.textContent = text;
    message.hidden = false;
    if (seconds) setTimeout(() => { message.hidden = true; }, seconds * 1000);
  }

  // One tab plays at a time. Each tab holds its own copy of the store in memory and writes the
  // whole of it back after every save, so two playing tabs would write over each other's progress.
  // The tab holding the lock "gapstrike-player" plays; any other says so and waits, with a button
  // that takes over: the page is loaded again and takes the lock from the playing tab, so its game
  // starts from the store as the other tab last wrote it, and the other tab stops at once, before
  // it can write again (it offers the same button). A browser without the Web Locks API plays in
  // every tab as before.
  const takeOver = "gapstrike-take-over";
  const otherTab = document.getElementById("other-tab");
  document.getElementById("play-here").addEventListener("click", () => {
    sessionStorage.setItem(takeOver, "1");
    location.reload();
  });
  function showOtherTab() {
    message.hidden = true;
    otherTab.hidden = false;
  }
  // The tabs tell each other when one has stopped: the tab taking over reads the storage only
  // after the other's last write has landed (or after two seconds, for a tab that cannot answer).
  const tabs = "BroadcastChannel" in window ? new BroadcastChannel("gapstrike-tabs") : null;
  function whenWrittenBack(then) {
    const sync = Module.gapstrikeSync;
    if (!sync || !sync.running) return then();
    setTimeout(() => whenWrittenBack(then), 20);
  }
  // Stops the game of a tab that another has taken over: no frame, and no write to the storage.
  function lostTheTab() {
    Module.tabLost = true;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    showOtherTab();
    whenWrittenBack(() => tabs && tabs.postMessage("stopped"));
  }
  function otherTabStopped() {
    return new Promise((stopped) => {
      if (!tabs) return stopped();
      const done = () => {
        tabs.removeEventListener("message", heard);
        clearTimeout(late);
        stopped();
      };
      const heard = (event) => event.data === "stopped" && done();
      tabs.addEventListener("message", heard);
      const late = setTimeout(done, 2000);
    });
  }
  // Runs `play` while this tab holds the lock; a tab that takes it from another first waits for
  // that one to stop. Resolves false when another tab plays.
  function lock(mode, play) {
    const stopped = mode.steal ? otherTabStopped() : null;
    return new Promise((held) => {
      navigator.locks.request("gapstrike-player", mode, async (lock) => {
        if (!lock) return held(false);
        if (stopped) await stopped;
        held(true);
        play();
        return new Promise(() => {});  // held for as long as the page lives
      }).catch((error) => {
        if (error.name === "AbortError") return lostTheTab();  // another tab took the lock
        console.log("gapstrike: no tab lock: " + error);
        held(true);
        play();
      });
    });
  }
  // Resolves once this tab may play.
  function holdTheTab() {
    if (!navigator.locks) return Promise.resolve();
    const takingOver = sessionStorage.getItem(takeOver) === "1";
    sessionStorage.removeItem(takeOver);
    return new Promise((mayPlay) => {
      lock({ ifAvailable: true }, mayPlay).then((held) => {
        if (held) return;
        if (takingOver) lock({ steal: true }, mayPlay);
        else showOtherTab();
      });
    });
  }

  // Typing into the hidden input goes to the game's focused text field. A frame's input holds
  // its typed text and one key, not their order, so the edits wait here in order and each frame
  // takes the text typed up to the next key, or that one key (a phone's autocorrection deletes and
  // types in one burst).
  const edits = [];
  function focusTextEntry() {
    if (Module.textWanted && document.activeElement !== textEntry) textEntry.focus({ preventScroll: true });
  }
  function handOverTyping() {
    if (!edits.length) return;
    if (edits[0].key !== undefined) return Module._gapstrike_type_key(edits.shift().key);
    let text = "";
    while (edits.length && edits[0].key === undefined) text += edits.shift().text;
    Module.ccall("gapstrike_type_text", null, ["string"], [text]);
  }
  textEntry.addEventListener("input", (event) => {
    if (event.inputType === "deleteContentBackward") edits.push({ key: 0 });
    else if (textEntry.value) edits.push({ text: textEntry.value });
    textEntry.value = "";
  });
  textEntry.addEventListener("keydown", (event) => {
    if (event.key === "Backspace" || event.key === "Enter") {
      edits.push({ key: event.key === "Enter" ? 1 : 0 });
      event.preventDefault();
    }
  });
  // Browsers let a page's sound start only from a gesture (some only from a touch's end).
  function resumeAudio() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume();
  }
  // A phone opens its keyboard only for a focus given during a touch: the tap that focused the
  // game's field has been read by the game before the finger lifts.
  for (const type of ["touchend", "mouseup"]) {
    canvas.addEventListener(type, () => {
      resumeAudio();
      focusTextEntry();
    });
  }
  // A long press over the game is a held finger, not a request for the page's menu.
  document.addEventListener("contextmenu", (event) => event.preventDefault());

  // ---- Faces fetched when a text needs them ----

  // The game's faces that are not in its first download (the full faces behind the small ones, the
  // faces of other scripts) are files of this site under fonts/. The game asks for one by name
  // when a text needs a glyph that none of its loaded faces has (engine::LazyFace); the page
  // fetches it (from its own cache when it was fetched before, so it is there offline too), writes
  // it where the game reads its fonts and tells the game. Any face the game names can come this way.
  const FACES_CACHE = "gapstrike-faces";
  async function fetchFace(name) {
    const url = new URL("fonts/" + name, location.href).href;
    const cache = "caches" in window ? await caches.open(FACES_CACHE).catch(() => null) : null;
    let reply = cache && (await cache.match(url));
    if (!reply) {
      reply = await fetch(url);
      if (!reply.ok) throw new Error("HTTP " + reply.status);
      if (cache) await cache.put(url, reply.clone()).catch(() => {});
    }
    const bytes = new Uint8Array(await reply.arrayBuffer());
    const path = "/assets/fonts/" + name;
    FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
    FS.writeFile(path, bytes);
  }
  function onFaceWanted(name) {
    fetchFace(name).then(
      () => Module.ccall("gapstrike_face_arrived", null, ["string", "number"], [name, 1]),
      (error) => {
        console.error(`gapstrike: the face ${name} could not be fetched: ${error.message}`);
        Module.ccall("gapstrike_face_arrived", null, ["string", "number"], [name, 0]);
      });
  }

  // ---- The game's module ----

  // Lines the game writes while its main function runs: a refused option or another start-up
  // failure is said there ("gapstrike: ..."), and then no frame follows.
  let inMain = false;
  const mainErrors = [];
  var Module = (window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      // The game names its options as on a command line ("--levels"); a link names them "levels".
      if (inMain && text.startsWith("gapstrike: "))
        mainErrors.push(text.slice("gapstrike: ".length).replace(/(^|[\s(])--([\w-]+)/g, "$1$2"));
    },
    textWanted: false,
    beforeFrame: handOverTyping,
    onFirstFrame: () => {
      started = true;
      loading.hidden = true;
      tellSafeArea();
      registerServiceWorker();
    },
    onTextWanted: (wanted) => {
      if (wanted) focusTextEntry();
      else textEntry.blur();
    },
    onFaceWanted,
    onStorageLost: () => say("This browser keeps no storage for the game: progress will not be kept.", 8),
    tabLost: false,
    onAbort: (reason) => showStartupError(`The game stopped while starting (${reason}).`, reloadButton),
    preRun: [
      () => {
        // The game starts, and reads the storage, only once this tab may play.
        addRunDependency("tab");
        holdTheTab().then(() => removeRunDependency("tab"));
        // Keys reach the game only through the canvas (the hidden input forwards its own typing).
        ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = "#canvas";
        inMain = true;
        if (!fetches.length) return;
        FS.mkdirTree("/run");
        addRunDependency("files");
        Promise.all(fetches.map(({ url, path }) =>
          fetch(url).then((reply) => {
            if (!reply.ok) throw new Error(url + ": HTTP " + reply.status);
            return reply.text();
          }).then((text) => FS.writeFile(path, text))))
          .catch((error) => console.error("gapstrike: cannot read " + error.message))
          .finally(() => removeRunDependency("files"));
      },
    ],
    postRun: [
      () => {
        inMain = false;
        if (!mainErrors.length) return;
        const withOptions = params.toString() !== "";
        showStartupError((withOptions ? "This link's options cannot be used: " : "The game cannot start: ") +
                         mainErrors.join("; "), withOptions ? startAnywayButton : reloadButton);
      },
    ],
  });

  // ---- The canvas ----

  // The canvas fills the page; the game's scene fills the canvas and its portrait view (the play
  // area and the interface) stands inside the safe area (clear of a notch and a home bar), at
  // the device's pixel density.
  const safeArea = document.createElement("div");
  safeArea.style.cssText = "position: fixed; visibility: hidden; pointer-events: none; padding: " +
    "env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
  document.body.appendChild(safeArea);
  function tellSafeArea() {
    if (!Module._gapstrike_set_safe_area) return;
    const style = getComputedStyle(safeArea);
    const scale = canvas.width / Math.max(1, canvas.clientWidth);
    const inset = (side) => parseFloat(style["padding" + side]) * scale || 0;
    Module._gapstrike_set_safe_area(inset("Top"), inset("Right"), inset("Bottom"), inset("Left"));
  }
  function fit() {
    canvas.style.width = window.innerWidth + "px";
    canvas.style.height = window.innerHeight + "px";
    requestAnimationFrame(tellSafeArea);  // once SDL has sized the canvas's pixels
  }
  window.addEventListener("resize", fit);
  fit();

  // Offline start: the service worker keeps the game's files, one build at a time (sw.js). It is
  // registered once the game has started, so that its own download of the build does not hold
  // up the first one (the browser's cache answers most of it then).
  function registerServiceWorker() {
    if ("serviceWorker" in navigator && location.protocol !== "file:")
      navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  start();
})();
