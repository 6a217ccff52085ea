// The browser build played in headless Chromium (Debian's chromium, software WebGL) through
// puppeteer-core, against gapstrike-server --web on loopback: the page and the player service on
// one origin, as a player's phone would reach them.
//   node web.test.js BIN_DIR WEB_DIR [CASE]      node web.test.js --list  (the cases' names)
// BIN_DIR holds gapstrike-server, WEB_DIR the page (build/web). Exits 77 (skipped) when WEB_DIR
// holds no web build.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync, spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const net = require("node:net");
const path = require("node:path");
const { freePort, startServer, openBrowser, openGame, tap, waitFrames, shownPixels, runEnd, scriptParam, sleep } = require("./harness");

const [binDir, webDir, only] = process.argv.slice(2);
const cases = {};
if (binDir === "--list") setImmediate(() => console.log(Object.keys(cases).join("\n")));
else if (!binDir || !webDir) {
  console.error("usage: node web.test.js BIN_DIR WEB_DIR [CASE]");
  process.exit(2);
}
else if (!fs.existsSync(path.join(webDir, "gapstrike.wasm"))) {
  console.log(`no web build in ${webDir}: skipped (make web builds it)`);
  process.exit(77);
}
const shots = path.join(process.env.GAPSTRIKE_WEB_SHOTS || path.join(os.tmpdir(), "gapstrike-web-shots"));
fs.mkdirSync(shots, { recursive: true });

// The boot screen fills its progress bar in 2.2 s of game time.
const BOOT_FRAMES = 160;  // for seeded runs (1/60 s a frame)

