// The page in a real browser: the files it saves and the screen it ends on equal a native headless run's,
// the mouse, a key and the on-screen controls stand in for the buttons, the screen keeps 4:3, and nothing
// goes wrong in the console.
//   node page_test.mjs --bin BUILD/bin --page WEB_FOLDER
// Exits with 77 (skipped) where the page is not built or chromium cannot start.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { parseArgs } from 'node:util';

import { openPage, servePage, startBrowser } from './browser.mjs';

const { values: options } = parseArgs({ options: { bin: { type: 'string' }, page: { type: 'string' } } });
const pageFolder = path.resolve(options.page ?? path.join(import.meta.dirname ?? '.', '../../web'));
const binFolder = path.resolve(options.bin ?? 'bin');
const RUN_LIMIT = 60000;

function skip(reason) {
  console.log('skipped: ' + reason);
  process.exit(77);
}

if (!fs.existsSync(path.join(pageFolder, 'picturegen.wasm'))) skip(`the page is not built in ${pageFolder} (scripts/web --build-only)`);

let chromium, server;
before(async () => {
  try {
    chromium = await startBrowser();
  } catch (error) {
    skip('chromium cannot start: ' + error.message);
  }
  server = await servePage(pageFolder);
});
after(async () => {
  await chromium?.close();
  await server?.close();
});

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// A native headless run in a folder of its own: its files' digests by name, and its screenshot's pixels as
// the canvas holds them (rows top-down, red, green, blue, alpha).
function nativeRun(program, seed, buttons) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picturegen-native-'));
  const screenshot = folder + '.bmp';
  try {
    execFileSync(path.join(binFolder, program),
                 ['--headless', '--seed', String(seed), '--buttons', buttons, '--screenshot', screenshot],
                 { cwd: folder, stdio: 'ignore', timeout: RUN_LIMIT });
    const files = {};
    for (const name of fs.readdirSync(folder).sort()) files[name] = sha256(fs.readFileSync(path.join(folder, name)));
    const bmp = fs.readFileSync(screenshot);
    const rgba = Buffer.alloc(640 * 480 * 4);
    for (let y = 0; y < 480; ++y) {
      const row = 54 + (479 - y) * 1920;
      for (let x = 0; x < 640; ++x) {
        rgba[(y * 640 + x) * 4] = bmp[row + x * 3 + 2];
        rgba[(y * 640 + x) * 4 + 1] = bmp[row + x * 3 + 1];
        rgba[(y * 640 + x) * 4 + 2] = bmp[row + x * 3];
        rgba[(y * 640 + x) * 4 + 3] = 255;
      }
    }
    return { files, screen: sha256(rgba) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(screenshot, { force: true });
  }
}

function address(query) {
  return server.url + '?' + new URLSearchParams(query).toString();
}

// Waits until every file in the strip is complete with its digest, and returns the digests by name.
async function savedFiles(page) {
  await page.waitForFunction(() => [...document.querySelectorAll('#files li')].every(
    (item) => item.dataset.state === 'complete' && item.querySelector('a[data-sha256]')), { timeout: RUN_LIMIT });
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#files a')]
    .map((link) => [link.download, link.dataset.sha256]).sort()));
}

async function canvasDigest(page) {
  return page.evaluate(async () => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', pixels));
    return Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('');
  });
}

const ended = (page) => page.waitForSelector('body[data-state="ended"]', { timeout: RUN_LIMIT });

