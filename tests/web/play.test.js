// The browser build played end to end in the system's Chromium, on a phone-sized
// touch screen: the page loads, PLAY is tapped, a swipe turns the view, the
// scope opens and shots are fired at the enemies until the level is won; after
// a reload the progress is still there. Screenshots go to build-web/test-shots/.
//
//   node tests/web/play.test.js [PAGE_DIR]       (default build-web/page)
//
// It serves the page on a loopback port and drives Chromium (found on PATH;
// nothing is downloaded) through playwright-core. The game's state is read
// through the page's Module.longshotProtocol, the headless runner's line
// protocol; every tap, swipe and shot is a real touch on the canvas.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { decodePng } = require('./png');

const root = path.resolve(__dirname, '../..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build-web/page'));
const shots = path.join(path.dirname(pageDir), 'test-shots');
const phone = { width: 844, height: 390, deviceScaleFactor: 2 };  // a phone held sideways

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
                '.svg': 'image/svg+xml' };

// The page's folder over HTTP on 127.0.0.1, nothing outside it.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(dir, name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumOnPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

// One protocol line through the page; throws on an error reply.
async function protocol(page, request) {
  const reply = JSON.parse(await page.evaluate(line => Module.longshotProtocol(line), JSON.stringify(request)));
  if (!reply.ok) throw new Error(`${JSON.stringify(request)}: ${reply.error}`);
  return reply;
}
const get = async (page, valuePath) => (await protocol(page, { op: 'get', path: valuePath })).value;

async function waitFor(what, check, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise(r => setTimeout(r, 100));
  }
}

// Touches through the browser's own input pipeline, in CSS pixels.
function touchScreen(cdp) {
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (x, y) => send('touchStart', [{ x, y, id: 1 }]),
    move: (x, y) => send('touchMove', [{ x, y, id: 1 }]),
    up: () => send('touchEnd', []),
  };
}

async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, name + '.png');
  const png = decodePng(await page.screenshot({ path: file }));
  return { file, png };
}

// The share of the pixels in a CSS-pixel rect that differ from its median
// grey by more than a little: 0 for a flat fill, more where something is drawn.
function busyness(png, rect, scale) {
  const values = [];
  for (let y = Math.floor(rect.top * scale); y < Math.min(png.height, (rect.top + rect.height) * scale); y += 2)
    for (let x = Math.floor(rect.left * scale); x < Math.min(png.width, (rect.left + rect.width) * scale); x += 2) {
      const i = (y * png.width + x) * 4;
      values.push(png.pixels[i] + png.pixels[i + 1] + png.pixels[i + 2]);
    }
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[sorted.length >> 1];
  return values.filter(v => Math.abs(v - median) > 30).length / Math.max(1, values.length);
}

// Where an interface object is on the page, once it shows (controls may come up a moment later).
async function rectOf(page, objectPath, seconds = 10) {
  let rect = null;
  await waitFor(`${objectPath} on the screen`, async () => {
    rect = await page.evaluate(p => Module.longshotScreenRect(p), objectPath);
    return rect !== null;
  }, seconds);
  return rect;
}
const centreOf = r => [r.left + r.width / 2, r.top + r.height / 2];

// Frames drawn per second of wall time, counted by requestAnimationFrame.
async function framesPerSecond(page, seconds) {
  return page.evaluate(s => new Promise(resolve => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      if (performance.now() - start < s * 1000) requestAnimationFrame(tick);
      else resolve(frames / ((performance.now() - start) / 1000));
    };
    requestAnimationFrame(tick);
  }), seconds);
}