// The page loads, draws its first frame of the boot screen and shows the game, not a blank canvas.
cases.PageLoads = async ({ browser, origin }) => {
  const game = await openGame(browser, origin + "/");
  await game.firstFrame;
  await sleep(500);
  const seen = new Set((await shownPixels(game.page, 30, 30)).map(([r, g, b]) => (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4)));
  assert.ok(seen.size > 20, `the page shows ${seen.size} colours: blank or nearly`);
  // The manifest that lets a player add the game to the home screen, with its icons at their sizes.
  const icons = await game.page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
    return Promise.all(manifest.icons.map(async (icon) => {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      return [icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`, manifest.display, manifest.orientation];
    }));
  });
  assert.deepEqual(icons, [["192x192", "192x192", "fullscreen", "portrait"], ["512x512", "512x512", "fullscreen", "portrait"]]);
  assert.deepEqual(game.errors, []);
  // The page runs under its Content-Security-Policy and nothing of it is refused; the faces
  // beyond the small ones are not part of the first download.
  const policy = (await fetch(origin + "/")).headers.get("content-security-policy");
  assert.match(policy || "", /default-src 'self'/);
  assert.deepEqual(game.log.filter((line) => /Content Security Policy/.test(line)), []);
  assert.deepEqual(game.requests.filter((r) => r.includes("/fonts/")), []);
  // A long press over the game opens no menu and selects nothing.
  const pressed = await game.page.evaluate(() => {
    const press = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    canvas.dispatchEvent(press);
    return [press.defaultPrevented, getComputedStyle(canvas).userSelect, getComputedStyle(document.body).userSelect];
  });
  assert.deepEqual(pressed, [true, "none", "none"]);
  await game.page.close();
};

// Phones of every height, a tablet and a phone held sideways, on the play screen: the scene fills
// the whole page (no bars of one colour at its edges) and the canvas's backing store follows the
// density. Sideways, the portrait game stands in the middle with the hint to turn the phone.
const screens = [
  { name: "phone-390x844-density-3", width: 390, height: 844, deviceScaleFactor: 3 },
  { name: "phone-412x915", width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: "phone-360x740", width: 360, height: 740, deviceScaleFactor: 1 },
  { name: "tablet-820x1180", width: 820, height: 1180, deviceScaleFactor: 1 },
  { name: "landscape-844x390", width: 844, height: 390, deviceScaleFactor: 1, sideways: true },
  // A notch deeper than the band above the view: the interface moves below it.
  { name: "phone-390x844-deep-notch", width: 390, height: 844, deviceScaleFactor: 1, safeArea: { top: 150, bottom: 20 } },
];
cases.TheSceneFillsEveryScreen = async ({ browser, origin }) => {
  for (const screen of screens) {
    const { name, sideways, safeArea, ...viewport } = screen;
    const game = await openGame(browser, null, viewport);
    if (safeArea) await (await game.page.createCDPSession()).send("Emulation.setSafeAreaInsetsOverride", { insets: safeArea });
    await game.go(origin + "/?seed=1&screen=Game");
    await waitFrames(game, 120);
    const size = await game.page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepEqual(size, [Math.floor(viewport.width * viewport.deviceScaleFactor), Math.floor(viewport.height * viewport.deviceScaleFactor)], name);
    const file = path.join(shots, name + ".png");
    await game.page.screenshot({ path: file });
    // The outermost rows and columns of the picture show the scene: no black of a bar on any of
    // them, and more than a few colours around the whole border (a sky may be one colour along
    // the top, but not the whole border).
    const columns = 40, rows = 40;
    const cells = await shownPixels(game.page, columns, rows);
    const edges = {
      top: cells.slice(0, columns), bottom: cells.slice((rows - 1) * columns),
      left: cells.filter((_, i) => i % columns === 0), right: cells.filter((_, i) => i % columns === columns - 1),
    };
    for (const [edge, line] of Object.entries(edges))
      assert.ok(line.every(([r, g, b]) => r + g + b > 45), `${name}: the ${edge} edge has black in it`);
    const border = new Set(Object.values(edges).flat().map(([r, g, b]) => (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3)));
    assert.ok(border.size > 6, `${name}: the border shows ${border.size} colours`);
    if (safeArea) {
      // The header (the dark bar at the top of the view) starts below the inset; sky above it.
      const column = (await shownPixels(game.page, 1, viewport.height)).map(([r, g, b]) => r + g + b);
      const headerTop = column.findIndex((v) => v < 200);
      assert.ok(headerTop >= safeArea.top && headerTop < safeArea.top + 20, `${name}: the header starts at ${headerTop}`);
    }
    const hint = await game.page.$eval("#turn-hint", (element) => getComputedStyle(element).display !== "none");
    assert.equal(hint, !!sideways, name);
    assert.deepEqual(game.errors, [], name);
    console.log("screenshot: " + file);
    await game.page.close();
  }
};

// A tap on the name field focuses the page's hidden input (what opens a phone's keyboard); typing
// there (a slip mended with backspace) registers "Alice"; Play; a throw by touch; a reload finds
// Alice in IndexedDB.
cases.RegistersByTouchAndKeepsTheProfileAcrossAReload = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, origin + "/?seed=1");
  await waitFrames(game, BOOT_FRAMES);
  await tap(game.page, 0.5, 0.536);  // the name field
  await game.page.waitForFunction(() => document.activeElement && document.activeElement.id === "text-entry",
                                  { timeout: 5000 });
  await game.page.keyboard.type("Alic");
  // A slip mended in one burst, as a phone's autocorrection sends it: the order of the edits holds.
  await game.page.evaluate(() => {
    const entry = document.getElementById("text-entry");
    const edit = (inputType, text) => {
      entry.value = text;
      entry.dispatchEvent(new InputEvent("input", { inputType, data: text || null }));
    };
    edit("insertText", "w");
    edit("deleteContentBackward", "");
    edit("insertText", "e");
  });
  await sleep(300);
  await tap(game.page, 0.5, 0.6375);  // Start
  await waitFrames(game, BOOT_FRAMES + 60);
  await game.page.screenshot({ path: path.join(shots, "registered.png") });
  await tap(game.page, 0.5, 0.778);  // Play
  await waitFrames(game, BOOT_FRAMES + 60 + 150);
  await tap(game.page, 0.5, 0.92);  // the throw
  await waitFrames(game, BOOT_FRAMES + 60 + 150 + 90);
  await game.page.screenshot({ path: path.join(shots, "after-throw.png") });
  assert.deepEqual(game.errors, []);

  // The same browser profile again: the store came back from IndexedDB.
  await game.go(origin + "/?seed=2&" + scriptParam('wait 2.6\nexpect "Player Name" Alice\nexpect "Gold Amount" 51\n'));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  await context.close();
};

// A browser that gives no storage (a private window): the game plays on, and the page says once,
// calmly, that progress will not be kept.
cases.WithoutStorageTheGamePlaysAndSaysSoOnce = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  await game.page.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
  await game.go(origin + "/?seed=1&" + scriptParam('wait 2.6\ntype "Input Player Name" Alice\npress "Button Register"\n' +
                                                   'wait 1\nexpect "Player Name" Alice\n'));
  // The notice shows as the game starts (and fades a few seconds later).
  await game.page.waitForFunction(() => {
    const message = document.getElementById("message");
    return !message.hidden && message.textContent === "This browser keeps no storage for the game: progress will not be kept.";
  }, { timeout: 20000, polling: 50 });
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  assert.equal(game.log.filter((line) => /progress will not be kept/.test(line)).length, 1, game.log.join("\n"));
  await context.close();
};

// Two tabs of one browser: one plays at a time. The second says the game is open in another tab
// and waits; its Play here takes over and reads the store afresh, and the first stops before it
// can write back its older copy, so neither loses the other's progress.
cases.TwoTabsNeverLoseEachOthersProgress = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const otherTabShown = (game) => game.page.waitForFunction(() => {
    const notice = document.getElementById("other-tab");
    return notice && !notice.hidden && notice.textContent.includes("Gapstrike is open in another tab");
  }, { timeout: 20000, polling: 50 });
  // The store's files as this tab holds them (a registered name is in them as plain text).
  const storeHolds = (game, text) => game.page.evaluate((text) => {
    const folder = "/home/web_user/.local/share/gapstrike/";
    return FS.readdir(folder).filter((f) => f.startsWith("prefs.db"))
      .some((f) => new TextDecoder("latin1").decode(FS.readFile(folder + f)).includes(text));
  }, text);
  // A few of the browser's frames pass on the page, in which a running game would step.
  const browserFrames = (game) => game.page.evaluate(() => new Promise((done) => {
    let left = 10;
    const next = () => (--left ? requestAnimationFrame(next) : done());
    requestAnimationFrame(next);
  }));
  const writtenBack = (game) => game.page.waitForFunction(
    () => !Module.gapstrikeSync || !Module.gapstrikeSync.running, { timeout: 20000, polling: 50 });
  try {
    // The first tab plays, with nobody registered yet.
    const first = await openGame(context, origin + "/?seed=1");
    await waitFrames(first, BOOT_FRAMES);

    // The second waits, and runs no frame.
    const second = await openGame(context, origin + "/?seed=2&" +
                                   scriptParam('wait 2.6\ntype "Input Player Name" Alice\npress "Button Register"\n' +
                                               'wait 1\nexpect "Player Name" Alice\n'));
    await otherTabShown(second);
    await second.page.waitForFunction(() => getComputedStyle(document.getElementById("message")).opacity === "0",
                                      { timeout: 20000, polling: 50 });
    await second.page.screenshot({ path: path.join(shots, "other-tab.png") });
    await browserFrames(second);
    assert.ok(!(await second.page.evaluate(() => Module.frameCount)), "the waiting tab ran frames");

    // Play here: the second tab takes over and registers Alice; the first stops.
    await second.page.bringToFront();
    await Promise.all([second.page.waitForNavigation(), second.page.click("#play-here")]);
    assert.equal(await runEnd(second), 0, second.log.join("\n"));
    await writtenBack(second);
    await first.page.bringToFront();  // the player goes back to the first tab: it has stopped
    await otherTabShown(first);
    const framesWhenStopped = await first.page.evaluate(() => Module.frameCount);
    await first.page.evaluate(() => Module._gapstrike_persist());  // its older copy is not written back
    await browserFrames(first);
    assert.equal(await first.page.evaluate(() => Module.frameCount), framesWhenStopped, "the stopped tab ran on");

    // The first takes over again: it reads Alice from the store, and the second stops in turn.
    await Promise.all([first.page.waitForNavigation(), first.page.click("#play-here")]);
    await first.firstFrame;
    assert.ok(await storeHolds(first, "Alice"), "the tab that took over did not read the other's progress");
    await otherTabShown(second);
    assert.deepEqual([...first.errors, ...second.errors], []);
  } finally {
    await context.close();
  }
};

// Waits until the service worker serves and keeps every file of the build the page runs (it
// serves the next start: the page that installed it runs without it).
async function buildKept(page) {
  await page.waitForFunction(async () => {
    await navigator.serviceWorker.ready;
    const cache = await caches.open("gapstrike-" + gapstrikeBuild.id);
    return (await cache.keys()).length === Object.keys(gapstrikeBuild.files).length + 1;
  }, { timeout: 30000, polling: 200 });
}

// Added to the home screen, the game starts without a network: the service worker has kept the
// page's files. (A server of the case's own, stopped before the second start.)
cases.StartsOfflineFromTheServiceWorker = async ({ browser }) => {
  const server = await startServer(binDir, webDir);
  const context = await browser.createBrowserContext();
  try {
    const game = await openGame(context, server.origin + "/");
    await game.firstFrame;
    await buildKept(game.page);
    await server.stop();
    await game.go(server.origin + "/");
    await game.firstFrame;
    assert.equal(await game.page.evaluate(() => fetch("/api/parameter").then(() => "reached", () => "unreachable")),
                 "unreachable");
    assert.deepEqual(game.errors, []);
  } finally {
    await server.stop();
    await context.close();
  }
};

// The engine's HTTP client on the browser's fetch, alone (HttpClientWebProbe.cpp, built beside the
// game by make web): every kind of outcome a request can have, and a reset dropping a request.
cases.HttpClientOnTheBrowsersFetch = async ({ browser }) => {
  const probeDir = path.join(webDir, "..", "web-cmake", "web-tests");
  assert.ok(fs.existsSync(path.join(probeDir, "http_client_probe.wasm")), "no probe in " + probeDir);
  fs.writeFileSync(path.join(probeDir, "exactly-1MiB.bin"), Buffer.alloc(1 << 20, 97));
  fs.writeFileSync(path.join(probeDir, "over-1MiB.bin"), Buffer.alloc((1 << 20) + 1, 97));
  const server = await startServer(binDir, probeDir);
  // A server that takes the connection and never answers, and a port nothing listens on.
  const held = [];
  const silent = net.createServer((socket) => held.push(socket));
  await new Promise((resolve) => silent.listen(0, "127.0.0.1", resolve));
  const refusedPort = await freePort();
  const context = await browser.createBrowserContext();
  try {
    const game = await openGame(context, null);
    // The client's outcomes against other origins are what is probed here: the page's own policy,
    // which lets it reach only its own origin, is set aside.
    await game.page.setBypassCSP(true);
    const args = [server.origin, `http://127.0.0.1:${silent.address().port}/`, `http://127.0.0.1:${refusedPort}/`];
    await game.go(server.origin + "/http_client_probe.html?" + encodeURIComponent(args.join(" ")));
    const started = Date.now();
    while (!game.log.includes("done") && Date.now() - started < 20000) await sleep(100);
    const outcomes = Object.fromEntries(game.log.filter((l) => l.startsWith("outcome "))
                                                .map((l) => [l.split(" ")[1], l.split(" ").slice(2).join(" ")]));
    assert.deepEqual(outcomes, {
      "parameters": outcomes.parameters.startsWith("ok 200 ") ? outcomes.parameters : "ok 200 (a body)",
      "unknown-player": "error ErrorStatus 404",
      "bad-body": "error ErrorStatus 400",
      "exactly-1MiB": "ok 200 1048576",
      "over-1MiB": "error Network 0",
      "refused": "error Network 0",
      "silent": "error Timeout 0",
      "invalid-url": "error InvalidUrl 0",
    }, game.log.join("\n"));
    assert.ok(game.log.includes("in flight after reset 0"), game.log.join("\n"));
    assert.ok(game.log.includes("in flight 8"), game.log.join("\n"));  // the invalid URL's until its completion runs
    assert.ok(game.log.includes("in flight 0"), game.log.join("\n"));
  } finally {
    held.forEach((socket) => socket.destroy());
    silent.close();
    await server.stop();
    await context.close();
  }
};

// Hiding the page (another tab, the phone's home button) pauses the play: the browser tells SDL,
// and the game opens its pause panel.
cases.HidingThePagePausesThePlay = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  await game.go(origin + "/?seed=1&screen=Game&" + scriptParam("wait 3\nexpect Title PAUSED\n"));
  await waitFrames(game, 60);
  await game.page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  await context.close();
};

// The game's command line from the query string: a seeded autoplay run to the next level throws
// by itself and ends with the same summary as the desktop build's run of the same options.
cases.AutoplayFromTheQueryString = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, origin + "/?screen=Game&autoplay&levels=1&seed=9");
  assert.equal(await runEnd(game, 120000), 0, game.log.join("\n"));
  const summary = game.log.find((line) => line.startsWith("autoplay: "));
  assert.match(summary || "", /^autoplay: level 0 -> 1, throws [1-9]\d*, hits [1-9]/, game.log.join("\n"));
  await context.close();
};

