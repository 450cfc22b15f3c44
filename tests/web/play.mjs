// Plays the web build in Debian's chromium as a phone would: a 390 x 844 portrait screen at 3x, touch
// only. The page must load without a console error and show the menu; its play button opens the game,
// taps on the screen place segments and the score grows; the sound runs once the player touched the screen; a reload keeps the
// high score in the browser's storage.
//
//   node tests/web/play.mjs BUILD_DIR [SHOT_DIR]
//
// Prints one JSON line of figures (time to first frame, frame times) and exits 0, or names what failed
// and exits 1. Screenshots go to SHOT_DIR (default BUILD_DIR/web-test).
import { chromium } from "playwright-core";
import { createServer } from "node:http";
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";

const buildDir = resolve(process.argv[2] ?? "build-web");
const shotDir = resolve(process.argv[3] ?? join(buildDir, "web-test"));
mkdirSync(shotDir, { recursive: true });

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// The page as scripts/web serves it: the build folder, nothing above it.
function serve() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(buildDir, path === "/" ? "index.html" : path);
    if (!file.startsWith(buildDir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((ready) => server.listen(0, "127.0.0.1", () => ready(server)));
}

function chromiumBinary() {
  // Debian's /usr/bin/chromium is a shell wrapper; the browser itself lives here.
  for (const path of ["/usr/lib/chromium/chromium", "/usr/bin/chromium"]) {
    if (existsSync(path)) return path;
  }
  throw new Error("chromium is not installed (scripts/setup-web installs it)");
}

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
  return condition;
}

async function state(page) {
  return page.evaluate(() =>
    Module.zintorGame ? JSON.parse(UTF8ToString(Module._zintor_web_state(Module.zintorGame))) : null);
}

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    if (Date.now() > end) {
      if (what) failures.push(`${what} (within ${seconds} s; last state ${JSON.stringify(s)})`);
      return s;
    }
    await page.waitForTimeout(100);
  }
}

const audioState = (page) =>
  page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));

// Median and 95th percentile of the intervals between animation frames over a few seconds.
async function frameTimes(page, seconds) {
  return page.evaluate(
    (ms) =>
      new Promise((done) => {
        const times = [];
        const start = performance.now();
        const tick = (now) => {
          times.push(now);
          if (now - start < ms) requestAnimationFrame(tick);
          else {
            const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
            done({
              median: gaps[Math.floor(gaps.length / 2)],
              p95: gaps[Math.floor(gaps.length * 0.95)],
              frames: gaps.length,
            });
          }
        };
        requestAnimationFrame(tick);
      }),
    seconds * 1000,
  );
}

const digits = (text) => Number((text.match(/\d+/) ?? ["NaN"])[0]);

