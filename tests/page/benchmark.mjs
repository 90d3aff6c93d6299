// One picture of each program drawn and saved at full speed: in the page in chromium beside the native program
// on one thread, taken in turns on the same machine; and the same picture 4 times finer, as the page's 4x link
// gives it beside the native --scale 4. Not a test: it prints what it measured.
//   node benchmark.mjs --bin BUILD/bin --page WEB_FOLDER [--runs N] [--program NAME]...
// The page's time runs from the true-colour mode to the saved file's last byte, so the start-up fade, which
// waits for the display as the window does, is left out; the native time is the whole headless process.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { openPage, servePage, startBrowser } from './browser.mjs';

const { values: options } = parseArgs({
  options: {
    bin: { type: 'string' }, page: { type: 'string' }, runs: { type: 'string', default: '15' },
    program: { type: 'string', multiple: true },
  },
});
const runs = Math.max(1, Number(options.runs) || 15);
const bin = path.resolve(options.bin ?? 'build/bin');
const pageFolder = path.resolve(options.page ?? 'web');
const SEED = '1';
// The programs of the program table, and each one's one picture: drawn whole, saved, and the program ended, as
// its folder's scripted_runs.txt gives it to scripts/benchmark too.
const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const listed = spawnSync('cmake', ['-P', path.join(top, 'shell/program_list.cmake')], { encoding: 'utf8' });
if (listed.status !== 0) throw new Error(`cmake -P shell/program_list.cmake failed: ${listed.stderr}`);
const PICTURES = Object.fromEntries(listed.stdout.split('\n').filter(Boolean).map((name) => {
  const runs = fs.readFileSync(path.join(top, name, 'scripted_runs.txt'), 'utf8');
  return [name, runs.match(/^one picture: (.*)$/m)[1].trim()];
}));
const programs = options.program ?? Object.keys(PICTURES);
for (const name of programs) {
  if (!PICTURES[name]) throw new Error(`no picture for ${name}: one of ${Object.keys(PICTURES).join(', ')}`);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function nativeRun(folder, name, more = []) {
  for (const file of fs.readdirSync(folder)) fs.rmSync(path.join(folder, file));
  const program = path.join(bin, name);
  const start = process.hrtime.bigint();
  const result = spawnSync(program, ['--headless', '--seed', SEED, '--buttons', PICTURES[name], ...more],
                           { cwd: folder, stdio: 'ignore', env: { ...process.env, PICTUREGEN_THREADS: '1' } });
  const milliseconds = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`${program} failed: ${result.status ?? result.error}`);
  return milliseconds;
}

const markAt = (prefix) => performance.getEntriesByType('mark').find((mark) => mark.name.startsWith(prefix))?.startTime;

async function pageRun(page, address) {
  await page.goto(address);
  await page.waitForSelector('body[data-state="ended"]', { timeout: 60000 });
  return page.evaluate(`(${markAt})('picturegen:saved:') - (${markAt})('picturegen:mode:truecolour')`);
}

// The picture of the run just ended at 4x: from the click to the PNG made, before the browser's download.
async function pageFine(page) {
  await page.click('#files a.fine');
  await page.waitForFunction(`(${markAt})('picturegen:fine:') !== undefined`, { timeout: 120000 });
  return page.evaluate(`(${markAt})('picturegen:fine:') - (${markAt})('picturegen:asked:')`);
}

for (const name of programs) {
  if (!fs.existsSync(path.join(bin, name))) throw new Error(`no ${path.join(bin, name)}: build the programs first`);
}
if (!fs.existsSync(path.join(pageFolder, 'picturegen.wasm'))) throw new Error(`no page in ${pageFolder}: scripts/web --build-only`);
const chromium = await startBrowser();
const server = await servePage(pageFolder);
// In memory where there is a folder for it, as the page's disk is, so that a durable save costs the native run
// no journal commit either.
const folder = fs.mkdtempSync(path.join(fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir(), 'picturegen-benchmark-'));
try {
  const { page, problems } = await openPage(chromium.browser, 'about:blank');
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'deny' });  // timed up to the PNG, not kept
  const rows = [];
  for (const name of programs) {
    const address = `${server.url}?program=${name}&seed=${SEED}&buttons=${encodeURIComponent(PICTURES[name])}` +
      '&rows-per-second=0';
    const first = await pageRun(page, address);  // compiles the module; later loads find it compiled
    nativeRun(folder, name);
    const native = [], web = [], nativeFine = [], webFine = [];
    for (let run = 0; run < runs; ++run) {
      native.push(nativeRun(folder, name));
      web.push(await pageRun(page, address));
      nativeFine.push(nativeRun(folder, name, ['--scale', '4']));
      webFine.push(await pageFine(page));
    }
    rows.push({ name, native, web, first, nativeFine, webFine });
  }
  if (problems.length) throw new Error(problems.join('\n'));
  console.log(`--seed ${SEED}: one picture drawn and saved, ${runs} runs in turns; native on one thread ` +
              '(PICTUREGEN_THREADS=1, the whole process), the page in chromium (rows-per-second=0)\n');
  console.log('| program, buttons | native median ms | fastest | page median ms | fastest | page of native |');
  console.log('| --- | --- | --- | --- | --- | --- |');
  for (const { name, native, web } of rows) {
    const nativeMedian = median(native), webMedian = median(web);
    const cells = [`${name} \`${PICTURES[name]}\``, nativeMedian.toFixed(1), Math.min(...native).toFixed(1),
      webMedian.toFixed(1), Math.min(...web).toFixed(1), `${(webMedian / nativeMedian).toFixed(2)}×`];
    console.log(`| ${cells.join(' | ')} |`);
  }
  console.log(`\nThe page's first run, while its module was still being compiled: ${rows[0].first.toFixed(1)} ms.`);
  console.log('\nThe same picture at 4x: native --scale 4 (the whole process, one thread), and the page\'s 4x link ' +
              '(from the click to the PNG made)\n');
  console.log('| program | native median ms | page median ms | page of native |');
  console.log('| --- | --- | --- | --- |');
  for (const { name, nativeFine, webFine } of rows) {
    const nativeMedian = median(nativeFine), webMedian = median(webFine);
    console.log(`| ${name} | ${nativeMedian.toFixed(1)} | ${webMedian.toFixed(1)} | ${(webMedian / nativeMedian).toFixed(2)}× |`);
  }
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
  await chromium.close();
  await server.close();
}