// Online: the page's player service is its own origin. A registration goes to the service, and the
// next start loads the profile back from it.
cases.OnlineRoundTripThroughTheSameOrigin = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  await game.go(origin + "/?connection=online&seed=3&" +
                scriptParam('wait 2.6\ntype "Input Player Name" Alice\npress "Button Register"\nwait 1\n' +
                            'expect "Player Name" Alice\n'));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  assert.ok(game.requests.some((r) => r === "POST " + origin + "/api/player"), game.requests.join("\n"));
  await game.go(origin + "/?connection=online&seed=4&" + scriptParam('wait 2.6\nexpect "Player Name" Alice\n'));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  assert.ok(game.requests.some((r) => r.startsWith("GET " + origin + "/api/player/byguid/")), game.requests.join("\n"));
  await context.close();
};

// The daily challenge in the browser: a player registered on the page plays the day's attempt with
// the autoplay; the page sends it to its own origin's board and the run ends with its rank. The
// Daily panel then shows the board with the player on it.
cases.DailyAttemptGoesToTheBoardAndThePanelShowsIt = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  await game.go(origin + "/?connection=online&seed=3&" +
                scriptParam('wait 2.6\ntype "Input Player Name" Dana\npress "Button Register"\nwait 1\n' +
                            'expect "Player Name" Dana\n'));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  await game.go(origin + "/?connection=online&daily&autoplay&seed=3");
  assert.equal(await runEnd(game, 300000), 0, game.log.join("\n"));
  const line = game.log.find((l) => l.startsWith("daily: ")) || "";
  assert.match(line, /^daily: \d{4}-\d\d-\d\d cleared 10, ticks \d+, rank 1 of 1$/, game.log.join("\n"));
  assert.ok(game.requests.some((r) => /^POST .*\/api\/daily\/\d{4}-\d\d-\d\d\/runs$/.test(r)), game.requests.join("\n"));
  // The panel, held open for its picture once the board is in; a row that is not as expected
  // ends the run (status 1).
  await game.go(origin + "/?connection=online&seed=4&" +
                scriptParam('wait 2.6\npress "Button Daily"\nawait "Row 1 Name" Dana\nexpect "Row 1 Rank" 1\n' +
                            'expect "Row 1 Cleared" 10\nwait 600\n'));
  for (let i = 0; i < 1200 && !game.log.some((l) => /^The daily board of .*: 1 player/.test(l)); i++) await sleep(100);
  assert.ok(game.log.some((l) => /^The daily board of .*: 1 player/.test(l)), game.log.join("\n"));
  const frames = await game.page.evaluate(() => Module.frameCount);
  await waitFrames(game, frames + 30).catch((e) => assert.fail(e + "\n" + game.log.join("\n")));
  assert.ok(!game.log.some((line) => /the run ended/.test(line)), game.log.join("\n"));
  assert.deepEqual(game.errors, []);
  await game.page.screenshot({ path: path.join(shots, "daily-board.png") });
  await context.close();
};