async function main() {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = [
    "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    // A phone's rule: no sound before the player touched the page.
    "--autoplay-policy=user-gesture-required",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox"); // chromium refuses root otherwise
  const browser = await chromium.launch({ executablePath: chromiumBinary(), headless: true, args });
  const figures = {};
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    const errors = [];
    const consoleLines = [];
    page.on("console", (message) => {
      consoleLines.push(`${message.type()}: ${message.text()}`);
      if (message.type() === "error") errors.push(message.text());
    });
    page.on("pageerror", (error) => errors.push(String(error)));

    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.zintorFirstFrameAt, null, { timeout: 60000 });
    figures.firstFrameMs = Math.round(await page.evaluate(() => Module.zintorFirstFrameAt));
    const canvasSize = await page.evaluate(() => [canvas.width, canvas.height]);
    check(canvasSize[0] === 1170 && canvasSize[1] === 2532,
      `the game draws at the phone's full resolution (canvas ${canvasSize.join(" x ")})`);
    const box = await page.locator("canvas").boundingBox();
    // The game's pixels count from the bottom left; the page's from the top left, in CSS pixels.
    const tapRect = (rect, height) => page.touchscreen.tap(
      box.x + (rect.x + rect.width / 2) / 3, box.y + (height - rect.y - rect.height / 2) / 3);
    const tap = () => page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.6);

    const menu = await waitFor(page, "the main menu shows",
      (s) => s.scene === "MainMenu" && s.frames > 60 && s.playButton, 60);
    // Headless chromium may let sound start untouched; a phone waits for the first touch.
    figures.audioBeforeTap = await audioState(page);
    await page.screenshot({ path: join(shotDir, "menu.png") });
    if (menu && menu.playButton) await tapRect(menu.playButton, menu.screenHeight);
    const ready = await waitFor(page, "the play button opens the game", (s) => s.scene === "Game" && s.slide, 60);
    await page.screenshot({ path: join(shotDir, "start.png") });
    // Software GL at 3x draws only a few frames a second, so a tap is timed as a player would time
    // it: a touch reaches the game in its next frame, so when the tube will stand there within a GOOD
    // placement of the end of the track.
    async function tapInTime(seconds) {
      const end = Date.now() + seconds * 1000;
      while (Date.now() < end) {
        const s = await state(page);
        if (s && s.slide && Math.abs(s.slide.dx + s.slide.step) <= 0.12) {
          await tap();
          return true;
        }
        await page.waitForTimeout(10);
      }
      return false;
    }
    figures.audioAfterTap = await audioState(page);
    check(figures.audioAfterTap === "running", `sound runs after the first touch (${figures.audioAfterTap})`);

    // A run: a few timed taps while it lasts (a placement off the track ends it), then, left alone, it
    // ends as the ball runs out of track. A new best is saved; wait until the browser's storage
    // confirmed it. A run that scored nothing saves nothing: then NEW RUN, as a player would.
    const savedFile = "/home/web_user/.local/share/zintor/services.json";
    const saved = () => page.evaluate((file) => {
      const FS = Module.FS;
      return FS.analyzePath(file).exists ? JSON.parse(new TextDecoder().decode(FS.readFile(file))).highScore : 0;
    }, savedFile);
    let best = 0, scoreChanged = false, placedAny = false;
    for (let run = 1; run <= 4 && best === 0; ++run) {
      const startScore = (await state(page)).score;
      for (let placed = 0; placed < 3; ++placed) {
        const next = await waitFor(page, null, (s) => s.slide !== null, placed === 0 ? 30 : 10);
        if (!next || !next.slide || !(await tapInTime(20))) break;
        placedAny = true;
      }
      const after = await waitFor(page, null, (s) => s.score !== startScore, 20);
      scoreChanged ||= !!after && after.score !== startScore;
      if (run === 1) {
        await page.screenshot({ path: join(shotDir, "playing.png") });
        figures.frameTimes = await frameTimes(page, 3);
      }
      const ended = await waitFor(page, "a run ends", (s) => s.restartButton, 90);
      const end = Date.now() + 10000;
      while (Date.now() < end && !((best = await saved()) > 0 && (await state(page)).pendingStores === 0)) {
        await page.waitForTimeout(250);
      }
      if (best === 0 && ended && ended.restartButton) {
        await tapRect(ended.restartButton, ended.screenHeight);
        await waitFor(page, "NEW RUN starts a run", (s) => s.scene === "Game" && s.slide, 60);
      }
    }
    check(placedAny, "a tap stops a sliding segment");
    check(scoreChanged, "the score text changes after taps");
    check(best > 0, `a run ends with a saved best (last state ${JSON.stringify(await state(page))})`);
    await page.screenshot({ path: join(shotDir, "ended.png") });

    await page.reload();
    await page.waitForFunction(() => window.Module && Module.zintorFirstFrameAt, null, { timeout: 60000 });
    // The reloaded page opens on the menu again; the best shows on the game screen.
    const menuAgain = await waitFor(page, "the menu shows after a reload",
      (s) => s.scene === "MainMenu" && s.frames > 60 && s.playButton, 60);
    if (menuAgain && menuAgain.playButton) await tapRect(menuAgain.playButton, menuAgain.screenHeight);
    await waitFor(page, "the game screen shows after a reload", (s) => s.scene === "Game" && s.slide, 60);
    // The score keeper shows the best from its first frame on.
    await waitFor(page, `a reload keeps the high score ${best}`, (s) => digits(s.highScore) === best, 10);
    await page.screenshot({ path: join(shotDir, "reloaded.png") });

    // Going to the background stops the run and its sound; coming back goes on.
    const before = await state(page);
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await page.waitForTimeout(500);
    const hidden = await state(page);
    check(hidden.frames - before.frames < 5, `a hidden page runs no frames (${hidden.frames - before.frames} ran)`);
    check((await audioState(page)) !== "running", "a hidden page makes no sound");
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await waitFor(page, "the page runs again once shown", (s) => s.frames > hidden.frames + 10, 10);

    check(errors.length === 0, `no console error (${errors.join(" | ")})`);
    writeFileSync(join(shotDir, "console.log"), consoleLines.join("\n") + "\n");
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(figures));
  if (failures.length) {
    for (const f of failures) console.error(`web test: FAILED: ${f}`);
    process.exit(1);
  }
  console.log(`web test: passed; screenshots in ${shotDir}`);
}

main().catch((error) => {
  console.error(`web test: ${error.stack ?? error}`);
  process.exit(1);
});
