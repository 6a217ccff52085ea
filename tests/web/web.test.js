// The browser build played in headless Chromium (Debian's chromium, software WebGL) through
// puppeteer-core, against gapstrike-server --web on loopback: the page and the player service on
// one origin, as a player's phone would reach them.
//   node web.test.js BIN_DIR WEB_DIR [CASE]      node web.test.js --list  (the cases' names)
// BIN_DIR holds gapstrike-server, WEB_DIR the page (build/web). Exits 77 (skipped) when WEB_DIR
// holds no web build.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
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
  await game.page.close();
};

// A phone (390 x 844 CSS pixels at density 3) on the play screen: the canvas's backing store follows
// the density and the portrait game sits letterboxed in the middle, black bars above and below.
cases.PhoneViewportIsLetterboxed = async ({ browser, origin }) => {
  const game = await openGame(browser, origin + "/?seed=1&screen=Game", { width: 390, height: 844, deviceScaleFactor: 3 });
  await waitFrames(game, 200);
  const size = await game.page.evaluate(() => [canvas.width, canvas.height]);
  assert.deepEqual(size, [1170, 2532]);
  const file = path.join(shots, "phone-390x844-density-3.png");
  await game.page.screenshot({ path: file });
  // Letterbox bars: the top and bottom rows are black, the middle is the game.
  const rows = (await shownPixels(game.page, 1, 100)).map(([r, g, b]) => r + g + b);
  const bar = Math.round((844 - (390 * 16) / 9) / 2 / 844 * 100);  // 9 of 100 rows
  assert.ok(rows.slice(0, bar - 1).every((v) => v < 40), `top bar not black: ${rows.slice(0, bar)}`);
  assert.ok(rows.slice(100 - bar + 1).every((v) => v < 40), `bottom bar not black: ${rows.slice(100 - bar)}`);
  assert.ok(rows.slice(bar + 1, 100 - bar - 1).some((v) => v > 120), "the game area is dark throughout");
  console.log("screenshot: " + file);
  await game.page.close();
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

// Added to the home screen, the game starts without a network: the service worker has kept the
// page's files. (A server of the case's own, stopped before the second start.)
cases.StartsOfflineFromTheServiceWorker = async ({ browser }) => {
  const server = await startServer(binDir, webDir);
  const context = await browser.createBrowserContext();
  try {
    const game = await openGame(context, server.origin + "/");
    await game.firstFrame;
    await game.page.waitForFunction(async () => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open("gapstrike");
      return (await cache.keys()).length >= 9;
    }, { timeout: 20000, polling: 200 });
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