// Counts the page's navigator.vibrate calls in window.vibrations (a phone's buzz, stubbed so a
// headless desktop browser can count it).
async function countVibrations(page) {
  await page.evaluateOnNewDocument(() => {
    window.vibrations = 0;
    Object.defineProperty(navigator, "vibrate", { value: () => { window.vibrations++; return true; } });
  });
}
const REGISTER = 'wait 2.6\ntype "Input Player Name" Alice\npress "Button Register"\nwait 1\npress "Nav Settings"\nwait 0.5\n';
const FIRST_HIT = "wait 1.2\ntap 0.5 0.9\nwait 1\n";  // seed 1: the first throw passes a gap and hits

// A hit buzzes the phone; once the player switched vibration off in the settings, it does not.
cases.VibrationOffMeansNoVibrateCalls = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  await countVibrations(game.page);
  await game.go(origin + "/?seed=1&screen=Game&" + scriptParam(FIRST_HIT));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  assert.ok(await game.page.evaluate(() => window.vibrations) > 0, "a hit with vibration on buzzes");

  // The switch shows on (its On knob is the one shown), and a tap turns it off.
  await game.go(origin + "/?seed=1&" + scriptParam(REGISTER + 'press "Vibration On"\nwait 0.5\n'));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  await game.go(origin + "/?seed=1&screen=Game&" + scriptParam(FIRST_HIT));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  assert.equal(await game.page.evaluate(() => window.vibrations), 0, "no navigator.vibrate call");
  assert.deepEqual(game.errors, []);
  await context.close();
};

