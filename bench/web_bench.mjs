// The web module against the native program, measured side by side (bench/web_bench.sh):
// - the 500 x 500 design of 108 pieces as PES without previews: loomgate-cli pinned to one
//   processor (taskset -c 0, so its pool has one thread) against the module in node on the same
//   processor; best of RUNS each, alternating;
// - opening the page (http://127.0.0.1 and the single file from disk) to the first file of
//   flower.csd written, in headless chromium: best of RUNS;
// - the single file's size, plain and gzipped.
//   node web_bench.mjs LOOMGATE_CLI MAKE_WEB_CORPUS MODULE_DIR DIST_DIR [RUNS]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const [cli, makeCorpus, moduleDir, dist] = process.argv.slice(2, 6).map((a) => path.resolve(a));
const runs = Number(process.argv[6] || 3);
const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'loomgate-webbench-'));
const corpus = path.join(temp, 'corpus');
execFileSync(makeCorpus, [corpus]);

const ms = (t) => `${t.toFixed(0)} ms`;
const best = (xs) => Math.min(...xs);

// The module's run, in a node of its own on processor 0.
const moduleRun = `
const fs = require('fs');
(async () => {
  const lg = await require(${JSON.stringify(path.join(moduleDir, 'loomgate.js'))})({
    wasmBinary: fs.readFileSync(${JSON.stringify(path.join(moduleDir, 'loomgate.wasm'))}) });
  const d = lg.Design.open('large.csd', fs.readFileSync(${JSON.stringify(path.join(corpus, 'large.csd'))}));
  const t0 = performance.now();
  const out = d.generate({ format: 'pes', sourceDateEpoch: '1700000000' });
  console.log(performance.now() - t0, JSON.parse(out.summary).piecesWritten);
})();`;
fs.writeFileSync(path.join(temp, 'module-run.cjs'), moduleRun);

const native = [];
const wasm = [];
let pieces = 0;
for (let i = 0; i < runs; i++) {
    const dir = fs.mkdtempSync(path.join(temp, 'cli-'));
    fs.copyFileSync(path.join(corpus, 'large.csd'), path.join(dir, 'large.csd'));
    const t0 = performance.now();
    execFileSync('taskset', ['-c', '0', cli, '--no-preview', '--quiet', 'large.csd'], {
        cwd: dir, env: { ...process.env, HOME: dir, XDG_CONFIG_HOME: dir, SOURCE_DATE_EPOCH: '1700000000' },
    });
    native.push(performance.now() - t0);
    fs.rmSync(dir, { recursive: true });
    const [t, n] = execFileSync('taskset', ['-c', '0', process.execPath, path.join(temp, 'module-run.cjs')],
        { encoding: 'utf8' }).trim().split(' ').map(Number);
    wasm.push(t);
    pieces = n;
}
console.log(`108-piece design (${pieces} pieces written), PES, one processor, best of ${runs}:`);
console.log(`  loomgate-cli (whole process): ${ms(best(native))}   [${native.map(ms).join(', ')}]`);
console.log(`  module in node (the run):     ${ms(best(wasm))}   [${wasm.map(ms).join(', ')}]`);
console.log(`  module / native: ${(best(wasm) / best(native)).toFixed(2)}`);

// Opening the page to the first file.
const require = createRequire(path.join(path.dirname(dist), 'package.json'));
const { chromium } = require('playwright-core');
const server = spawn(process.execPath, [path.join(path.dirname(dist), 'serve.mjs'), '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
    if (m) resolve(m[0]);
}));
const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run'],
});
for (const [label, url] of [['http://127.0.0.1', address], ['single file from disk', `file://${path.join(dist, 'loomgate.html')}`]]) {
    const times = [];
    for (let i = 0; i < runs; i++) {
        const page = await browser.newPage();
        await page.goto(url);
        await page.setInputFiles('#file', path.join(corpus, 'flower.csd'));
        await page.waitForSelector('#design-section:not([hidden])');
        await page.click('#create-pes');
        await page.waitForFunction(() => window.loomgateFirstFileMs !== undefined, null, { timeout: 60000 });
        times.push(await page.evaluate(() => window.loomgateFirstFileMs));
        await page.close();
    }
    console.log(`page opened to the first file of flower.csd (${label}), best of ${runs}: ${ms(best(times))}   [${times.map(ms).join(', ')}]`);
}
await browser.close();
server.kill();

const single = fs.readFileSync(path.join(dist, 'loomgate.html'));
const wasmFile = fs.readFileSync(path.join(dist, 'loomgate.wasm'));
console.log(`loomgate.html: ${(single.length / 1024).toFixed(0)} KiB, gzipped ${(zlib.gzipSync(single, { level: 9 }).length / 1024).toFixed(0)} KiB`);
console.log(`loomgate.wasm: ${(wasmFile.length / 1024).toFixed(0)} KiB, gzipped ${(zlib.gzipSync(wasmFile, { level: 9 }).length / 1024).toFixed(0)} KiB`);
fs.rmSync(temp, { recursive: true });
