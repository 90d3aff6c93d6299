// One plasmagen picture drawn and saved at full speed: in the page in chromium beside the native program on
// one thread, taken in turns on the same machine. Not a test: it prints what it measured.
//   node benchmark.mjs --bin BUILD/bin --page WEB_FOLDER [--runs N]
// The page's time runs from the true-colour mode to the saved file's last byte, so the start-up fade, which
// waits for the display as the window does, is left out; the native time is the whole headless process.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { openPage, servePage, startBrowser } from './browser.mjs';

const { values: options } = parseArgs({
  options: { bin: { type: 'string' }, page: { type: 'string' }, runs: { type: 'string', default: '15' } },
});
const runs = Math.max(1, Number(options.runs) || 15);
const program = path.resolve(options.bin ?? 'build/bin', 'plasmagen');
const pageFolder = path.resolve(options.page ?? 'web');
const SEED = '1', BUTTONS = '0*479,2,3';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function nativeRun(folder) {
  for (const name of fs.readdirSync(folder)) fs.rmSync(path.join(folder, name));
  const start = process.hrtime.bigint();
  const result = spawnSync(program, ['--headless', '--seed', SEED, '--buttons', BUTTONS],
                           { cwd: folder, stdio: 'ignore', env: { ...process.env, PICTUREGEN_THREADS: '1' } });
  const milliseconds = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`${program} failed: ${result.status ?? result.error}`);
  return milliseconds;
}

async function pageRun(page, address) {
  await page.goto(address);
  await page.waitForSelector('body[data-state="ended"]', { timeout: 60000 });
  return page.evaluate(() => {
    const at = (prefix) => performance.getEntriesByType('mark').find((mark) => mark.name.startsWith(prefix)).startTime;
    return at('picturegen:saved:') - at('picturegen:mode:truecolour');
  });
}

if (!fs.existsSync(program)) throw new Error(`no ${program}: build the programs first`);
if (!fs.existsSync(path.join(pageFolder, 'picturegen.wasm'))) throw new Error(`no page in ${pageFolder}: scripts/web --build-only`);
const chromium = await startBrowser();
const server = await servePage(pageFolder);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picturegen-benchmark-'));
try {
  const address = `${server.url}?program=plasmagen&seed=${SEED}&buttons=${encodeURIComponent(BUTTONS)}&rows-per-second=0`;
  const { page, problems } = await openPage(chromium.browser, 'about:blank');
  const first = await pageRun(page, address);  // compiles the module; later loads find it compiled
  nativeRun(folder);
  const native = [], web = [];
  for (let run = 0; run < runs; ++run) {
    native.push(nativeRun(folder));
    web.push(await pageRun(page, address));
  }
  if (problems.length) throw new Error(problems.join('\n'));
  const nativeMedian = median(native), webMedian = median(web);
  const row = (name, values, middle) =>
    `| ${name} | ${middle.toFixed(1)} | ${Math.min(...values).toFixed(1)} | ${(middle / nativeMedian).toFixed(2)}× |`;
  console.log(`plasmagen --seed ${SEED} --buttons ${BUTTONS}: one picture drawn and saved, ${runs} runs in turns\n`);
  console.log('| where | median ms | fastest ms | of native |');
  console.log('| --- | --- | --- | --- |');
  console.log(row('native, PICTUREGEN_THREADS=1, whole process', native, nativeMedian));
  console.log(row('page in chromium, rows-per-second=0', web, webMedian));
  console.log(`\nThe page's first run, while its module was still being compiled: ${first.toFixed(1)} ms.`);
  console.log(webMedian <= 3 * nativeMedian ? 'Within 3× the native run.' : 'More than 3× the native run.');
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
  await chromium.close();
  await server.close();
}