// The browser's prefers-reduced-motion is the reduced-motion setting of the first start (its
// switch shows on); a browser without the preference starts with it off. On a 390 px wide phone
// the game is 390 CSS px wide, the width the sizes of its texts and buttons are checked at.
cases.ReducedMotionComesFromTheBrowserAtFirstStart = async ({ browser, origin }) => {
  for (const [preference, shown] of [["reduce", "On"], ["no-preference", "Off"]]) {
    const context = await browser.createBrowserContext();
    const game = await openGame(context, null);
    await game.page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: preference }]);
    await game.go(origin + "/?seed=1&" + scriptParam(REGISTER + `press "Reduced Motion ${shown}"\nwait 0.5\n`));
    assert.equal(await runEnd(game), 0, preference + ":\n" + game.log.join("\n"));
    assert.equal(await game.page.evaluate(() => canvas.getBoundingClientRect().width), 390);
    assert.deepEqual(game.errors, []);
    await context.close();
  }
};

// Names in every script in the browser: an emoji name draws its emoji in colour once the page
// has fetched the emoji face (served beside the page, not packed with the game), an Arabic name
// is joined and right to left, a Chinese one comes from the fallback face. Pictures in the shots folder.
cases.NamesInEveryScriptAreDrawn = async ({ browser, origin }) => {
  for (const [name, text] of [["emoji", "Mia \u{1F600}\u{1F3AE}"], ["arabic", "\u0645\u062D\u0645\u062F \u0639\u0644\u064A"],
                              ["cjk", "\u738B\u5C0F\u660E"]]) {
    const context = await browser.createBrowserContext();
    const game = await openGame(context, null);
    await game.go(origin + "/?seed=1&" + scriptParam(`wait 2.6\ntype "Input Player Name" "${text}"\npress "Button Register"\n` +
                                                     `wait 2\nexpect "Player Name" "${text}"\nwait 30\n`));
    await waitFrames(game, BOOT_FRAMES + 150);
    if (name === "emoji") {
      assert.ok(game.requests.some((r) => r === "GET " + origin + "/fonts/NotoColorEmoji.ttf"), game.requests.join("\n"));
      await waitFrames(game, BOOT_FRAMES + 300);
      // The header's name, as shown (2 px cells of the 390 x 844 page): the emoji bring yellow
      // (high red and green, low blue) to the right of "Mia".
      const cells = await shownPixels(game.page, 195, 422);
      const header = cells.filter((_, i) => i % 195 >= 60 && i % 195 < 90 && Math.floor(i / 195) >= 45 && Math.floor(i / 195) < 60);
      assert.ok(header.some(([r, g, b]) => r > 180 && g > 140 && b < 90), "no emoji colour in the header's name: " + game.log.join("\n"));
    }
    await game.page.screenshot({ path: path.join(shots, `name-${name}.png`) });
    assert.deepEqual(game.errors, []);
    await context.close();
  }
};

