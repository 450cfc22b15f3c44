// Plays the web build in Debian's chromium as a phone would: a 390 x 844 portrait screen at 3x, touch
// only. The page must load without a console error and show the menu; dialogs come up as the game's own
// panels (never the browser's boxes) and a store link opens in a new tab; its play button opens the game,
// taps on the screen place segments and the score grows; the sound runs once the player touched the
// screen; the share button offers the run's picture as a download, or to the phone's share sheet where
// the browser has one; a PERFECT and a miss vibrate the phone unless the vibration switch is off; a
// reload keeps the high score and a changed setting in the browser's storage.
//
// With --desktop, the game screen the web build draws is compared with the desktop build's picture of
// the same frames (the bot playing, each frame 1/60 s): the same glow, no image of an earlier screen.
//
//   node tests/web/play.mjs BUILD_DIR [SHOT_DIR] [--desktop DESKTOP_ZINTOR]
//
// Prints one JSON line of figures (time to first frame, frame times) and exits 0, or names what failed
// and exits 1. Screenshots go to SHOT_DIR (default BUILD_DIR/web-test).
import { chromium } from "playwright-core";
import { createServer } from "node:http";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";

const options = process.argv.slice(2);
const desktopAt = options.indexOf("--desktop");
const desktopGame = desktopAt >= 0 ? resolve(options.splice(desktopAt, 2)[1] ?? "") : null;
const buildDir = resolve(options[0] ?? "build-web");
const shotDir = resolve(options[1] ?? join(buildDir, "web-test"));
mkdirSync(shotDir, { recursive: true });

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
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
const figures = {};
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

// One interface object by name: whether it shows, where it was drawn, its text, a toggle's state.
const object = (page, name) =>
  page.evaluate((n) => {
    if (!Module.zintorGame) return null;
    const text = stringToNewUTF8(n);
    try {
      return JSON.parse(UTF8ToString(Module._zintor_web_object(Module.zintorGame, text)));
    } finally {
      Module._free(text);
    }
  }, name);

