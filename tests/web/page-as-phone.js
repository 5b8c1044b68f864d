// The page in headless Chromium as a phone (390 x 844 CSS pixels at pixel ratio 2, touch only):
// the consent dialog is tapped, a run is steered with a finger until it is over, and after a
// reload the game neither asks for consent nor opens its manual again, and the save is as it was;
// offline, the page and the game then start from the browser's cache.
// The documents come from a second loopback server, another origin, that answers with CORS.
// The menu it shows then has the colours and layout of the native renderer's menu, and the
// screenshot key gives a download.
//   node tests/web/page-as-phone.js DIST_DIR DOCUMENTS_DIR NATIVE_BRIMVALE [SCREENSHOT_DIR]
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [dist, documents, nativeBrimvale, shots] = process.argv.slice(2);
const serve = path.join(__dirname, '../../web/serve.js');

// The game's view: 540 x 960 (1080 x 1920 reference pixels) fitted into the viewport and centred.
const viewport = { width: 390, height: 844 };
const scale = Math.min(viewport.width / 540, viewport.height / 960);
const left = (viewport.width - 540 * scale) / 2;
const top = (viewport.height - 960 * scale) / 2;
const css = (x, y) => ({ x: left + (x / 2) * scale, y: top + (y / 2) * scale });

function startServer(folder, extra) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serve, folder, '0', ...extra], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (d) => {
      const m = /localhost:(\d+)/.exec(String(d));
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`the server for ${folder} stopped (${code})`)));
  });
}

// The trace lines the page writes to the console, as objects.
function watchTrace(page) {
  const lines = [];
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{')) {
      try { lines.push(JSON.parse(text)); } catch (e) { /* a log line, not the trace */ }
    }
  });
  page.on('pageerror', (e) => lines.push({ pageerror: e.message }));
  return lines;
}

