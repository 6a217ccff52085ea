// The page around the game: the command line from the query string, the canvas, the hidden input
// that brings up a phone's keyboard, the one notice about storage, one playing tab at a time, the
// service worker.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const textEntry = document.getElementById("text-entry");
  const message = document.getElementById("message");

  // The query string is the game's command line: "?autoplay&levels=3" runs
  // "gapstrike --autoplay --levels 3". A --script names a file of the site (or any same-origin
  // address); the page fetches it into the game's file system before the game starts.
  const params = new URLSearchParams(location.search);
  const args = [];
  const fetches = [];
  for (const [name, value] of params) {
    const option = "--" + name.replace(/^-+/, "");
    args.push(option);
    if (value === "") continue;
    if (option === "--script") {
      const path = "/run/script-" + fetches.length + ".txt";
      fetches.push({ url: value, path });
      args.push(path);
    } else {
      args.push(value);
    }
  }
  // The player service is this page's own origin unless the query names another.
  if (!params.has("server") && !params.has("--server")) args.push("--server", location.origin + "/api");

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

  var Module = (window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    textWanted: false,
    beforeFrame: handOverTyping,
    onTextWanted: (wanted) => {
      if (wanted) focusTextEntry();
      else textEntry.blur();
    },
    onStorageLost: () => say("This browser keeps no storage for the game: progress will not be kept.", 8),
    tabLost: false,
    preRun: [
      () => {
        // The game starts, and reads the storage, only once this tab may play.
        addRunDependency("tab");
        holdTheTab().then(() => removeRunDependency("tab"));
        // Keys reach the game only through the canvas (the hidden input forwards its own typing).
        ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = "#canvas";
        if (!fetches.length) return;
        FS.mkdirTree("/run");
        addRunDependency("script");
        Promise.all(fetches.map(({ url, path }) =>
          fetch(url).then((reply) => {
            if (!reply.ok) throw new Error(url + ": HTTP " + reply.status);
            return reply.text();
          }).then((text) => FS.writeFile(path, text))))
          .catch((error) => console.error("gapstrike: cannot read the script: " + error.message))
          .finally(() => removeRunDependency("script"));
      },
    ],
    onRuntimeInitialized: () => { message.hidden = true; },
  });

  // The canvas fills the page; the game letterboxes its portrait picture inside, at the
  // device's pixel density.
  function fit() {
    canvas.style.width = window.innerWidth + "px";
    canvas.style.height = window.innerHeight + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // Offline start: the service worker keeps the game's files.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
})();