describe('a run with a seed and a button script saves what the native run saves', () => {
  const runs = [
    // two pictures kept, one of them while only its first rows were drawn, then back and next
    { program: 'plasmagen', seed: 42, buttons: '0*100,2,0*479,2,4,1,0*479,2,3' },
    { program: 'scenegen', seed: 7, buttons: '0*200,2,0*479,2,4,0*479,2,3' },
    // a landscape finished, one interrupted (its file deleted again), one finished, then the right button
    { program: 'landgen', seed: 3, buttons: '0*480,1,0*100,1,0*480,2,0' },
    { program: 'tilegen', seed: 9, buttons: '1,2,4,2,3' },
    // Whole pictures from more seeds, so that more banks and shapes pass through the page's vector kernels,
    // which the native run's differ from.
    ...[1, 20261225].flatMap((seed) => [
      { program: 'plasmagen', seed, buttons: '2*3,3' },
      { program: 'scenegen', seed, buttons: '2*3,3' },
      { program: 'landgen', seed, buttons: '0*480,2,0' },
      { program: 'tilegen', seed, buttons: '2,1,2,3' },
    ]),
  ];
  for (const { program, seed, buttons } of runs) {
    test(`${program} --seed ${seed} --buttons ${buttons}`, async () => {
      const native = nativeRun(program, seed, buttons);
      assert.ok(Object.keys(native.files).length > 0, 'the native run saves something');
      const { page, problems } = await openPage(chromium.browser,
        address({ program, seed, buttons, 'rows-per-second': 0 }));
      await ended(page);
      assert.deepEqual(await savedFiles(page), native.files);
      assert.equal(await canvasDigest(page), native.screen, 'the canvas at the end is the native screenshot');
      assert.equal(await page.$eval('body', (body) => body.dataset.seed), String(seed));
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

describe('a count in the address keeps what the native run of the program\'s script for it keeps', () => {
  test('landgen count=2, its script grouped', async () => {
    const native = nativeRun('landgen', 3, '(0*480,1)*1,0*480,2,0');
    assert.equal(Object.keys(native.files).length, 2);
    const { page, problems } = await openPage(chromium.browser,
      address({ program: 'landgen', seed: 3, count: 2, 'rows-per-second': 0 }));
    await ended(page);
    assert.deepEqual(await savedFiles(page), native.files);
    assert.equal(await canvasDigest(page), native.screen, 'the canvas at the end is the native screenshot');
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('a person keeps the first plasmagen picture', () => {
  // plasmagen saves the whole picture, so a press at any row of the first one saves what --buttons 2,3 saves.
  const seed = 5;
  const ways = [
    {
      name: 'with a real right click on the canvas',
      keep: async (page) => {
        const box = await (await page.$('#screen')).boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, { button: 'right' });
      },
      end: (page) => page.keyboard.press('KeyQ'),
    },
    {
      name: 'with the R key',
      keep: (page) => page.keyboard.press('KeyR'),
      end: (page) => page.keyboard.press('Escape'),
    },
    {
      name: 'with the keep control on a touch screen',
      touch: true,
      keep: (page) => page.tap('#controls [data-button="2"]'),
      end: (page) => page.tap('#controls [data-end]'),
    },
  ];
  let expected;
  before(() => {
    expected = nativeRun('plasmagen', seed, '2,3').files;
  });
  for (const way of ways) {
    test(way.name, async () => {
      const viewport = way.touch ? { width: 800, height: 1000, hasTouch: true, isMobile: true } : undefined;
      const { page, problems } = await openPage(chromium.browser, address({ program: 'plasmagen', seed }), viewport);
      await page.evaluate(() => {
        window.menusShown = 0;
        document.addEventListener('contextmenu', (event) => { if (!event.defaultPrevented) window.menusShown++; });
      });
      // Drawn at 160 rows a second, the first picture is on the screen for three seconds.
      await page.waitForSelector('body[data-mode="truecolour"]', { timeout: RUN_LIMIT });
      await way.keep(page);
      const files = await page.waitForFunction(() => {
        const links = [...document.querySelectorAll('#files a[data-sha256]')];
        return links.length > 0 && Object.fromEntries(links.map((link) => [link.download, link.dataset.sha256]));
      }, { timeout: RUN_LIMIT });
      assert.deepEqual(await files.jsonValue(), expected);
      await way.end(page);
      await ended(page);
      assert.equal(await page.evaluate(() => window.menusShown), 0, 'no context menu over the screen');
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('the end says so, and the program can run again', async () => {
  const { page, problems } = await openPage(chromium.browser,
    address({ program: 'tilegen', seed: 9, buttons: '3', 'rows-per-second': 0 }));
  await ended(page);
  assert.match(await page.$eval('#ended-text', (text) => text.textContent), /tilegen has ended/);
  assert.equal(await page.$eval('#ended', (panel) => panel.hidden), false);
  const runs = () => page.evaluate(() => performance.getEntriesByName('picturegen:started:tilegen').length);
  assert.equal(await runs(), 1);
  await page.click('#again');
  await page.waitForFunction(() => performance.getEntriesByName('picturegen:started:tilegen').length === 2);
  await ended(page);
  assert.deepEqual(problems, []);
  await page.close();
});

test("landgen's page tells its own buttons and offers no keep and no back", async () => {
  const touch = { width: 800, height: 1000, hasTouch: true, isMobile: true };
  const { page, problems } = await openPage(chromium.browser, address({ program: 'landgen', seed: 1 }), touch);
  await page.waitForSelector('body[data-program="landgen"]', { timeout: RUN_LIMIT });
  const footer = await page.$eval('footer', (footer) => footer.innerText);
  assert.match(footer, /Right alone \(R, 2\), Q or Escape: end/);
  assert.doesNotMatch(footer, /keep it|back to the previous/);
  const controls = await page.$$eval('#controls button', (buttons) =>
    buttons.filter((button) => button.offsetParent !== null).map((button) => button.textContent));
  assert.deepEqual(controls, ['next', 'end']);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a bad setting in the address is shown, and nothing runs', async () => {
  const { page, problems } = await openPage(chromium.browser, address({ program: 'plasmagen', seed: 'soon' }));
  await page.waitForSelector('body[data-state="problem"]', { timeout: RUN_LIMIT });
  assert.match(await page.$eval('#problem', (problem) => problem.textContent), /plasmagen: .*seed/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the screen keeps 4:3 when the window is resized and in fullscreen', async () => {
  const { page, problems } = await openPage(chromium.browser, address({ program: 'plasmagen', seed: 1 }));
  const shape = () => page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return { width: screen.width, height: screen.height, inside: screen.left >= stage.left && screen.top >= stage.top &&
      screen.right <= stage.right && screen.bottom <= stage.bottom,
      fills: Math.abs(screen.width - stage.width) < 4 || Math.abs(screen.height - stage.height) < 4 };
  });
  const settle = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const expectFourByThree = async (where) => {
    await settle();
    const { width, height, inside, fills } = await shape();
    assert.ok(width > 0 && Math.abs(width * 3 - height * 4) <= 4, `${where}: ${width}x${height} is 4:3`);
    assert.ok(inside && fills, `${where}: the screen fills the stage one way and fits in it the other`);
  };
  for (const viewport of [{ width: 1280, height: 720 }, { width: 600, height: 900 }, { width: 1000, height: 1000 }]) {
    await page.setViewport(viewport);
    await expectFourByThree(`${viewport.width}x${viewport.height}`);
  }
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'));
  await expectFourByThree('fullscreen');
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null);
  await expectFourByThree('after fullscreen');
  assert.deepEqual(problems, []);
  await page.close();
});

test("the page's files come to at most 1 MiB", () => {
  const loaded = fs.readdirSync(pageFolder).filter((name) => /\.(html|css|js|wasm|svg)$/.test(name));
  const bytes = loaded.reduce((sum, name) => sum + fs.statSync(path.join(pageFolder, name)).size, 0);
  assert.ok(bytes <= 1024 * 1024, `${bytes} bytes in ${loaded.join(', ')}`);
});