async function until(what, lines, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = lines.find(test);
    if (found) return found;
    const failed = lines.find((l) => l.pageerror);
    if (failed) throw new Error(`the page failed while waiting for ${what}: ${failed.pageerror}`);
    if (Date.now() > end) {
      const last = lines.filter((l) => l.frame !== undefined).pop();
      throw new Error(`no ${what} within ${seconds} s (the trace is at frame ${last ? last.frame : 'none'})`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}
// The native game's menu, as its offscreen window draws it: the reference for the page's.
function nativeMenu() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brimvale-menu-'));
  fs.writeFileSync(path.join(dir, 'menu.sim'), 'wait 2\nscreenshot menu\n');
  execFileSync(nativeBrimvale, ['play', '--consent', 'accept', '--script', path.join(dir, 'menu.sim'), '--unpaced',
    '--screenshot-dir', dir, '--data-dir', path.join(dir, 'data'), '--remote-host', 'file://' + path.resolve(documents)],
  { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  const png = fs.readFileSync(path.join(dir, 'menu.png'));
  fs.rmSync(dir, { recursive: true, force: true });
  return png;
}

// The mean colour of small patches at points given as fractions of the view: the background,
// the Play and Shop buttons (away from their labels). Swapped colour
// channels or a misplaced view move them far.
const patches = [[0.15, 0.40], [0.85, 0.78], [0.3, 0.53], [0.3, 0.66]];
async function patchColours(page, png) {
  return page.evaluate(async ({ data, patches }) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
    c.drawImage(image, 0, 0);
    return patches.map(([fx, fy]) => {
      const size = Math.round(image.width / 60);
      const px = c.getImageData(Math.round(fx * image.width) - size / 2, Math.round(fy * image.height) - size / 2, size, size).data;
      const mean = [0, 0, 0];
      for (let i = 0; i < px.length; i += 4) for (let k = 0; k < 3; k++) mean[k] += px[i + k] / (px.length / 4);
      return mean.map(Math.round);
    });
  }, { data: png.toString('base64'), patches });
}

const shown = (name) => (l) => l.active === name && l.value === true;

async function main() {
  const page_ = await startServer(dist, []);
  const docs = await startServer(documents, ['--cors']);
  const browser = await chromium.launch({
    executablePath: process.env.BRIMVALE_CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox', '--autoplay-policy=user-gesture-required'],
  });
  try {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const finger = (type, p) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }],
    });
    const tap = async (x, y) => { await finger('touchStart', css(x, y)); await finger('touchEnd'); };
    const shot = async (name) => { if (shots) await page.screenshot({ path: path.join(shots, name + '.png') }); };
    // Another origin than the page's: the documents need the remote host's CORS answer.
    const url = `http://localhost:${page_.port}/?trace&seed=3&remote-host=http://127.0.0.1:${docs.port}`;

    let trace = watchTrace(page);
    await page.goto(url);
    await until('consent dialog', trace, (l) => l.consent === 'shown', 60);
    const fetched = trace.filter((l) => l.http === 'done');
    await shot('1-consent');
    trace.length = 0;
    await tap(540, 1098);  // Accept all
    await until('consent answer', trace, (l) => l.consent !== undefined, 10);
    await shot('2-menu');
    await tap(540, 1018);  // Play
    await until('manual', trace, shown('gameManualScreen'), 10);
    await page.waitForTimeout(500);
    await shot('2b-manual');
    trace.length = 0;  // from here on, only what follows the taps
    await tap(540, 1537);  // "Got it" closes the first-run manual
    await until('run', trace, (l) => l.active === 'gameManualScreen' && l.value === false, 10);
    // Steering: the finger goes down and slides side to side, then from edge to edge, until the
    // chef misses its platforms and falls.
    await finger('touchStart', css(540, 1500));
    const over = () => trace.find((l) => /Revive.*Screen|gameOverScreen/.test(l.active || '') && l.value);
    // A power-up picked up on the way opens its offer, which holds the run until it is declined.
    const offered = () => trace.find((l) => /^(cheeseJet|shield|wrench)Screen$/.test(l.active || '') && l.value);
    for (let i = 0; i < 1200 && !over(); i++) {
      if (offered()) {
        await finger('touchEnd');
        await until('power-up decline', trace, (l) => /^dont(CheeseJet|Shield|Wrench)Button$/.test(l.active || '') && l.value, 20);
        await page.waitForTimeout(300);
        trace.length = 0;  // the offer holds the run: nothing else has happened meanwhile
        await tap(540, 1400);  // NO THANKS
        await finger('touchStart', css(540, 1500));
      }
      const edge = Math.floor(i / 25) % 2 ? 1040 : 40;  // 2.5 s at each edge in turn
      await finger('touchMove', css(i < 30 ? 540 + 300 * Math.sin(i / 3) : edge, 1500));
      await page.waitForTimeout(100);
    }
    await finger('touchEnd');
    await shot('3-run');
    const offer = await until('revive offer or game over', trace, (l) => /Revive.*Screen|gameOverScreen/.test(l.active || '') && l.value, 60);
    if (offer.active !== 'gameOverScreen') {
      // The decline button shows a moment after the offer.
      await until('decline button', trace, (l) => /^dont.*ReviveButton$/.test(l.active || '') && l.value, 20);
      await page.waitForTimeout(300);
      await shot('3b-offer');
      await tap(540, 1400);
    }
    await until('game over', trace, shown('gameOverScreen'), 30);
    await shot('4-game-over');
    await page.waitForTimeout(1000);  // the save is copied into IndexedDB after it is written
    const save = await page.evaluate(() => Array.from(FS.readFile('/home/web_user/.local/share/brimvale/bvl.svd')));

    trace = watchTrace(page);
    await page.reload();
    await until('menu after the reload', trace, shown('mainMenuScreen'), 60);
    await page.waitForTimeout(1500);
    await shot('5-reloaded');
    const asked = trace.find((l) => l.consent === 'shown');
    const manual = trace.find(shown('gameManualScreen'));
    const saveAfter = await page.evaluate(() => Array.from(FS.readFile('/home/web_user/.local/share/brimvale/bvl.svd')));
    // The screenshot key: the picture comes as a download.
    let download = null;
    try {
      const [d] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('F12')]);
      download = d.suggestedFilename();
    } catch (e) { /* reported below */ }
    const view = { x: left, y: top, width: 540 * scale, height: 960 * scale };
    const pageColours = await patchColours(page, await page.screenshot({ clip: view }));
    const nativeColours = await patchColours(page, nativeMenu());
    console.log(`menu colours: page ${JSON.stringify(pageColours)}, native ${JSON.stringify(nativeColours)}`);

    // A link that names a stranger's host for the documents is not followed: they still come from
    // beside the page.
    trace = watchTrace(page);
    await page.goto(`http://localhost:${page_.port}/?trace&remote-host=http://documents.example.com`);
    const stranger = await until('a document asked for', trace, (l) => l.http === 'GET', 60);
    const strangerFollowed = !stranger.url.startsWith(`http://localhost:${page_.port}/`);

    // Offline after the first visit: the page and the game come from the service worker's cache.
    let offline = null;
    try {
      const ready = await page.evaluate(() => Promise.race([
        navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 20000))]));
      if (!ready) throw new Error('no service worker took the page within 20 s');
      await context.setOffline(true);
      trace = watchTrace(page);
      await page.reload();
      await until('game started offline', trace, (l) => l.scene === 'loaded', 60);
    } catch (e) {
      offline = e.message;
    }
    await shot('6-offline');

    const failures = [];
    if (!fetched.length || !fetched.every((l) => l.ok)) failures.push(`the documents did not come over CORS: ${JSON.stringify(fetched)}`);
    if (asked) failures.push('the consent dialog came again after the reload');
    if (manual) failures.push('the first-run manual came again after the reload');
    if (JSON.stringify(save) !== JSON.stringify(saveAfter)) failures.push('the save after the reload is not the one before it');
    pageColours.forEach((c, i) => {
      if (c.some((v, k) => Math.abs(v - nativeColours[i][k]) > 16))
        failures.push(`at ${patches[i]} of the menu the page shows rgb(${c}), the native game rgb(${nativeColours[i]})`);
    });
    if (!download || !/^brimvale-.*\.png$/.test(download)) failures.push(`F12 gave no screenshot download (${download})`);
    if (offline) failures.push(`offline after the first visit: ${offline}`);
    if (strangerFollowed) failures.push(`a link's stranger host was asked for the documents: ${stranger.url}`);
    for (const f of failures) console.log('FAIL ' + f);
    console.log(`web page: ${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
    return failures.length ? 1 : 0;
  } finally {
    await browser.close();
    page_.child.kill();
    docs.child.kill();
  }
}

main().then((code) => process.exit(code), (e) => { console.log('FAIL ' + e.message); process.exit(1); });
