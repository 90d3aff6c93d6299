// The page in a real browser: the files it saves and the screen it ends on equal a native headless run's,
// the mouse, a key and the on-screen controls stand in for the buttons, the screen keeps 4:3, and nothing
// goes wrong in the console.
//   node page_test.mjs --bin BUILD/bin --page WEB_FOLDER
// Exits with 77 (skipped) where the page is not built or chromium cannot start.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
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
const nativeRuns = new Map();
function nativeRun(program, seed, buttons) {
  const key = [program, seed, buttons].join(' ');
  if (!nativeRuns.has(key)) nativeRuns.set(key, nativeRunOnce(program, seed, buttons));
  return nativeRuns.get(key);
}

function nativeRunOnce(program, seed, buttons) {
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

// Waits until every file in the strip is complete with its digest, and returns the digests by name; those
// of one run, the newest first, when run is given.
async function savedFiles(page, run) {
  await page.waitForFunction(() => [...document.querySelectorAll('#files li')].every(
    (item) => item.dataset.state === 'complete' && item.querySelector('a[data-sha256]')), { timeout: RUN_LIMIT });
  return page.evaluate((run) => {
    const groups = [...document.querySelectorAll('#files section.run')];
    const from = run === undefined ? document : groups[run];
    return Object.fromEntries([...from.querySelectorAll('li a[download]')]
      .map((link) => [link.download, link.dataset.sha256]).sort());
  }, run);
}

// The strip's groups, newest first: each its heading and its files' names.
function runsInStrip(page) {
  return page.$$eval('#files section.run', (groups) => groups.map((group) => ({
    heading: group.querySelector('h3').textContent,
    names: [...group.querySelectorAll('li')].map((item) => item.dataset.name).sort(),
  })));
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

describe('right and then left 30 ms later end plasmagen as the two together, keeping nothing', () => {
  const ways = [
    {
      name: 'with real mouse buttons on the canvas',
      before: async (page) => {
        const box = await (await page.$('#screen')).boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      },
      press: (page, button) => page.mouse.down({ button }),
    },
    { name: 'with the R and L keys', press: (page, button) => page.keyboard.down(button === 'right' ? 'KeyR' : 'KeyL') },
  ];
  for (const way of ways) {
    test(way.name, async () => {
      // The gap is the page's to see; a machine too busy to keep it under the chord's wait tries again.
      for (let attempt = 1; ; ++attempt) {
        const { page, problems } = await openPage(chromium.browser, address({ program: 'plasmagen', seed: 5 }));
        await page.evaluate(() => {
          window.pressedAt = [];
          for (const type of ['pointerdown', 'pointermove', 'keydown']) {
            window.addEventListener(type, (event) => { if (event.buttons || type === 'keydown') window.pressedAt.push(event.timeStamp); }, true);
          }
        });
        await page.waitForSelector('body[data-mode="truecolour"]', { timeout: RUN_LIMIT });
        await way.before?.(page);
        await way.press(page, 'right');
        await new Promise((resolve) => setTimeout(resolve, 30));
        await way.press(page, 'left');
        await ended(page);
        const times = await page.evaluate(() => window.pressedAt);
        const gap = times[times.length - 1] - times[0];
        if (gap >= 45 && attempt < 3) {
          await page.close();
          continue;
        }
        assert.ok(gap < 50, `the second press came ${gap} ms after the first`);
        assert.deepEqual(await savedFiles(page), {}, 'right was never seen alone');
        assert.equal(await page.$eval('body', (body) => body.dataset.exitCode), '0');
        assert.deepEqual(problems, []);
        await page.close();
        break;
      }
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

test('a button script that ran out is a normal end, told as the command line tells it', async () => {
  const native = spawnSync(path.join(binFolder, 'tilegen'), ['--headless', '--seed', '1', '--buttons', '1'],
                           { encoding: 'utf8', cwd: os.tmpdir() });
  assert.equal(native.status, 0);
  const told = /^tilegen: (.*)$/m.exec(native.stderr)[1];
  assert.match(told, /ran out/);
  const { page, problems } = await openPage(chromium.browser,
    address({ program: 'tilegen', seed: 1, buttons: 1, 'rows-per-second': 0 }));
  await ended(page);
  assert.equal(await page.$eval('#problem', (problem) => problem.hidden), true, 'no red bar');
  assert.equal(await page.$eval('#ended-text', (text) => text.textContent),
               'tilegen has ended. ' + told[0].toUpperCase() + told.slice(1) + '.');
  assert.deepEqual(problems, []);
  await page.close();
});

test("landgen's page tells its own buttons and offers no keep and no back", async () => {
  const touch = { width: 800, height: 1000, hasTouch: true, isMobile: true };
  const { page, problems } = await openPage(chromium.browser, address({ program: 'landgen', seed: 1 }), touch);
  await page.waitForSelector('body[data-program="landgen"]', { timeout: RUN_LIMIT });
  const footer = await page.$eval('footer', (footer) => footer.innerText);
  assert.match(footer, /next: the next landscape · end: end/);
  assert.doesNotMatch(footer, /keep it|back to the previous|Right/);
  const controls = await page.$$eval('#controls button', (buttons) =>
    buttons.filter((button) => button.offsetParent !== null).map((button) => button.textContent));
  assert.deepEqual(controls, ['next', 'end']);
  await page.setViewport({ width: 1280, height: 800 });  // a mouse and keys
  const told = await page.$eval('footer', (footer) => footer.innerText);
  assert.match(told, /Right alone \(R, 2\), Q or Escape: end/);
  assert.doesNotMatch(told, /keep it|back to the previous/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('Run again gives the names of a first run, and the strip keeps each run apart', async () => {
  const native = nativeRun('tilegen', 9, '1,2,4,2,3');
  const { page, problems } = await openPage(chromium.browser,
    address({ program: 'tilegen', seed: 9, buttons: '1,2,4,2,3', 'rows-per-second': 0 }));
  await ended(page);
  assert.deepEqual(await savedFiles(page, 0), native.files);
  await page.click('#again');
  await page.waitForFunction(() => performance.getEntriesByName('picturegen:started:tilegen').length === 2);
  await ended(page);
  assert.deepEqual(await savedFiles(page, 0), native.files, 'the second run saves under the same names');
  assert.deepEqual(await savedFiles(page, 1), native.files, 'and the first run keeps its own');
  const names = Object.keys(native.files).sort();
  assert.deepEqual(await runsInStrip(page), [{ heading: 'tilegen · seed 9', names }, { heading: 'tilegen · seed 9', names }]);
  assert.deepEqual(problems, []);
  await page.close();
});

describe('a hostile address is refused with the command line\'s message, and nothing runs', () => {
  // query: the address's own text after "?program=plasmagen&"; native: the same settings as a command line
  // (none where no command line can hold them: a NUL); message: what both say.
  const cases = [
    { name: 'a repeated seed', query: 'seed=1&seed=2', native: ['--seed', '1', '--seed', '2'],
      message: 'plasmagen: --seed is given more than once', without: 'seed' },
    { name: 'a newline in a value', query: 'seed=1%0A--buttons%0A3', native: ['--seed', '1\n--buttons\n3'],
      message: "plasmagen: --seed takes a whole number from 0 to 4294967295, not '1\\x0A--buttons\\x0A3'",
      without: 'seed' },
    { name: 'a NUL and a byte that is not UTF-8', query: 'buttons=%00%ff',
      message: "plasmagen: --buttons: button state '\\x00\\xFF' is not a number from 0 to 65535", without: 'buttons' },
    { name: 'an empty value', query: 'buttons=', native: ['--buttons', ''],
      message: 'plasmagen: --buttons needs a value', without: 'buttons' },
    { name: 'a repeated program', query: 'program=tilegen', message: 'program is given more than once',
      without: 'program' },
    { name: 'a misspelt key', query: 'sed=5', native: ['--sed=5'],
      message: "plasmagen: unknown option '--sed=5' (see --help)", without: 'sed' },
    { name: 'an unknown key without a value', query: 'seed=1&foo=', native: ['--seed=1', '--foo='],
      message: "plasmagen: unknown option '--foo=' (see --help)", without: 'foo' },
    { name: 'a key alone, whose value is missing', query: 'count&seed=1', native: ['--count', '--seed=1'],
      message: "plasmagen: --count needs a value, not the option '--seed=1'", without: 'count' },
    // The command line's own options, which no address may set: no folder, no file, no flag.
    ...['scale=4', 'pictures=%2Fetc', 'screenshot=%2Ftmp%2Fpicturegen-page.bmp', 'headless', 'help'].map((query) => {
      const key = query.split('=')[0];
      return { name: `the command line's --${key}`, query, without: key,
               message: `plasmagen: --${key} is an option of the command line only, not of an address` };
    }),
    // A right-to-left override shows as what it is, and cannot turn the line round.
    { name: 'a right-to-left override in a value', query: 'seed=%E2%80%AE12', native: ['--seed', '\u202E12'],
      message: "plasmagen: --seed takes a whole number from 0 to 4294967295, not '\u202E12'",
      shown: "plasmagen: --seed takes a whole number from 0 to 4294967295, not '\\u202E12'", without: 'seed' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      if (c.native) {
        const run = spawnSync(path.join(binFolder, 'plasmagen'), ['--headless', ...c.native], { encoding: 'utf8' });
        assert.equal(run.status, 2);
        assert.equal(run.stderr.trim(), c.message, 'the command line says the same');
      }
      const { page, problems } = await openPage(chromium.browser, server.url + '?program=plasmagen&' + c.query);
      await page.waitForSelector('body[data-state="problem"]', { timeout: RUN_LIMIT });
      assert.equal(await page.$eval('#problem', (problem) => problem.textContent), c.shown ?? c.message);
      assert.equal(await page.evaluate(() => performance.getEntriesByName('picturegen:started:plasmagen').length), 0);
      // Run again offers the run without the bad value, and it runs.
      assert.match(await page.$eval('#again', (button) => button.textContent), new RegExp(c.without === 'program' ? 'Run plasmagen' : 'without ' + c.without));
      await page.click('#again');
      await page.waitForSelector('body[data-state="running"]', { timeout: RUN_LIMIT });
      const query = new URLSearchParams(await page.evaluate(() => location.search));
      assert.deepEqual(query.getAll('program'), ['plasmagen']);
      if (c.without !== 'program') assert.equal(query.has(c.without), false);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

describe('an address that names no program of the table runs none, and offers one', () => {
  const choice = '(program= takes landgen, scenegen, plasmagen or tilegen)';
  const cases = [
    { query: 'program=pl%C3%A4smagen&seed=1', message: `no program called 'pläsmagen' ${choice}` },
    { query: 'program=plasma%0Agen', message: `no program called 'plasma\\x0Agen' ${choice}` },
    { query: 'program=%3Cscript%3Ealert(1)%3C/script%3E', message: `no program called '<script>alert(1)</script>' ${choice}` },
    { query: 'seed=1', message: `the address names no program ${choice}` },
  ];
  for (const c of cases) {
    test(c.query, async () => {
      const { page, problems } = await openPage(chromium.browser, server.url + '?' + c.query);
      await page.waitForSelector('body[data-state="problem"]', { timeout: RUN_LIMIT });
      assert.equal(await page.$eval('#problem', (problem) => problem.textContent), c.message);
      assert.equal(await page.$$eval('script', (scripts) => scripts.length), 3, 'no script was made of the name');
      assert.equal(await page.evaluate(() => performance.getEntriesByType('mark')
        .filter((mark) => mark.name.startsWith('picturegen:started:')).length), 0);
      assert.equal(await page.$eval('#again', (button) => button.textContent), 'Run plasmagen');
      await page.click('#again');
      await page.waitForSelector('body[data-state="running"]', { timeout: RUN_LIMIT });
      const query = new URLSearchParams(await page.evaluate(() => location.search));
      assert.deepEqual(query.getAll('program'), ['plasmagen']);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('a bare address runs nothing and offers each program with what it draws, from the program table', async () => {
  const { page, problems } = await openPage(chromium.browser, server.url);
  await page.waitForSelector('body[data-state="choose"]', { timeout: RUN_LIMIT });
  const offered = await page.$$eval('#program-list a', (links) => links.map((link) => link.innerText.replace(/\s+/g, ' ')));
  // Each program's own first line of --help is what the page tells of it.
  const told = ['landgen', 'scenegen', 'plasmagen', 'tilegen'].map((program) => {
    const help = spawnSync(path.join(binFolder, program), ['--help'], { encoding: 'utf8' }).stdout;
    return { program, help };
  });
  assert.equal(offered.length, told.length);
  for (const [index, { program, help }] of told.entries()) {
    assert.ok(offered[index].startsWith(program + ' '), offered[index]);
    const summary = offered[index].slice(program.length + 1);
    assert.ok(help.replace(/\s+/g, ' ').includes(summary), `${program}'s help tells "${summary}"`);
  }
  assert.equal(await page.evaluate(() => performance.getEntriesByType('mark').length), 0, 'nothing ran');
  await page.click('#program-list a[data-program="tilegen"]');
  await page.waitForSelector('body[data-state="running"][data-program="tilegen"]', { timeout: RUN_LIMIT });
  // Back to the bare address: the program ends as it would on its own, and the choice is offered again.
  await page.goBack();
  await page.waitForSelector('body[data-state="choose"]', { timeout: RUN_LIMIT });
  assert.equal(await page.$eval('#welcome', (panel) => panel.hidden), false);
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
      fills: Math.abs(screen.width - stage.width) < 4 || Math.abs(screen.height - stage.height) < 4 ||
        Number.isInteger(Number(document.getElementById('screen-box').dataset.scale)) };
  });
  const settle = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const expectFourByThree = async (where) => {
    await settle();
    const { width, height, inside, fills } = await shape();
    assert.ok(width > 0 && Math.abs(width * 3 - height * 4) <= 4, `${where}: ${width}x${height} is 4:3`);
    assert.ok(inside && fills, `${where}: the screen fills the stage one way, or is a whole-number scale of the picture, and fits in it`);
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

// The files of a ZIP by name, with their digests, as an independent reader sees them.
function zipDigests(file) {
  const script = 'import hashlib, json, sys, zipfile\n' +
    'with zipfile.ZipFile(sys.argv[1]) as z:\n' +
    '    print(json.dumps({n: hashlib.sha256(z.read(n)).hexdigest() for n in z.namelist()}))';
  return JSON.parse(execFileSync('python3', ['-c', script, file], { encoding: 'utf8' }));
}

async function downloadInto(page, folder) {
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  return new Promise((resolve) => {
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed' || event.state === 'canceled') resolve(event.state);
    });
  });
}

// The memory of chromium's renderers, from /proc: what each holds now, and its peak since the last reset.
async function renderers(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return processInfo.filter((process) => process.type === 'renderer').map((process) => process.id);
}
const memoryOf = (pid, field) =>
  Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024;
const resetPeak = (pid) => fs.writeFileSync(`/proc/${pid}/clear_refs`, '5');

const PICTURE_BYTES = 921654;
const DISK_BYTES = 256 * 1024 * 1024;

test("the page's disk holds 256 MiB: a full one answers as a full disk, Download all and Clear make room", async () => {
  const buttons = '2*300,3';  // 300 pictures kept, 276 MB: the last nine find the disk full
  const native = nativeRun('plasmagen', 7, buttons);
  const room = Math.floor(DISK_BYTES / PICTURE_BYTES);
  assert.equal(room, 291);
  const { page, problems } = await openPage(chromium.browser,
    address({ program: 'plasmagen', seed: 7, buttons, 'rows-per-second': 0 }));
  await ended(page);
  // A picture that could not be saved makes the exit status 1, as on the command line.
  assert.match(await page.$eval('#ended-text', (text) => text.textContent), /^plasmagen has ended with code 1\.$/);
  const kept = await savedFiles(page, 0);
  assert.equal(Object.keys(kept).length, room);
  for (const [name, digest] of Object.entries(kept)) assert.equal(digest, native.files[name], name);
  const missed = Object.keys(native.files).filter((name) => !(name in kept)).sort();
  const lines = (await page.$eval('#problem', (problem) => problem.textContent)).split('\n');
  assert.equal(lines[0], '(5 earlier lines left out)', 'one line for each picture the disk had no room for');
  for (const line of lines.slice(1)) {
    const named = /^plasmagen: could not save (\S+): the disk is full$/.exec(line);
    assert.ok(named && missed.includes(named[1]), line);
  }
  assert.equal(await page.$eval('#disk', (disk) => Number(disk.dataset.bytes)), room * PICTURE_BYTES);

  // Every kept picture offers 4×, or says why not: the page keeps the plans of its newest pictures only.
  const fineForms = await page.$$eval('#files li', (items) => items.map((item) =>
    item.querySelector('a.fine') ? 'offered' : item.querySelector('.fine-gone')?.textContent));
  assert.deepEqual(fineForms.slice(0, 64), Array(64).fill('offered'), 'the newest are offered');
  for (const form of fineForms.slice(64)) assert.equal(form, 'no 4×: the page keeps it for its newest 64 pictures only');

  // Each line of the bar is a line of its own on the screen.
  const tops = await page.$$eval('#problem bdi', (lines) => lines.map((line) => line.getBoundingClientRect().top));
  assert.equal(new Set(tops).size, lines.length, 'one line box a line');

  // Download all: one ZIP with a folder for the run, every picture exact, written as it goes: the renderer
  // holds at most 64 MiB more than it held with the full disk.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picturegen-download-'));
  try {
    const downloaded = downloadInto(page, folder);
    const pids = await renderers(chromium.browser);
    const before = new Map(pids.map((pid) => [pid, memoryOf(pid, 'VmRSS')]));
    pids.forEach(resetPeak);
    await page.click('#download-all');
    assert.equal(await downloaded, 'completed');
    for (const pid of pids) {
      const rise = memoryOf(pid, 'VmHWM') - before.get(pid);
      console.log(`renderer ${pid}: ${(before.get(pid) / 2 ** 20).toFixed(0)} MiB before Download all, at most ` +
                  `${(rise / 2 ** 20).toFixed(1)} MiB more while it ran`);
      assert.ok(rise <= 64 * 2 ** 20, `renderer ${pid} rose by ${(rise / 2 ** 20).toFixed(1)} MiB`);
    }
    const zipped = zipDigests(path.join(folder, 'picturegen-pictures.zip'));
    assert.deepEqual(zipped, Object.fromEntries(Object.entries(kept).map(([name, digest]) => ['run-1/' + name, digest])));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }

  // Clear empties the disk: the same run again keeps the same pictures under the same names.
  await page.click('#clear');
  assert.deepEqual(await runsInStrip(page), []);
  assert.equal(await page.$eval('#disk', (disk) => Number(disk.dataset.bytes)), 0);
  assert.equal(await page.$eval('#strip-empty', (empty) => empty.hidden), false);
  await page.click('#again');
  await page.waitForFunction(() => performance.getEntriesByName('picturegen:started:plasmagen').length === 2);
  await ended(page);
  assert.deepEqual(await savedFiles(page, 0), kept);
  assert.equal((await runsInStrip(page)).length, 1);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a picture's own links give its exact bytes, and a PNG of the very same pixels", async () => {
  const native = nativeRun('tilegen', 9, '1,2,4,2,3');
  const { page, problems } = await openPage(chromium.browser,
    address({ program: 'tilegen', seed: 9, buttons: '1,2,4,2,3', 'rows-per-second': 0 }));
  await ended(page);
  const [name] = Object.keys(await savedFiles(page));
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picturegen-download-'));
  try {
    let downloaded = downloadInto(page, folder);
    await page.click(`#files li[data-name="${name}"] a[download]`);
    assert.equal(await downloaded, 'completed');
    const bmp = fs.readFileSync(path.join(folder, name));
    assert.equal(sha256(bmp), native.files[name]);
    downloaded = downloadInto(page, folder);
    await page.click(`#files li[data-name="${name}"] a.png`);
    assert.equal(await downloaded, 'completed');
    const png = fs.readFileSync(path.join(folder, name.replace(/\.BMP$/, '.PNG')));
    assert.deepEqual([...png.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'a PNG file');
    // The browser's own decoder reads the PNG; the BMP's pixels are read here.
    const decoded = await page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return { width: image.width, height: image.height,
               pixels: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
    }, [...png]);
    const width = bmp.readInt32LE(18), height = bmp.readInt32LE(22), rowBytes = Math.ceil((width * 3) / 4) * 4;
    assert.deepEqual([decoded.width, decoded.height], [width, height]);
    const expected = [];
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = 54 + (height - 1 - y) * rowBytes + x * 3;
        expected.push(bmp[at + 2], bmp[at + 1], bmp[at], 255);
      }
    }
    assert.ok(decoded.pixels.length === expected.length && decoded.pixels.every((value, i) => value === expected[i]),
              'every pixel of the PNG is the BMP\'s');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// A native headless run with --scale 4: its one fine picture's name and bytes.
function nativeFinePicture(program, seed, buttons) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picturegen-native-'));
  try {
    execFileSync(path.join(binFolder, program),
                 ['--headless', '--seed', String(seed), '--buttons', buttons, '--scale', '4'],
                 { cwd: folder, stdio: 'ignore', timeout: RUN_LIMIT });
    const [name, ...more] = fs.readdirSync(folder).filter((file) => file.toLowerCase().endsWith('@4x.png'));
    assert.ok(name && more.length === 0, 'one fine picture');
    return { name, bytes: fs.readFileSync(path.join(folder, name)) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The digest of a PNG's pixels as the browser decodes it, and its size.
function decodedPixels(page, bytes) {
  return page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
    const image = await createImageBitmap(new Blob([data], { type: 'image/png' }),
                                          { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', pixels));
    return { width: image.width, height: image.height,
             digest: Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('') };
  }, bytes.toString('base64'));
}

describe('each kept picture downloads at 4×: the native --scale 4 picture, pixel for pixel', () => {
  const runs = [
    // asked for while the program goes on drawing, which must go on to its own end
    { program: 'plasmagen', seed: 5, buttons: '2,0*900,3', size: [2560, 1920], running: true },
    // kept while its first rows were on the screen: the save's own pass draws the rest
    { program: 'scenegen', seed: 5, buttons: '0*200,2,3', size: [2560, 1920] },
    { program: 'landgen', seed: 5, buttons: '0*480,2,0', size: [2560, 1920] },
    { program: 'tilegen', seed: 5, buttons: '2,3', size: [256, 256] },
  ];
  for (const run of runs) {
    test(run.program, async () => {
      const native = nativeFinePicture(run.program, run.seed, run.buttons);
      const { page, problems } = await openPage(chromium.browser,
        address({ program: run.program, seed: run.seed, buttons: run.buttons, 'rows-per-second': run.running ? 60 : 0 }));
      await (run.running ? page.waitForSelector('#files a.fine', { timeout: RUN_LIMIT }) : ended(page));
      const [name] = Object.keys(await savedFiles(page));
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picturegen-download-'));
      try {
        const downloaded = downloadInto(page, folder);
        await page.click(`#files li[data-name="${name}"] a.fine`);
        if (run.running) assert.equal(await page.$eval('body', (body) => body.dataset.state), 'running');
        assert.equal(await downloaded, 'completed');
        if (run.running) {
          await ended(page);
          assert.equal(await page.$eval('#ended-text', (text) => text.textContent), 'plasmagen has ended.');
        }
        assert.deepEqual(fs.readdirSync(folder), [native.name], 'named as the native run names it');
        const fine = await decodedPixels(page, fs.readFileSync(path.join(folder, native.name)));
        assert.deepEqual([fine.width, fine.height], run.size);
        assert.deepEqual(fine, await decodedPixels(page, native.bytes));
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
      // A picture cleared away takes its offer with it.
      await page.click('#clear');
      assert.equal(await page.$$eval('#files a.fine', (links) => links.length), 0);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('a link that keeps pictures without end fills the disk and the page stays in hand', async () => {
  const { page, problems } = await openPage(chromium.browser,
    address({ program: 'plasmagen', seed: 7, buttons: 2, 'rows-per-second': 0 }));
  await page.waitForFunction(() => /the disk is full/.test(document.getElementById('problem').textContent),
                             { timeout: RUN_LIMIT });
  await new Promise((resolve) => setTimeout(resolve, 2000));  // it goes on trying
  const lines = (await page.$eval('#problem', (problem) => problem.textContent)).split('\n');
  assert.ok(lines.length <= 5, lines.length + ' lines in the bar');
  assert.equal(await page.$eval('#disk', (disk) => Number(disk.dataset.bytes)), 291 * PICTURE_BYTES);
  await page.keyboard.press('KeyQ');
  await ended(page);
  assert.deepEqual(problems, []);
  await page.close();
});

// The adapter's font as its source draws it: bands of glyphs side by side, '#' ink and '.' paper.
function adapterFont() {
  const source = fs.readFileSync(path.join(import.meta.dirname, '../../pc/video/font8x8.cpp'), 'utf8');
  const font = new Map();
  for (const [, first, sheet] of source.matchAll(/\{(0x[0-9A-Fa-f]+|\d+), R"\(\n([\s\S]*?)\)"\}/g)) {
    const lines = sheet.split('\n').filter((line) => line.trim() !== '');
    lines.forEach((line, row) => line.trim().split(/ +/).forEach((cell, index) => {
      const code = Number(first) + index;
      if (!font.has(code)) font.set(code, []);
      font.get(code)[row] = cell;
    }));
  }
  return font;
}

test('the start-up is drawn on the canvas in the adapter\'s font, and dims with the palette', async () => {
  const font = adapterFont();
  const line = 'Vesa Mode 640x400:64 KB Gran.';
  const expected = [];  // the first text row's ink, line by line, as '#' and '.'
  for (let y = 0; y < 8; ++y) expected.push([...line.padEnd(80)].map((character) => font.get(character.charCodeAt(0))[y]).join(''));
  const { page, problems } = await openPage(chromium.browser, address({ program: 'plasmagen', seed: 1 }));
  // Every frame of the start-up: the first text row, each text pixel read at the middle of the canvas
  // pixels it covers (80 columns of 8 over 640, 25 rows of 8 over 480), and its brightest pixel.
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const seen = [];
    const canvas = document.getElementById('screen');
    const look = () => {
      if (document.body.dataset.mode === 'truecolour') return resolve(seen);
      if (document.body.dataset.mode === 'text') {
        const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 20).data;
        const rows = [];
        let brightest = 0;
        for (let y = 0; y < 8; ++y) {
          let row = '';
          const canvasY = Math.floor(((y + 0.5) * 480) / 200);
          for (let x = 0; x < 640; ++x) {
            const at = (canvasY * 640 + x) * 4;
            const light = Math.max(pixels[at], pixels[at + 1], pixels[at + 2]);
            brightest = Math.max(brightest, light);
            row += light > 0 ? '#' : '.';
          }
          rows.push(row);
        }
        if (brightest > 0) seen.push({ rows, brightest });
      }
      requestAnimationFrame(look);
    };
    look();
  }));
  assert.ok(frames.length > 2, `${frames.length} frames of the start-up seen`);
  assert.deepEqual(frames[0].rows, expected, 'the first row in the 8x8 glyphs');
  const last = frames[frames.length - 1];
  assert.ok(last.brightest < frames[0].brightest, `dimmed from ${frames[0].brightest} to ${last.brightest}`);
  for (const frame of frames) {
    for (let y = 0; y < 8; ++y) assert.ok(!/#/.test(frame.rows[y]) || frame.rows[y] === expected[y] || frame.brightest < 40, 'one text');
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// The boxes the page lays out, in CSS pixels, and what the screen's box says of its scale.
function layout(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const { left, top, width, height } = element.getBoundingClientRect();
      return { left, top, width, height, shown: element.offsetParent !== null && width > 0 };
    };
    return { stage: box(document.getElementById('stage')), screen: box(document.getElementById('screen')),
             controls: box(document.getElementById('controls')), footer: document.querySelector('footer').innerText,
             scale: Number(document.getElementById('screen-box').dataset.scale), ratio: devicePixelRatio };
  });
}

test('on a phone the screen fills the width, the hints speak of its controls, and they go at the end', async () => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { page, problems } = await openPage(chromium.browser, address({ program: 'tilegen', seed: 9 }), phone);
  await page.waitForSelector('body[data-mode="truecolour"]', { timeout: RUN_LIMIT });
  const running = await layout(page);
  assert.equal(running.stage.width, 390);
  assert.ok(running.screen.width >= 389, `the screen is ${running.screen.width} px wide`);
  assert.ok(Math.abs(running.screen.height - running.stage.height) < 1.5,
            `no bands: the screen is ${running.screen.height} px of a ${running.stage.height} px stage`);
  assert.ok(running.controls.shown && running.controls.top >= running.stage.top + running.stage.height);
  assert.match(running.footer, /next: the next picture · keep: keep it/);
  assert.doesNotMatch(running.footer, /Left|Right|Escape|mouse/);
  assert.equal(await page.$eval('#strip-empty', (empty) => empty.innerText), 'None yet. The keep control keeps a picture.');
  await page.tap('#controls [data-end]');
  await ended(page);
  assert.equal((await layout(page)).controls.shown, false, 'the controls of a program that ended are gone');
  assert.deepEqual(problems, []);
  await page.close();
});

test('where a whole-number scale fits, every column of the picture is as many device pixels wide', async () => {
  const cases = [
    { viewport: { width: 1700, height: 1100 }, scale: 2 },                         // 1280 of 1466 css px
    { viewport: { width: 1000, height: 760, deviceScaleFactor: 2 }, scale: 2 },    // 1280 of 1500 device px
    { viewport: { width: 1280, height: 800 }, scale: null },                       // 640 of 866: it fills
  ];
  const { page, problems } = await openPage(chromium.browser, address({ program: 'tilegen', seed: 9 }));
  await page.waitForSelector('body[data-mode="truecolour"]', { timeout: RUN_LIMIT });
  for (const { viewport, scale } of cases) {
    await page.setViewport(viewport);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const { screen, stage, ratio, scale: shown } = await layout(page);
    const where = `${viewport.width}x${viewport.height}@${ratio}`;
    if (scale) {
      assert.equal(shown, scale, where);
      assert.equal(screen.width * ratio, 640 * scale, where);
      assert.ok(Number.isInteger(screen.left * ratio), `${where}: the screen starts at a device pixel`);
    } else {
      assert.ok(!Number.isInteger(shown) && Math.min(stage.width - screen.width, (stage.height - screen.height) * 4 / 3) < 4,
                `${where}: the screen fills the stage`);
    }
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test("the page's files come to at most 1 MiB", () => {
  const loaded = fs.readdirSync(pageFolder).filter((name) => /\.(html|css|js|wasm|svg)$/.test(name));
  const bytes = loaded.reduce((sum, name) => sum + fs.statSync(path.join(pageFolder, name)).size, 0);
  assert.ok(bytes <= 1024 * 1024, `${bytes} bytes in ${loaded.join(', ')}`);
});

describe('on every screen, either way round, the controls are in view and on top, and the screen fills its box', () => {
  const screens = [[360, 640], [375, 667], [667, 375], [740, 360], [768, 1024], [1366, 768], [1920, 1080]];
  // What a control's centre shows: the control itself (or what it holds), or what covers it.
  const controlsSeen = (page) => page.evaluate(() => {
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const screen = document.getElementById('screen').getBoundingClientRect();
    return [...document.querySelectorAll('#controls button, #programs a, #repeat, #fullscreen')].filter(shown).map((control) => {
      const { left, top, width, height, right, bottom } = control.getBoundingClientRect();
      const hit = document.elementFromPoint(left + width / 2, top + height / 2);
      const overScreen = control.id !== 'fullscreen' && left < screen.right && right > screen.left &&
        top < screen.bottom && bottom > screen.top;
      return { control: control.dataset.program ?? control.dataset.mouse ?? control.id, onTop: !!hit && control.contains(hit),
               overScreen };
    });
  });
  for (const [width, height] of screens) {
    for (const touch of [false, true]) {
      test(`${width}×${height}${touch ? ', touch' : ''}`, async () => {
        const viewport = { width, height, ...(touch ? { hasTouch: true, isMobile: true } : {}) };
        const { page, problems } = await openPage(chromium.browser, address({ program: 'plasmagen', seed: 1 }), viewport);
        await page.waitForSelector('body[data-mode="truecolour"]', { timeout: RUN_LIMIT });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const seen = await controlsSeen(page);
        assert.deepEqual(seen.filter(({ control }) => /left|right|middle/.test(control)).length, 4, 'the four controls are shown');
        for (const { control, onTop, overScreen } of seen) {
          assert.ok(onTop, `${control}: its centre is itself, in view`);
          assert.ok(!overScreen, `${control}: not over the screen`);
        }
        const { screen, stage } = await layout(page);
        assert.ok(Math.abs(screen.width * 3 - screen.height * 4) <= 4, `${screen.width}x${screen.height} is 4:3`);
        assert.ok(Math.min(stage.width - screen.width, stage.height - screen.height) < 4 ||
                  Number.isInteger(await page.$eval('#screen-box', (box) => Number(box.dataset.scale))),
                  `the ${screen.width}x${screen.height} screen fills its ${stage.width}x${stage.height} box one way`);
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width, 'nothing is wider than the window');
        assert.deepEqual(problems, []);
        await page.close();
      });
    }
  }

  // A kept picture's links are reached by the page's own scrolling, never only inside a small panel.
  for (const [width, height] of [[375, 667], [667, 375], [1366, 768]]) {
    test(`the saved pictures' links on ${width}×${height}`, async () => {
      const { page, problems } = await openPage(chromium.browser,
        address({ program: 'tilegen', seed: 9, buttons: '1,2,4,2,3', 'rows-per-second': 0 }), { width, height });
      await ended(page);
      await savedFiles(page);
      const links = await page.evaluate(() => [...document.querySelectorAll('#files a')].map((link) => {
        link.scrollIntoView({ block: 'nearest' });
        const { left, top, width, height } = link.getBoundingClientRect();
        const hit = document.elementFromPoint(left + width / 2, top + height / 2);
        let panel = link.parentElement;
        while (panel && panel !== document.body && !/auto|scroll/.test(getComputedStyle(panel).overflowY)) panel = panel.parentElement;
        return { link: link.textContent, reached: !!hit && link.contains(hit),
                 panelHeight: panel && panel !== document.body ? panel.clientHeight : innerHeight };
      }));
      assert.ok(links.length >= 3, links.length + ' links');
      for (const { link, reached, panelHeight } of links) {
        assert.ok(reached, `${link} is reached`);
        assert.ok(panelHeight >= height / 2, `${link} scrolls in a panel ${panelHeight} px tall`);
      }
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('a long value with a right-to-left override cannot widen or turn round the page', async () => {
  const width = 360;
  const { page, problems } = await openPage(chromium.browser,
    server.url + '?program=plasmagen&buttons=%E2%80%AE' + 'x'.repeat(300) + '&' + 'y'.repeat(200) + '=1', { width, height: 640 });
  await page.waitForSelector('body[data-state="problem"]', { timeout: RUN_LIMIT });
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width);
  const shown = await page.evaluate(() => {
    const box = (id) => ({ right: document.getElementById(id).getBoundingClientRect().right });
    return { problem: box('problem'), again: box('again'), text: document.getElementById('problem').textContent,
             direction: getComputedStyle(document.querySelector('#problem bdi')).direction };
  });
  assert.ok(shown.problem.right <= width && shown.again.right <= width,
            `the bar (to ${shown.problem.right}) and Run again (to ${shown.again.right}) stay in the window`);
  assert.match(shown.text, /^plasmagen: --buttons: button state '\\u202Ex+'/, 'the override is shown as what it is');
  assert.equal(shown.direction, 'ltr');
  assert.deepEqual(problems, []);
  await page.close();
});