// A transfer code moves a player from a native run into a browser that has never seen it: a
// native run plays a level of the player on the service, then the page, started with no storage,
// takes the player's code (after refusing one typed with a mistake) and shows the level gained.
cases.TransferCodeMovesANativePlayerIntoTheBrowser = async ({ browser, origin }) => {
  const guid = "7e570001-0b5e-4a11-8c0d-5e7f00d1ce55";
  const code = "3YA-W00-22T-Y98-8RR-3AY-FW0-D3K-JN0";  // the transfer code of guid
  const record = { Gold: 300, Guid: guid, Level: 6, Name: "Ada", NextRewardTime: "2026-12-24T03:00:00",
                   OwnedWeapons: ["A001"], SelectedWeapon: "A001" };
  const added = await fetch(origin + "/api/player", { method: "POST", headers: { "Content-Type": "application/json" },
                                                       body: JSON.stringify(record) });
  assert.equal(added.status, 201);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "gapstrike-web-transfer-"));
  try {
    execFileSync("sqlite3", [path.join(data, "prefs.db"), "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); " +
                 `INSERT INTO prefs VALUES('DataContainer.Player.Guid', '${guid}')`]);
    execFileSync(path.join(binDir, "gapstrike"), ["--headless", "--seed", "1", "--connection", "online", "--server",
                 origin + "/api", "--data-dir", data, "--screen", "Game", "--autoplay", "--levels", "1"]);
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  await game.go(origin + "/?connection=online&seed=4&" + scriptParam(
      `wait 2.6\ntype "Input Transfer Code" "${code.replace("8RR", "8RB")}"\npress "Button Use Code"\nframes 2\n` +
      'expect "Transfer Message" "This code has a typing mistake: check each character against the other device."\n' +
      `type "Input Transfer Code" "${code.toLowerCase()}"\npress "Button Use Code"\nframes 2\n` +
      'press "Button Confirm Code"\nwait 1.5\nexpect "Player Name" Ada\nexpect "Level Label" "Lv. 7"\n'));
  assert.equal(await runEnd(game), 0, game.log.join("\n"));
  await context.close();
};

// A copy of the build in `dir` made into another build: gapstrike.js changed, and the lists in
// build.js and sw.js written again as the build writes them. `broken` names a file the new build
// lists but the server no longer has (a download that fails during the update).
function makeAnotherBuild(dir, id, broken) {
  const sha256 = (file) => require("node:crypto").createHash("sha256").update(fs.readFileSync(path.join(dir, file))).digest("hex");
  fs.appendFileSync(path.join(dir, "gapstrike.js"), `\n// build ${id}\n`);
  const entry = (file) => ({ size: fs.statSync(path.join(dir, file)).size, sha256: sha256(file) });
  const buildJs = path.join(dir, "build.js");
  const text = fs.readFileSync(buildJs, "utf8");
  const listed = JSON.parse(text.slice(text.indexOf("{"), text.lastIndexOf("}") + 1));
  listed.id = id;
  listed.files["gapstrike.js"] = entry("gapstrike.js");
  fs.writeFileSync(buildJs, "self.gapstrikeBuild = " + JSON.stringify(listed, null, 2) + ";\n");
  const workerJs = path.join(dir, "sw.js");
  const worker = fs.readFileSync(workerJs, "utf8");
  const at = worker.indexOf("const BUILD = "), end = worker.indexOf(";\nconst CACHE");
  const all = { id, files: { ...listed.files, "build.js": entry("build.js") } };
  fs.writeFileSync(workerJs, worker.slice(0, at) + "const BUILD = " + JSON.stringify(all, null, 2) + worker.slice(end));
  if (broken) fs.renameSync(path.join(dir, broken), path.join(dir, broken + ".away"));
}

// Asks the service worker to look for a new build; resolves with what became of it ("redundant":
// it could not be installed, "installed": it waits for the next start).
function lookForUpdate(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) return "none";
    if (worker.state === "installed") return "installed";
    return new Promise((resolve) => worker.addEventListener("statechange", () => {
      if (worker.state === "redundant" || worker.state === "installed") resolve(worker.state);
    }));
  });
}