// The object once it shows in full (a faded-out panel stays active but lets touches through) and has
// stopped moving (a panel slides in), or null with a failure.
async function settled(page, name, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  for (;;) {
    const o = await object(page, name);
    const shows = o && o.active && o.alpha > 0.999 && o.rect;
    if (shows && last && JSON.stringify(o.rect) === JSON.stringify(last.rect)) return o;
    last = shows ? o : null;
    if (Date.now() > end) {
      failures.push(`${name} shows (within ${seconds} s; last ${JSON.stringify(o)})`);
      return null;
    }
    await page.waitForTimeout(300);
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

// The bot's run as both builds draw it, frame for frame: the same flags, the same screen in pixels.
const pictureFlags = ["--seed", "1", "--autoplay", "perfect", "--frames", "400"];
const pictureSize = { width: 390, height: 844 };

function desktopPicture() {
  const scratch = mkdtempSync(join(tmpdir(), "zintor-web-picture-"));
  try {
    const png = join(scratch, "game.png");
    execFileSync(desktopGame, [...pictureFlags, "--data-dir", scratch, "--screenshot", png,
      "--window", `${pictureSize.width}x${pictureSize.height}`],
    { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" }, stdio: "ignore", timeout: 120000 });
    return readFileSync(png);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// How far the web build's game screen is from the desktop's: the share of pixels whose colour differs
// by more than a few levels (the two GLs round differently; an image of an earlier screen left in the
// glow changes whole areas).
async function pictureDifference(browser, url) {
  const desktop = desktopPicture();
  writeFileSync(join(shotDir, "game-desktop.png"), desktop);
  const context = await browser.newContext({ viewport: { width: pictureSize.width / 2, height: pictureSize.height / 2 },
    deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  try {
    const page = await context.newPage();
    const printed = [];
    page.on("console", (message) => printed.push(message.text()));
    const file = "/tmp/zintor-game.png";
    await page.goto(url + "?" + [...pictureFlags, "--stats", "--screenshot", file].map((a) => "arg=" + encodeURIComponent(a)).join("&"));
    // Written whole within one frame, so it is complete once it is there.
    await page.waitForFunction((f) => window.Module && Module.FS && Module.FS.analyzePath(f).exists,
      file, { timeout: 180000, polling: 250 });
    const web = Buffer.from(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file));
    // --stats, printed as the run ends: a page cannot measure its memory, and says so.
    const memoryLine = () => printed.find((l) => l.includes("peak resident memory"));
    for (const end = Date.now() + 10000; Date.now() < end && !memoryLine();) await page.waitForTimeout(100);
    const memory = memoryLine() ?? "";
    check(/peak resident memory: unknown/.test(memory), `--stats says the memory is unknown in a browser (${memory})`);
    writeFileSync(join(shotDir, "game-web.png"), web);
    return await page.evaluate(async ([a, b]) => {
      const pixels = async (base64) => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], { type: "image/png" }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const draw = canvas.getContext("2d");
        draw.drawImage(bitmap, 0, 0);
        return draw.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [one, two] = [await pixels(a), await pixels(b)];
      if (one.width !== two.width || one.height !== two.height) return { size: [one.width, one.height, two.width, two.height] };
      let apart = 0;
      for (let i = 0; i < one.data.length; i += 4) {
        const most = Math.max(Math.abs(one.data[i] - two.data[i]), Math.abs(one.data[i + 1] - two.data[i + 1]),
          Math.abs(one.data[i + 2] - two.data[i + 2]));
        if (most > 12) ++apart;
      }
      return { apart: apart / (one.width * one.height) };
    }, [desktop.toString("base64"), web.toString("base64")]);
  } finally {
    await context.close();
  }
}

// A phone with a notch and a home bar (chromium's stand-in for the page's env(safe-area-inset-*)): the
// game keeps its controls out of them, moved in by the insets from where the same phone without them
// has them. Then a touch that the browser hands over late: it is judged where the tube was when the
// finger landed (the touch event's own timeStamp), not where it is when the game gets it. At 1x, so
// that the software GL draws frames quickly enough to time the touch within one.
const insets = { top: 47, bottom: 34, left: 0, right: 0 };
const handedOverLate = 0.1; // seconds
async function notchedPhone(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
    hasTouch: true, isMobile: true });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const startRun = async (what) => {
      await page.goto(url + "?arg=--trace&arg=/tmp/zintor-trace.jsonl");
      const menu = await waitFor(page, `the menu shows ${what}`,
        (s) => s.scene === "MainMenu" && s.frames > 60 && s.playButton, 60);
      if (!menu) return null;
      await page.waitForTimeout(1000);
      const box = await page.locator("canvas").boundingBox();
      await page.touchscreen.tap(box.x + menu.playButton.x + menu.playButton.width / 2,
        box.y + menu.screenHeight - menu.playButton.y - menu.playButton.height / 2);
      await waitFor(page, `PLAY starts a run ${what}`, (s) => s.scene === "Game" && s.slide, 60);
      return (await settled(page, "PauseButton"))?.rect;
    };
    const plain = await startRun("without a notch");
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
    const notched = await startRun("on a notched phone");
    const moved = plain && notched ? [notched.x - plain.x, plain.y - notched.y] : null;
    figures.pauseButtonMovedByNotch = moved;
    check(moved && Math.abs(moved[0]) < 1 && Math.abs(moved[1] - insets.top) < 1,
      `the pause button moves down out of the notch by its ${insets.top} pixels (moved ${JSON.stringify(moved)})`);

    // Just before a frame, when the tube stands at the end of the track: the touch is made then (its
    // timeStamp), held back for 0.1 s, and handed over. Judged on its arrival, the tube would have
    // moved a quarter of a unit on: a miss.
    const tapped = await page.evaluate((late) => new Promise((done) => {
      let lastFrameAt = 0;
      const end = performance.now() + 30000;
      Module.preMainLoop = () => {
        const now = performance.now();
        const since = (now - lastFrameAt) / 1000;
        lastFrameAt = now;
        if (now > end) { Module.preMainLoop = null; done(null); return; }
        const cover = stringToNewUTF8("Cover");
        const o = JSON.parse(UTF8ToString(Module._zintor_web_object(Module.zintorGame, cover)));
        Module._free(cover);
        const s = JSON.parse(UTF8ToString(Module._zintor_web_state(Module.zintorGame)));
        if (!s.slide || (o && o.active && o.alpha > 0) || since > 0.2) return;
        const landed = s.slide.dx + s.slide.velocity * since;
        const arrived = landed + s.slide.velocity * late;
        if (Math.abs(landed) > 0.05 || Math.abs(arrived) > 1.9) return;
        Module.preMainLoop = null;
        const area = canvas.getBoundingClientRect();
        const at = { clientX: area.left + area.width / 2, clientY: area.top + area.height * 0.6 };
        const finger = new Touch({ identifier: 700, target: canvas, ...at, pageX: at.clientX, pageY: at.clientY,
          screenX: at.clientX, screenY: at.clientY });
        const make = (type, touches) => new TouchEvent(type,
          { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [finger] });
        const down = make("touchstart", [finger]);
        const up = make("touchend", []);
        while (performance.now() - now < late * 1000);
        canvas.dispatchEvent(down);
        canvas.dispatchEvent(up);
        done({ landed, arrived });
      };
    }), handedOverLate);
    if (!check(tapped, "a touch handed over late is made (within 30 s)")) return;
    const placed = await (async () => {
      for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(200)) {
        const found = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/tmp/zintor-trace.jsonl"))
          .split("\n").filter((l) => l).map((l) => JSON.parse(l)).find((e) => e.ev === "placed"));
        if (found) return found;
      }
      return null;
    })();
    figures.lateTouch = { ...tapped, placed: placed && placed.dx, result: placed && placed.result };
    check(placed && placed.result !== "miss" && Math.abs(placed.dx - tapped.landed) < 0.06,
      `a touch handed over ${handedOverLate} s late is judged where the tube was when the finger landed ` +
      `(${JSON.stringify(figures.lateTouch)})`);
  } finally {
    await context.close();
  }
}

async function main() {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = [
    "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    // A phone's rule: no sound before the player touched the page.
    "--autoplay-policy=user-gesture-required",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox"); // chromium refuses root otherwise
  if (desktopGame) {
    const browser = await chromium.launch({ executablePath: chromiumBinary(), headless: true, args });
    try {
      const difference = await pictureDifference(browser, url);
      figures.gameScreenApartFromDesktop = difference;
      check(difference.apart !== undefined && difference.apart < 0.01,
        `the game screen is drawn as the desktop draws it (${JSON.stringify(difference)}; game-web.png, game-desktop.png)`);
    } finally {
      await browser.close();
    }
  }
  // The phone's browser keeps a profile of its own (an incognito one could install nothing); a fresh
  // one each time, removed at the end.
  const profile = mkdtempSync(join(tmpdir(), "zintor-web-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumBinary(), headless: true, args,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const errors = [];
    const consoleLines = [];
    // Chromium reports what WebGL refused (and its driver's complaints) as warnings: every one fails,
    // but for the software GL's note on the first frames that the browser itself reads back to put the
    // canvas on the page (a bare WebGL page that only clears gets the same four).
    const webglMessages = [];
    const browsersOwn = /GL Driver Message \(OpenGL, Performance, [A-Z_]+, High\): GPU stall due to ReadPixels/;
    // Served from a folder, the page's origin is no game server: the game asks it once a load (GET
    // v1/day), gets a 404 (or, offline, nothing), and plays on the device alone. The browser logs that
    // failed request as an error of its own; it is the only one let through.
    const serverQuestion = new URL("v1/day", url).href;
    const serverQuestions = [];
    page.on("console", (message) => {
      consoleLines.push(`${message.type()}: ${message.text()}`);
      if (message.type() === "error" && /^Failed to load resource/.test(message.text()) &&
          message.location().url === serverQuestion) {
        serverQuestions.push(message.text());
      } else if (message.type() === "error") errors.push(message.text());
      else if (/WebGL|GL Driver|GL_[A-Z]/.test(message.text()) && !browsersOwn.test(message.text())) {
        webglMessages.push(message.text());
      }
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    // alert and confirm would stop the whole page: the game never uses them.
    const browserBoxes = [];
    page.on("dialog", (box) => {
      browserBoxes.push(`${box.type()}: ${box.message()}`);
      box.dismiss().catch(() => {});
    });
    // Offline: a page the game opens in a new tab gets a stand-in.
    await context.route((address) => address.hostname !== "127.0.0.1",
      (route) => route.fulfill({ status: 200, contentType: "text/html", body: "<p>elsewhere</p>" }));

    // The phone's vibration, as the game asks for it: every call's pattern, kept by the page (each load
    // starts a new list). A real call would need a trusted touch, which the timed taps are not.
    // The screen's wake lock and the full screen, counted: headless chromium would refuse the one, and
    // the other would change the page's size under the checks.
    await context.addInitScript(() => {
      window.zintorFullscreenAsks = 0;
      Element.prototype.requestFullscreen = async function () { ++window.zintorFullscreenAsks; };
      window.zintorWakeLocks = 0;
      Object.defineProperty(navigator, "wakeLock", { configurable: true, value: {
        request: async () => { ++window.zintorWakeLocks; return { released: false, release: async () => {} }; } } });
    });
    await context.addInitScript(() => {
      window.zintorVibrations = [];
      Object.defineProperty(navigator, "vibrate", { configurable: true,
        value: (pattern) => { window.zintorVibrations.push(pattern); return true; } });
    });
    const vibrations = () => page.evaluate(() => window.zintorVibrations);
    // What the game is to ask for after these placements: 50 ms on a PERFECT, 120 ms on a miss.
    const pulsesFor = (placed) => placed.filter((e) => e.result !== "GOOD").map((e) => (e.result === "PERFECT" ? 50 : 120));

    // The game writes its record of events to the page's memory, for the checks below.
    const pageUrl = url + "?arg=--trace&arg=/tmp/zintor-trace.jsonl";
    await page.goto(pageUrl);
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
    const tapObject = async (name) => {
      const o = await settled(page, name);
      if (o) await tapRect(o.rect, (await state(page)).screenHeight);
      return o;
    };

    const menu = await waitFor(page, "the main menu shows",
      (s) => s.scene === "MainMenu" && s.frames > 60 && s.playButton, 60);
    // Headless chromium may let sound start untouched; a phone waits for the first touch.
    figures.audioBeforeTap = await audioState(page);
    await page.screenshot({ path: join(shotDir, "menu.png") });
    // Nothing of a web page in the finger's way: no long-press menu, no text selection, nothing to scroll
    // or pinch-zoom.
    const conventions = await page.evaluate(() => {
      const press = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      canvas.dispatchEvent(press);
      const select = new Event("selectstart", { bubbles: true, cancelable: true });
      document.body.dispatchEvent(select);
      const style = getComputedStyle(document.body);
      return { menu: !press.defaultPrevented, select: !select.defaultPrevented, touchAction: style.touchAction,
        userSelect: style.userSelect, scrolls: document.scrollingElement.scrollHeight > innerHeight,
        zooms: !/user-scalable=no/.test(document.querySelector("meta[name=viewport]").content) };
    });
    check(!conventions.menu && !conventions.select && conventions.touchAction === "none" &&
      conventions.userSelect === "none" && !conventions.scrolls && !conventions.zooms,
      `no long-press menu, selection, scrolling or zoom (${JSON.stringify(conventions)})`);
    // The menu's row of buttons fits a 390-wide phone.
    for (const name of ["SettingsButton", "HowToPlayButton", "CreditsButton"]) {
      const o = await object(page, name);
      check(o && o.rect && o.rect.x >= 0 && o.rect.x + o.rect.width <= canvasSize[0],
        `${name} lies within the screen (${JSON.stringify(o && o.rect)})`);
    }

    // Dialogs are the game's own panels: the same texts and buttons as anywhere, the game running on
    // behind them, the answer coming with a tap. Rating opens the store's page in a new tab.
    const labels = (s) => (s && s.dialog ? s.dialog.buttons.map((b) => b.label).join("|") : "");
    await tapObject("ReviewButton");
    const asked = await waitFor(page, "the review button opens a dialog", (s) => labels(s) === "Yes|No", 30);
    await settled(page, "DialogButton 1");
    await page.screenshot({ path: join(shotDir, "dialog.png") });
    check(asked && asked.dialog && asked.dialog.title === "Are you enjoying Zintor?",
      `the dialog's title (${JSON.stringify(asked && asked.dialog)})`);
    const underDialog = await state(page);
    await page.waitForTimeout(1000);
    check((await state(page)).frames > underDialog.frames, "the game runs on while a dialog is up");
    await tapObject("DialogButton 1");
    const rate = await waitFor(page, "Yes leads to the rate dialog",
      (s) => labels(s) === "Maybe Later|No, Thanks|Rate Zintor", 30);
    check(rate && rate.dialog && rate.dialog.message === "Would you mind taking a moment to rate the game?",
      `the rate dialog's message (${JSON.stringify(rate && rate.dialog)})`);
    const storeUrl = (readFileSync(join(buildDir, "CMakeCache.txt"), "utf8").match(/^ZINTOR_STORE_URL:\w+=(.*)$/m) ?? [])[1];
    const newTab = context.waitForEvent("page", { timeout: 30000 }).catch(() => null);
    await tapObject("DialogButton 3");
    const tab = await newTab;
    if (check(tab, "Rate Zintor opens a new tab")) {
      await tab.waitForLoadState().catch(() => {});
      check(tab.url() === storeUrl, `the new tab shows the store page ${storeUrl} (${tab.url()})`);
      check(page.url() === pageUrl, `the game's own tab stays (${page.url()})`);
      await tab.close();
    }
    await waitFor(page, "the dialog goes once answered", (s) => s.dialog === null, 30);

    // A changed setting is saved when its panel closes, and comes back after a reload (below).
    await tapObject("SettingsButton");
    const music = await settled(page, "MusicToggle");
    const musicOn = music ? !music.on : false; // what it is to be after the tap
    if (music) await tapRect(music.rect, menu.screenHeight);
    const switched = await (async () => {
      const end = Date.now() + 20000;
      let o = null;
      while (Date.now() < end && (o = await object(page, "MusicToggle")) && o.on !== musicOn) await page.waitForTimeout(200);
      return o;
    })();
    check(switched && switched.on === musicOn, `a tap on the music switch turns it ${musicOn ? "on" : "off"}`);
    await page.screenshot({ path: join(shotDir, "settings.png") });
    await tapObject("SettingsPanel Body Close");
    const settingsFile = "/home/web_user/.config/zintor/settings.json";
    const storedSettings = () => page.evaluate((file) => Module.FS.analyzePath(file).exists
      ? new TextDecoder().decode(Module.FS.readFile(file)) : "", settingsFile);
    await waitFor(page, "closing the settings saves them", (s) => s.pendingStores === 0, 20);
    check((await storedSettings()).includes("MusicEnabled"), `the settings file holds the music switch (${await storedSettings()})`);

    if (menu && menu.playButton) await tapRect(menu.playButton, menu.screenHeight);
    const ready = await waitFor(page, "the play button opens the game", (s) => s.scene === "Game" && s.slide, 60);
    check(await page.evaluate(() => window.zintorFullscreenAsks) === 1, "the first PLAY asks for the whole screen, once");
    await page.screenshot({ path: join(shotDir, "start.png") });
    // The game stops the tube where it was when the finger went down: where the last frame left it,
    // moved on for the time since. Software GL at 3x draws only a few frames a second here, and a
    // touch sent from outside the page lands one to three frames late (half a track's width), so the
    // timed taps come from inside the page, just before a frame, as the same touch events a finger
    // makes, when the tube stands at the end of the track by then (or, for a sure miss, well off it
    // now and then); every other touch is a real one.
    const installTimedTaps = () => page.evaluate(() => {
      Module.zintorTimedTaps = 0;
      Module.zintorTapToMiss = false;
      let lastFrameAt = 0;
      Module.preMainLoop = () => {
        const now = performance.now();
        const since = (now - lastFrameAt) / 1000;
        lastFrameAt = now;
        if (Module.zintorTimedTaps <= 0 || !Module.zintorGame) return;
        const s = JSON.parse(UTF8ToString(Module._zintor_web_state(Module.zintorGame)));
        if (!s.slide) return;
        // A finger on the cover between two scenes, or on a panel on its way out, touches that and
        // not the game: a player's tap lands once the game shows.
        for (const name of ["Cover", "PausePanel"]) {
          const text = stringToNewUTF8(name);
          const o = JSON.parse(UTF8ToString(Module._zintor_web_object(Module.zintorGame, text)));
          Module._free(text);
          if (o && o.active && o.alpha > 0) return;
        }
        const off = Math.min(Math.abs(s.slide.dx), Math.abs(s.slide.dx + s.slide.velocity * since));
        if (Module.zintorTapToMiss ? off < 0.4 : Math.abs(s.slide.dx + s.slide.velocity * since) > 0.08) return;
        --Module.zintorTimedTaps;
        const area = canvas.getBoundingClientRect();
        const at = { clientX: area.left + area.width / 2, clientY: area.top + area.height * 0.6 };
        const finger = new Touch({ identifier: 900 + Module.zintorTimedTaps, target: canvas, ...at,
          pageX: at.clientX, pageY: at.clientY, screenX: at.clientX, screenY: at.clientY });
        const send = (type, touches) => canvas.dispatchEvent(new TouchEvent(type,
          { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [finger] }));
        send("touchstart", [finger]);
        send("touchend", []);
      };
    });
    await installTimedTaps();
    async function tapInTime(seconds, toMiss = false) {
      await page.evaluate((miss) => { Module.zintorTapToMiss = miss; Module.zintorTimedTaps = 1; }, toMiss);
      const done = await page.waitForFunction(() => Module.zintorTimedTaps === 0, null,
        { timeout: seconds * 1000 }).then(() => true).catch(() => false);
      await page.evaluate(() => { Module.zintorTimedTaps = 0; });
      return done;
    }
    // The game's own record of what it did (--trace), one JSON line an event.
    const events = (kind) => page.evaluate((ev) => {
      const file = "/tmp/zintor-trace.jsonl";
      if (!Module.FS.analyzePath(file).exists) return [];
      return new TextDecoder().decode(Module.FS.readFile(file)).split("\n").filter((l) => l)
        .map((l) => JSON.parse(l)).filter((e) => e.ev === ev);
    }, kind);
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
    // NEW RUN on the end panel; the panel takes touches until it has faded out.
    async function newRun(ended) {
      await tapRect(ended.restartButton, ended.screenHeight);
      const end = Date.now() + 60000;
      let panel;
      while (Date.now() < end && (!(panel = await object(page, "GameOverPanel")) || panel.alpha > 0.001)) {
        await page.waitForTimeout(250);
      }
      check(panel && panel.alpha <= 0.001, "NEW RUN starts a run");
      return waitFor(page, "NEW RUN starts a run", (s) => s.scene === "Game" && s.slide, 60);
    }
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
      // The end panel is there all along, faded out, until the run ends. A slow machine runs fewer
      // physics steps a second than a phone, so the run's last seconds can take minutes.
      const ended = (await settled(page, "GameOverPanel", 240)) ? await state(page) : null;
      const end = Date.now() + 10000;
      while (Date.now() < end && !((best = await saved()) > 0 && (await state(page)).pendingStores === 0)) {
        await page.waitForTimeout(250);
      }
      if (best === 0 && ended && ended.restartButton) await newRun(ended);
    }
    const placements = await events("placed");
    figures.placements = placements.map((e) => e.result).join(" ");
    check(placedAny && placements.length > 0, "timed taps stop sliding segments");
    check(scoreChanged, "the score text changes after taps");
    check(best > 0, `a run ends with a saved best (last state ${JSON.stringify(await state(page))})`);
    await page.screenshot({ path: join(shotDir, "ended.png") });
    const endScore = digits((await object(page, "EndScore"))?.text ?? "");
    const topScore = digits((await state(page)).score);
    check(endScore === topScore, `the end panel shows the score the run ended with (${endScore}, score text ${topScore})`);

    // Share: without a share sheet in the browser, the run's picture comes as a download, the very
    // file the game wrote; with one, the sheet gets the picture and the text.
    const pictureFile = "/home/web_user/.local/share/zintor/ShareImage.jpg";
    const download = page.waitForEvent("download", { timeout: 60000 }).catch(() => null);
    await tapObject("ShareButton");
    const shareStarted = Date.now();
    const downloaded = await download;
    figures.shareSeconds = (Date.now() - shareStarted) / 1000;
    if (check(downloaded, "the share button offers the picture as a download")) {
      const bytes = readFileSync(await downloaded.path());
      check(downloaded.suggestedFilename() === "ShareImage.jpg", `the download's name (${downloaded.suggestedFilename()})`);
      const written = Buffer.from(await page.evaluate((file) => Array.from(Module.FS.readFile(file)), pictureFile));
      check(bytes.equals(written), `the download is the picture the game wrote (${bytes.length} and ${written.length} bytes)`);
      const size = await page.evaluate(async (text) => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(text), (c) => c.charCodeAt(0))], { type: "image/jpeg" }));
        return [bitmap.width, bitmap.height];
      }, bytes.toString("base64")).catch((error) => String(error));
      figures.sharePicture = { bytes: bytes.length, size };
      check(Array.isArray(size) && size[0] > 0 && size[1] > 0, `the downloaded JPEG decodes (${size})`);
    }
    await page.evaluate(() => {
      window.zintorShared = [];
      Object.defineProperty(navigator, "canShare", { configurable: true,
        value: (data) => Array.isArray(data.files) && data.files.every((f) => f.type === "image/jpeg") });
      Object.defineProperty(navigator, "share", { configurable: true,
        value: async (data) => {
          const file = data.files[0];
          const head = Array.from(new Uint8Array(await file.slice(0, 2).arrayBuffer()));
          window.zintorShared.push({ text: data.text, title: data.title, name: file.name, type: file.type, size: file.size, head });
        } });
    });
    let laterDownloads = 0;
    page.on("download", () => ++laterDownloads);
    await tapObject("ShareButton");
    const shared = await page.waitForFunction(() => window.zintorShared.length > 0 && window.zintorShared[0], null,
      { timeout: 60000 }).then((h) => h.jsonValue()).catch(() => null);
    if (check(shared, "the share button opens the browser's share sheet where there is one")) {
      check(shared.text === `I just scored ${endScore} in #zintor` && shared.title === "Where would you like to share to?",
        `the share sheet's texts (${shared.text} / ${shared.title})`);
      check(shared.type === "image/jpeg" && shared.head.join() === "255,216" && shared.name === "ShareImage.jpg",
        `the share sheet gets the JPEG (${JSON.stringify(shared)})`);
    }
    await page.waitForTimeout(500);
    check(laterDownloads === 0, "a share through the sheet downloads nothing");

    // With the vibration switch on (as it starts), a PERFECT and a miss vibrate the phone: the runs'
    // placements, and a new run's first one placed well off the track for a sure miss.
    const sliding = await newRun(await state(page));
    if (sliding && sliding.slide) check(await tapInTime(20, true), "a tap off the track in time");
    await page.waitForTimeout(1500); // the miss is judged in the frame after the touch
    const placedWhenOn = await events("placed");
    const vibrated = await vibrations();
    figures.vibrations = vibrated.join(" ");
    check(placedWhenOn.some((e) => e.result === "miss") && JSON.stringify(vibrated) === JSON.stringify(pulsesFor(placedWhenOn)),
      `a PERFECT vibrates 50 ms and a miss 120 ms (placements ${placedWhenOn.map((e) => e.result).join(" ")}; ` +
      `vibrations ${figures.vibrations})`);

    await page.reload();
    await page.waitForFunction(() => window.Module && Module.zintorFirstFrameAt, null, { timeout: 60000 });
    // The reloaded page opens on the menu again, with the setting as it was left; the best shows on the
    // game screen.
    const menuAgain = await waitFor(page, "the menu shows after a reload",
      (s) => s.scene === "MainMenu" && s.frames > 60 && s.playButton, 60);
    await tapObject("SettingsButton");
    const musicAgain = await settled(page, "MusicToggle");
    check(musicAgain && musicAgain.on === musicOn, `a reload keeps the music switch ${musicOn ? "on" : "off"}`);
    // Switched off, the vibration stays still whatever the placements.
    const vibration = await settled(page, "VibrationToggle");
    check(vibration && vibration.on, "the vibration switch starts on");
    if (vibration) await tapRect(vibration.rect, (await state(page)).screenHeight);
    const vibrationOff = await (async () => {
      const end = Date.now() + 20000;
      let o = null;
      while (Date.now() < end && (o = await object(page, "VibrationToggle")) && o.on) await page.waitForTimeout(200);
      return o;
    })();
    check(vibrationOff && !vibrationOff.on, "a tap on the vibration switch turns it off");
    await tapObject("SettingsPanel Body Close");
    await page.waitForTimeout(1000); // the panel slides away before PLAY can be reached
    if (menuAgain && menuAgain.playButton) await tapRect(menuAgain.playButton, menuAgain.screenHeight);
    await waitFor(page, "the game screen shows after a reload", (s) => s.scene === "Game" && s.slide, 60);
    // The score keeper shows the best from its first frame on.
    await waitFor(page, `a reload keeps the high score ${best}`, (s) => digits(s.highScore) === best, 10);
    await page.screenshot({ path: join(shotDir, "reloaded.png") });
    // A real finger on the screen stops the sliding segment, whatever the timing.
    await tap();
    const placedByFinger = await (async () => {
      const end = Date.now() + 20000;
      while (Date.now() < end) {
        if ((await events("placed")).length > 0) return true;
        await page.waitForTimeout(250);
      }
      return false;
    })();
    check(placedByFinger, "a tap on the screen stops the sliding segment");
    // Unless that was one already, a sure miss: a placement that would vibrate, and none may have.
    await installTimedTaps();
    if (pulsesFor(await events("placed")).length === 0) {
      const next = await waitFor(page, null, (s) => s.slide !== null, 20);
      if (next && next.slide) await tapInTime(20, true);
      await page.waitForTimeout(1500);
    }
    const placedWhenOff = await events("placed");
    check(pulsesFor(placedWhenOff).length > 0 && (await vibrations()).length === 0,
      `with the vibration switched off nothing vibrates (placements ${placedWhenOff.map((e) => e.result).join(" ")}; ` +
      `vibrations ${(await vibrations()).join(" ")})`);

    // Installable: chromium reads the manifest without a complaint and finds nothing that stops an
    // install (it needs the icons, the service worker and a secure context: 127.0.0.1 is one).
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    check(manifest.url.endsWith("/manifest.webmanifest") && manifest.errors.length === 0,
      `the web app manifest is valid (${manifest.url}: ${JSON.stringify(manifest.errors)})`);
    const installable = await cdp.send("Page.getInstallabilityErrors").catch((error) => ({ installabilityErrors: [String(error)] }));
    figures.installabilityErrors = installable.installabilityErrors.length;
    check(installable.installabilityErrors.length === 0,
      `chromium finds the page installable (${JSON.stringify(installable.installabilityErrors)})`);
    check(await page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active)), "the service worker is active");
    check(await page.evaluate(() => window.zintorWakeLocks) > 0, "the page asks to keep the screen on");

    // Offline, with the server gone as well: the reload comes from the service worker's copy and plays.
    await context.setOffline(true);
    server.closeAllConnections();
    await new Promise((closed) => server.close(closed));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.zintorFirstFrameAt, null, { timeout: 60000 });
    const offline = await waitFor(page, "the menu shows offline", (s) => s.scene === "MainMenu" && s.frames > 60 && s.playButton, 60);
    check(await page.evaluate(() => !!navigator.serviceWorker.controller), "the offline page is served by the service worker");
    if (offline && offline.playButton) await tapRect(offline.playButton, offline.screenHeight);
    await waitFor(page, "PLAY starts a run offline", (s) => s.scene === "Game" && s.slide, 60);
    await installTimedTaps();

    // Going to the background stops the run and its sound; coming back shows the pause menu, with the
    // screen kept on again.
    const before = await state(page);
    const locksBefore = await page.evaluate(() => window.zintorWakeLocks);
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
    check(await page.evaluate(() => window.zintorWakeLocks) > locksBefore, "the screen is kept on again once the page shows");
    const resume = await settled(page, "PauseRestartButton", 20);
    await page.screenshot({ path: join(shotDir, "paused.png") });
    // On from the pause menu, and a sure miss ends the offline run.
    if (resume) await tapObject("ResumeButton");
    const goingOn = await waitFor(page, "the run goes on from the pause menu", (s) => s.scene === "Game" && s.slide, 30);
    if (goingOn && goingOn.slide) await tapInTime(20, true);
    check(await settled(page, "GameOverPanel", 240), "an offline run plays to its end");

    check(errors.length === 0, `no console error (${errors.join(" | ")})`);
    // One question a load: the first, a reload, and the offline reload.
    figures.serverQuestionsUnanswered = serverQuestions.length;
    check(serverQuestions.length === 3,
      `each load asks the page's origin for the server once, no more (${serverQuestions.length} unanswered questions)`);
    figures.webglMessages = webglMessages.length;
    check(webglMessages.length === 0, `no WebGL message (${webglMessages.length}: ${[...new Set(webglMessages)].slice(0, 5).join(" | ")})`);
    check(browserBoxes.length === 0, `no alert or confirm box (${browserBoxes.join(" | ")})`);
    writeFileSync(join(shotDir, "console.log"), consoleLines.join("\n") + "\n");
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    if (server.listening) server.close();
  }
  // The main run took its server away for the offline part: a new one.
  const again = await serve();
  const browser = await chromium.launch({ executablePath: chromiumBinary(), headless: true, args });
  try {
    await notchedPhone(browser, `http://127.0.0.1:${again.address().port}/`);
  } finally {
    await browser.close();
    again.close();
  }
  // What a phone downloads of the program, as scripts/web serves it.
  figures.wasmGzipBytes = statSync(join(buildDir, "zintor.wasm.gz")).size;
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