async function openGame(context, url, errors) {
  const page = await context.newPage();
  page.on('pageerror', e => errors.push(e.message));
  // The engine's error lines and the runtime's aborts; its other lines are not faults.
  page.on('console', m => { if (/\[error\]|^longshot:|Aborted|exception/i.test(m.text())) errors.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.longshotStarted === true, null, { timeout: 90000 });
  // The scene loads with the first frame.
  await waitFor('the main screen', async () => {
    try { return (await get(page, 'GameManager.Level_Text.text')).startsWith('Level='); } catch { return false; }
  });
  return page;
}

async function main() {
  assert.ok(fs.existsSync(path.join(pageDir, 'longshot.wasm')), `no build in ${pageDir} (make web)`);
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  // Chromium's sandbox cannot start as root (CI machines); users never run this as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), headless: true, args });
  const errors = [];
  try {
    const context = await browser.newContext({ viewport: { width: phone.width, height: phone.height },
                                               deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
    let page = await openGame(context, url, errors);
    const cdp = await context.newCDPSession(page);
    const touch = touchScreen(cdp);
    const scale = phone.deviceScaleFactor;

    // The canvas fills the page at the device's pixel ratio.
    const canvas = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    assert.deepEqual(canvas, [phone.width * scale, phone.height * scale, phone.width, phone.height]);

    // The main screen: PLAY inside the page, with something drawn on it.
    const playPath = 'Play_UI/Main_Screen/Main_Screen_BG/Play_Button';
    const play = await rectOf(page, playPath);
    assert.ok(play.left >= 0 && play.top >= 0 && play.left + play.width <= phone.width && play.top + play.height <= phone.height,
              `PLAY lies on the screen: ${JSON.stringify(play)}`);
    const main = await screenshot(page, '1-main-screen');
    assert.ok(busyness(main.png, { left: 0, top: 0, width: phone.width, height: phone.height }, scale) > 0.05,
              'the main screen is not blank');
    assert.ok(busyness(main.png, play, scale) > 0.02, 'PLAY is drawn where the layout puts it');
    const menuFps = await framesPerSecond(page, 3);

    // Tap PLAY: the play area and its controls come up.
    await page.touchscreen.tap(...centreOf(play));
    await waitFor('the play area', async () => await get(page, 'GameManager.Play_Area_Canvas.active') === true);
    const level = await get(page, 'GameManager.Level_Text.text');

    // A swipe turns the view: the swipe rig's bearing changes.
    const rig = (await protocol(page, { op: 'find', component: 'Swipe_Cam' })).value;
    assert.ok(rig.length > 0, 'the play area has a swipe rig');
    const turn = `@${rig[0].path}/Transform.eulerAngles`;
    const before = await get(page, turn);
    await touch.down(phone.width * 0.35, phone.height * 0.5);
    for (let i = 1; i <= 12; i++) {
      await touch.move(phone.width * 0.35 + i * 12, phone.height * 0.5 + i * 2);
      await page.waitForTimeout(16);
    }
    await touch.up();
    await page.waitForTimeout(200);
    assert.notDeepEqual(await get(page, turn), before, 'the swipe turned the view');
    const hud = await rectOf(page, await scopeOpenPath(page));
    const play1 = await screenshot(page, '2-play-area');
    assert.ok(busyness(play1.png, hud, scale) > 0.02, 'the scope control is drawn where the layout puts it');

    // Shoot every enemy: aim the rig at its head (what the player's swipes
    // would do), tap the scope open, touch and release to fire. Enemies of a
    // kind share their names; each is named apart first, so that the
    // protocol's object paths tell them apart.
    const enemies = (await protocol(page, { op: 'find', component: 'Terrorist_Move' })).value;
    assert.ok(enemies.length > 0, 'the level has enemies');
    for (let k = 0; k < enemies.length; k++) await protocol(page, { op: 'set', path: `Terrorist_Move#${k}.name`, value: `Enemy_${k}` });
    const playFps = await framesPerSecond(page, 3);
    let shotsFired = 0;
    for (let k = 0, tries = 0; k < enemies.length && shotsFired < 4 * enemies.length;) {
      const standing = await get(page, 'GameManager.Total_Enemy');
      if (!await get(page, 'GameManager.Is_Scope_On')) {
        // The scope control comes back after a shot, unless the final shot is on its way.
        const scopePath = await scopeOpenPath(page);
        let control = null;
        await waitFor('the scope control or the win', async () => {
          control = await page.evaluate(p => Module.longshotScreenRect(p), scopePath);
          return control !== null || await get(page, 'GameManager.Is_Game_Win');
        });
        if (!control) break;
        await page.touchscreen.tap(...centreOf(control));
        await waitFor('the scope', async () => await get(page, 'GameManager.Is_Scope_On') === true, 10);
        if (shotsFired === 0) await screenshot(page, '3-scope');
      }
      const head = `Enemy_${k}/Head`;
      await protocol(page, { op: 'aim', path: head });
      await touch.down(phone.width / 2, phone.height / 2);
      await page.waitForTimeout(50);
      await protocol(page, { op: 'aim', path: head });
      await touch.up();
      shotsFired++;
      await page.waitForTimeout(1000);
      const left = await get(page, 'GameManager.Total_Enemy');
      if (process.env.LONGSHOT_TEST_VERBOSE) console.log(`shot ${shotsFired} at ${head}: ${standing} -> ${left} standing`);
      if (left < standing || ++tries >= 3) { k++; tries = 0; }
    }
    await waitFor('the win screen', async () => await get(page, 'GameManager.Win_Screen.active') === true, 60);
    const won = await screenshot(page, '4-win-screen');
    assert.ok(busyness(won.png, { left: 0, top: 0, width: phone.width, height: phone.height }, scale) > 0.05,
              'the win screen is not blank');

    // CONTINUE, once it shows, takes the reward and the next level: the progress is stored.
    // An interstitial may come up on the way (the page's timers close it).
    const proceed = await rectOf(page, await get(page, 'GameManager.Continue_Button.path'), 30);
    await waitFor('no ad over the win screen', async () => (await protocol(page, { op: 'ads', action: 'state' })).showing === null, 20);
    await page.touchscreen.tap(...centreOf(proceed));
    await waitFor('the progress stored', async () => (await protocol(page, { op: 'prefs' })).value.length > 0, 20);

    // What was stored, in the browser's persistent storage, survives a reload.
    await waitFor('the preferences written to IndexedDB', () => page.evaluate(() => Module.longshotPersisted()), 10);
    const stored = (await protocol(page, { op: 'prefs' })).value;
    assert.ok(stored.length > 0, 'the win stored progress');
    await page.close();
    page = await openGame(context, url, errors);
    const reloaded = (await protocol(page, { op: 'prefs' })).value;
    for (const entry of stored)
      assert.deepEqual(reloaded.find(e => e.key === entry.key), entry, `${entry.key} kept across the reload`);
    await screenshot(page, '5-after-reload');

    assert.deepEqual(errors, [], 'no page errors');
    console.log(`web play test: ${level}, won with ${shotsFired} shots; progress kept across a reload (${stored.length} keys)`);
    console.log(`frames per second (SwiftShader, ${phone.width}x${phone.height} at ratio ${scale}): ` +
                `main screen ${menuFps.toFixed(1)}, play area ${playFps.toFixed(1)}`);
    console.log(`screenshots in ${shots}`);
  } finally {
    await browser.close();
    server.close();
  }
}

// The control that opens the scope, wherever the scene keeps it.
async function scopeOpenPath(page) {
  const found = (await protocol(page, { op: 'find', name: 'Scope_Open_Button' })).value;
  assert.ok(found.length > 0, 'the play area has a scope control');
  return found[0].path;
}

main().catch(e => { console.error(e); process.exit(1); });