// An update whose download of one file fails: the page goes on running the old build whole, online
// and offline, and takes the new one at a later start once its files can all be had.
cases.AnUpdateWithAFailedDownloadKeepsTheOldBuild = async ({ browser }) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "gapstrike-site-"));
  fs.cpSync(webDir, dir, { recursive: true });
  let server = await startServer(binDir, dir);
  const context = await browser.createBrowserContext();
  try {
    const game = await openGame(context, server.origin + "/");
    await game.firstFrame;
    await buildKept(game.page);
    const first = await game.page.evaluate(() => gapstrikeBuild.id);
    // A start runs one build whole: its first frame, no error; resolves with the build's name.
    const start = async () => {
      await game.go(server.origin + "/");
      await game.firstFrame;
      assert.deepEqual(game.errors, []);
      return game.page.evaluate(() => gapstrikeBuild.id);
    };

    makeAnotherBuild(dir, "second-build", "gapstrike.wasm");
    assert.equal(await lookForUpdate(game.page), "redundant");
    assert.equal(await start(), first);
    await server.stop();
    assert.equal(await start(), first);  // offline

    fs.renameSync(path.join(dir, "gapstrike.wasm.away"), path.join(dir, "gapstrike.wasm"));
    server = await startServer(binDir, dir, server.port);
    assert.equal(await lookForUpdate(game.page), "installed");
    // A later start hands over to it before loading any file (the browser may hold the hand-over
    // back for a start or two while the old page lingers; each of those runs the old build whole).
    const builds = [await start()];
    while (builds.at(-1) !== "second-build" && builds.length < 4) builds.push(await start());
    assert.equal(builds.at(-1), "second-build", builds.join(", "));
    assert.ok(builds.every((id) => id === first || id === "second-build"), builds.join(", "));
    // The old build's files go once the new one serves.
    await game.page.waitForFunction(async () => {
      const names = (await caches.keys()).filter((name) => name !== "gapstrike-faces");
      return names.length === 1 && names[0] === "gapstrike-second-build";
    }, { timeout: 20000, polling: 100 });
  } finally {
    await server.stop();
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
};

// The native game as a program: its exit status and what it printed.
function gapstrike(args) {
  const run = spawnSync(path.join(binDir, "gapstrike"), args, { encoding: "utf8" });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

// A play recorded in the browser replays natively to the same state hash, and a play recorded
// natively replays in the browser to the same hash: the two builds compute the same bits.
cases.ReplaysAgreeBetweenTheBrowserAndTheNativeBuild = async ({ browser, origin }) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "gapstrike-replays-"));
  try {
    // Recorded in the browser, replayed natively.
    const context = await browser.createBrowserContext();
    const game = await openGame(context, origin + "/?seed=4242&screen=Game&autoplay&levels=2");
    assert.equal(await runEnd(game), 0, game.log.join("\n"));
    const recorded = await game.page.evaluate(() => {
      const folder = "/home/web_user/.local/share/gapstrike/replays";
      return FS.readdir(folder).filter((n) => n.endsWith(".json")).sort()
        .map((n) => FS.readFile(folder + "/" + n, { encoding: "utf8" }));
    });
    await context.close();
    assert.ok(recorded.length >= 2, `the browser kept ${recorded.length} replays`);
    for (const [i, text] of recorded.entries()) {
      const replay = JSON.parse(text);
      const file = path.join(dir, `browser-${i}.json`);
      fs.writeFileSync(file, text);
      const native = gapstrike(["--headless", "--replay", file]);
      assert.equal(native.status, 0, native.out + native.err);
      assert.equal(native.out, `replay: ${replay.outcome}, ticks ${replay.ticks}, state ${replay.state}\n`);
    }

    // Recorded natively, replayed in the browser from a data: address.
    const data = path.join(dir, "native");
    const played = gapstrike(["--headless", "--screen", "Game", "--autoplay", "--levels", "2", "--seed", "77",
                              "--data-dir", data]);
    assert.equal(played.status, 0, played.err);
    for (const name of fs.readdirSync(path.join(data, "replays")).sort()) {
      const text = fs.readFileSync(path.join(data, "replays", name), "utf8");
      const replay = JSON.parse(text);
      const page = await openGame(browser, origin + "/?replay=" + encodeURIComponent("data:application/json," + encodeURIComponent(text)));
      assert.equal(await runEnd(page), 0, page.log.join("\n"));
      assert.ok(page.log.includes(`replay: ${replay.outcome}, ticks ${replay.ticks}, state ${replay.state}`), page.log.join("\n"));
      await page.page.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
};

// Whatever keeps the game from starting shows one message with one button over the page's
// backdrop, never a black page. The link's own options refused: "Start anyway" starts without them.
const startupProblems = [
  { name: "an option the game does not know", query: "?levels=many", says: /options cannot be used: .*levels/, button: "Start anyway" },
  { name: "a script from another site", query: "?script=" + encodeURIComponent("http://127.0.0.2:9/x.txt"), says: /\?script= may name only/, button: "Start anyway" },
  { name: "a replay from another site", query: "?replay=" + encodeURIComponent("http://127.0.0.2:9/r.json"), says: /\?replay= may name only/, button: "Start anyway" },
  { name: "a player service on another site", query: "?connection=online&server=" + encodeURIComponent("http://127.0.0.2:9/api"), says: /\?server= may name only this site's own player service/, button: "Start anyway" },
  { name: "a download that fails", query: "", failing: "gapstrike.wasm", says: /gapstrike\.wasm could not be downloaded/, button: "Reload" },
  { name: "a browser without WebGL", query: "", noWebGL: true, says: /cannot draw the game: WebGL 2/, button: "Reload" },
];
cases.StartupProblemsShowOneMessage = async ({ browser, origin }) => {
  for (const problem of startupProblems) {
    const context = await browser.createBrowserContext();
    const game = await openGame(context, null);
    if (problem.noWebGL) {
      await game.page.evaluateOnNewDocument(() => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
        };
      });
    }
    if (problem.failing) {
      await game.page.setRequestInterception(true);
      game.page.on("request", (request) => (request.url().endsWith("/" + problem.failing) ? request.abort() : request.continue()));
    }
    await game.go(origin + "/" + problem.query);
    await game.page.waitForSelector("#startup-error:not([hidden])", { timeout: 20000 });
    const shown = await game.page.evaluate(() => ({
      text: document.getElementById("startup-error-text").textContent,
      button: document.querySelector("#startup-error button").textContent,
      loading: !document.getElementById("loading").hidden,
    }));
    assert.match(shown.text, problem.says, problem.name);
    assert.equal(shown.button, problem.button, problem.name);
    assert.equal(shown.loading, false, problem.name);
    assert.ok(!game.requests.some((r) => new URL(r.split(" ")[1]).hostname === "127.0.0.2"), `${problem.name}: the other site was reached`);
    const colours = new Set((await shownPixels(game.page, 30, 30)).map(([r, g, b]) => (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4)));
    assert.ok(colours.size > 8, `${problem.name}: the page shows ${colours.size} colours`);
    if (problem.query === "?levels=many") await game.page.screenshot({ path: path.join(shots, "startup-error.png") });
    if (problem.button === "Start anyway") {
      await Promise.all([game.page.waitForNavigation(), game.page.click("#startup-error button")]);
      assert.equal(new URL(game.page.url()).search, "", problem.name);
      await game.firstFrame;
    }
    await context.close();
  }
};

