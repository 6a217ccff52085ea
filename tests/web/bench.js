// The browser build's figures for make bench (bench/bench_web.cpp runs this and reports them):
// frames per second of the play screen in headless Chromium (software WebGL: a floor, not a
// phone's speed) and the page's own work per frame (the game's frame function, milliseconds), the
// time from navigation to the boot screen's first frame and the bytes the browser received before
// it (as sent: gzip), and the size of the files of the build, raw and gzip. Prints one JSON line.
//   node bench.js BIN_DIR WEB_DIR
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { startServer, openBrowser, openGame, sleep } = require("./harness");

const [binDir, webDir] = process.argv.slice(2);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Frames shown per second on the play screen, and the page's own work per frame in ms, over
// `seconds` after it has settled.
async function playScreenFrames(browser, origin, viewport, seconds = 5) {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, origin + "/?screen=Game", viewport);
  await game.firstFrame;
  await sleep(2000);
  const sample = () => game.page.evaluate(() => [Module.frameCount, performance.now(), Module.frameWorkMs]);
  const [frames0, t0, work0] = await sample();
  await sleep(seconds * 1000);
  const [frames1, t1, work1] = await sample();
  await context.close();
  return { fps: ((frames1 - frames0) * 1000) / (t1 - t0), workMs: (work1 - work0) / (frames1 - frames0) };
}

// Milliseconds from the start of navigation to the first frame of the boot screen, and the bytes
// received for the page until then, in a fresh browser profile (nothing cached).
async function firstFrame(browser, origin) {
  const context = await browser.createBrowserContext();
  const game = await openGame(context, null);
  const network = await game.page.createCDPSession();
  await network.send("Network.enable");
  let bytes = 0, counting = true;
  network.on("Network.loadingFinished", (event) => { if (counting) bytes += event.encodedDataLength; });
  await game.go(origin + "/");
  await game.firstFrame;
  counting = false;
  const at = await game.page.evaluate(() => Module.firstFrameAt);
  await context.close();
  return { ms: at, bytes };
}

function sizes() {
  const files = {};
  let raw = 0, gzip = 0;
  for (const name of fs.readdirSync(webDir)) {
    if (!fs.statSync(path.join(webDir, name)).isFile()) continue;  // fonts/: fetched when needed
    const bytes = fs.readFileSync(path.join(webDir, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    files[name] = { raw: bytes.length, gzip: packed };
    raw += bytes.length;
    gzip += packed;
  }
  return { files, raw, gzip };
}

(async () => {
  const server = await startServer(binDir, webDir);
  const browser = await openBrowser();
  try {
    const first = [];
    for (let i = 0; i < 3; i++) first.push(await firstFrame(browser, server.origin));
    const phone = await playScreenFrames(browser, server.origin, { width: 390, height: 844, deviceScaleFactor: 3 });
    const window = await playScreenFrames(browser, server.origin, { width: 540, height: 960, deviceScaleFactor: 1 });
    console.log(JSON.stringify({
      firstFrameMs: median(first.map((f) => f.ms)), bytesBeforeFirstFrame: median(first.map((f) => f.bytes)),
      fpsPhone: phone.fps, frameWorkMsPhone: phone.workMs, fpsWindow: window.fps, ...sizes(),
    }));
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
