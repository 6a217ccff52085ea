// What the browser tests and the benchmark share: the player service serving the page on a free
// loopback port, headless Chromium, a page of the game with its console and requests recorded,
// taps in the game's own coordinates.
"use strict";

const { spawn } = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// gapstrike-server --web WEB_DIR on 127.0.0.1 with a database of its own; resolves once it answers.
// `port` starts it again where an earlier one served (the same origin, to a browser).
async function startServer(binDir, webDir, port = null) {
  port = port || (await freePort());
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "gapstrike-web-"));
  const child = spawn(path.join(binDir, "gapstrike-server"),
                      ["--listen", `127.0.0.1:${port}`, "--db", path.join(dir, "server.db"), "--web", webDir],
                      { stdio: ["ignore", "ignore", fs.openSync(path.join(dir, "server.log"), "w")] });
  const origin = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error("gapstrike-server ended with status " + child.exitCode);
    try {
      if ((await fetch(origin + "/api/parameter")).ok) break;
    } catch {}
    await sleep(100);
  }
  return {
    origin,
    port,
    // Resolves once the server has exited: SIGTERM, and SIGKILL after 5 s (said on stderr: the
    // service should stop within 2 s).
    stop() {
      if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      const late = setTimeout(() => {
        console.error("gapstrike-server did not stop within 5 s of SIGTERM: killed");
        child.kill("SIGKILL");
      }, 5000);
      return exited.then(() => {
        clearTimeout(late);
        fs.rmSync(dir, { recursive: true, force: true });
      });
    },
  };
}

// Debian's Chromium, headless, software WebGL (SwiftShader). Its sandbox cannot run as root.
function openBrowser() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // Required here, so that listing the cases works before npm ci has installed it.
  const puppeteer = require("puppeteer-core");
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args });
}

// A page of the game (in `owner`: the browser or a context of its own, for a fresh IndexedDB),
// a phone's viewport with touch unless told otherwise (at density 1: software WebGL draws a
// density-3 page nine times slower, and the flows do not depend on it). `go(url)` navigates with a fresh log.
async function openGame(owner, url, viewport = { width: 390, height: 844, deviceScaleFactor: 1 }) {
  const page = await owner.newPage();
  await page.setViewport({ isMobile: true, hasTouch: true, ...viewport });
  const game = { page, log: [], errors: [], requests: [] };
  // The game's own log goes to the console too: its errors are the exceptions it reports, and
  // OpenGL's are the drawing calls WebGL refused.
  page.on("console", (message) => {
    game.log.push(message.text());
    if (/^Exception in |^gapstrike: (?!the run ended)|GL_INVALID/.test(message.text())) game.errors.push(message.text());
  });
  page.on("pageerror", (error) => game.errors.push(String(error)));
  page.on("request", (request) => game.requests.push(request.method() + " " + request.url()));
  game.go = async (to) => {
    game.log.length = 0;
    game.errors.length = 0;
    await page.goto(to, { waitUntil: "load" });
  };
  Object.defineProperty(game, "firstFrame", {
    get: () => page.waitForFunction(() => window.Module && Module.frameCount > 0, { timeout: 20000 }),
  });
  if (url) await game.go(url);
  return game;
}

// A script of the game's --script commands as a query-string value (a data: address the page
// fetches into the game's file system).
function scriptParam(text) {
  return "script=" + encodeURIComponent("data:text/plain," + encodeURIComponent(text));
}

// Where a point of the game (fractions of its width and height) is on the page: the game is the
// largest 9:16 rectangle in the middle of the viewport.
function gamePoint(page, x, y) {
  const { width, height } = page.viewport();
  const w = Math.min(width, (height * 9) / 16), h = (w * 16) / 9;
  return { x: (width - w) / 2 + x * w, y: (height - h) / 2 + y * h };
}

async function tap(page, x, y) {
  const at = gamePoint(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
}

// Waits until the game has stepped `count` frames since the page loaded (a seeded run steps a
// fixed 1/60 s a frame, however fast the browser draws).
async function waitFrames(game, count, limit = 300000) {
  await game.page.waitForFunction((n) => window.Module && Module.frameCount >= n, { timeout: limit, polling: 50 }, count);
}

// The page as shown, scaled down to columns x rows, as [r, g, b] per cell, rows from the top. (A
// WebGL canvas keeps no picture to read after it is shown; the page's screenshot does.)
async function shownPixels(page, columns, rows) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data, columns, rows) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const probe = document.createElement("canvas");
    probe.width = columns;
    probe.height = rows;
    const g = probe.getContext("2d");
    g.drawImage(image, 0, 0, columns, rows);
    const d = g.getImageData(0, 0, columns, rows).data;
    const cells = [];
    for (let i = 0; i < d.length; i += 4) cells.push([d[i], d[i + 1], d[i + 2]]);
    return cells;
  }, png, columns, rows);
}

// Waits for the end of a run (a --script or an autoplay run) and returns its exit status.
async function runEnd(game, limit = 60000) {
  const pattern = /^gapstrike: the run ended with status (\d+)/;
  const started = Date.now();
  while (Date.now() - started < limit) {
    const line = game.log.find((l) => pattern.test(l));
    if (line) return Number(line.match(pattern)[1]);
    await sleep(100);
  }
  throw new Error("the run did not end within " + limit + " ms:\n" + game.log.join("\n"));
}

module.exports = { freePort, sleep, startServer, openBrowser, openGame, gamePoint, tap, waitFrames, shownPixels, runEnd, scriptParam };