// While the game's files come, a bar over the game's backdrop says how far they are; the first
// frame takes it away. (The packed assets are held back until the bar has shown the rest.)
cases.LoadingShowsItsProgress = async ({ browser, origin }) => {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await game.page.setRequestInterception(true);
  game.page.on("request", (request) => {
    if (request.url().endsWith("/gapstrike.data")) held.then(() => request.continue());
    else request.continue();
  });
  await game.page.goto(origin + "/", { waitUntil: "domcontentloaded" });
  const expected = await game.page.evaluate(() => {
    const { files } = gapstrikeBuild;
    const wasm = files["gapstrike.wasm"].size;
    return Math.floor((wasm / (wasm + files["gapstrike.data"].size)) * 100);
  });
  await game.page.waitForFunction((percent) => document.querySelector("#loading .percent").textContent === percent + "%",
                                  { timeout: 30000, polling: 20 }, expected);
  assert.ok(expected > 10 && expected < 100, `the wasm is ${expected}% of the download`);
  await game.page.screenshot({ path: path.join(shots, "loading.png") });
  release();
  await game.firstFrame;
  assert.equal(await game.page.$eval("#loading", (element) => element.hidden), true);
  await context.close();
};

// The first download has small faces only: a name in another alphabet makes the page fetch the
// full face (and only that), a name in Chinese the face of other scripts; each is kept for
// offline starts.
cases.FacesComeWhenANameNeedsThem = async ({ browser, origin }) => {
  const names = [
    { name: "Жанна", fetched: /\/fonts\/full\/DejaVuSans[-\w]*\.ttf$/, notFetched: /DroidSansFallback/ },
    { name: "李雷", fetched: /\/fonts\/DroidSansFallback\.ttf$/ },
  ];
  for (const { name, fetched, notFetched } of names) {
    const context = await browser.createBrowserContext();
    const game = await openGame(context, null);
    await game.go(origin + "/?seed=1&" + scriptParam(`wait 2.6\ntype "Input Player Name" ${name}\npress "Button Register"\nwait 1\n` +
                                                     `expect "Player Name" ${name}\nwait 600\n`));
    await game.page.waitForFunction(async (source) => {
      const kept = await (await caches.open("gapstrike-faces")).keys();
      return kept.some((request) => new RegExp(source).test(request.url));
    }, { timeout: 30000, polling: 200 }, fetched.source);
    const frames = await game.page.evaluate(() => Module.frameCount);
    await waitFrames(game, frames + 30);  // drawn with the face
    assert.ok(!game.log.some((line) => /the run ended/.test(line)), game.log.join("\n"));
    const faces = game.requests.filter((r) => r.includes("/fonts/")).map((r) => r.split(" ")[1]);
    if (notFetched) assert.ok(!faces.some((url) => notFetched.test(url)), `${name}: ${faces}`);
    assert.deepEqual(game.errors, [], name);
    await game.page.screenshot({ path: path.join(shots, "name-" + encodeURIComponent(name) + ".png") });
    await context.close();
  }
};

if (binDir !== "--list") (async () => {
  const names = only ? [only] : Object.keys(cases);
  for (const name of names) if (!cases[name]) throw new Error("no case named " + name);
  const server = await startServer(binDir, webDir);
  const browser = await openBrowser();
  let failed = 0;
  try {
    for (const name of names) {
      const started = Date.now();
      try {
        await cases[name]({ browser, origin: server.origin });
        console.log(`ok ${name} (${Date.now() - started} ms)`);
      } catch (error) {
        failed++;
        console.log(`FAILED ${name}: ${error.stack || error}`);
      }
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
