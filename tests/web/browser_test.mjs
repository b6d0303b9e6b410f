// The page in Debian's chromium, headless, driven by playwright-core: over http://127.0.0.1
// (web/serve.mjs) and as the single file opened from disk. Opens flower.csd and a design of
// twelve pieces, runs each format, downloads the ZIP and compares every file with
// loomgate-cli's; stops a run of the 500 x 500 design and finds whole pieces only; opens a
// damaged design and finds the CLI's message; opens flower.csd wrapped in XML and drops a
// refused XML document (the CLI's message again). Any request to another address fails the test.
//   node browser_test.mjs LOOMGATE_CLI MAKE_WEB_CORPUS DIST_DIR
// LOOMGATE_WEB_SCREENSHOTS=DIR keeps a screenshot of each step there.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { strict as assert } from 'node:assert';

const [cli, makeCorpus, dist] = process.argv.slice(2).map((a) => path.resolve(a));
const require = createRequire(path.join(path.dirname(dist), 'package.json'));
const { chromium } = require('playwright-core');
const fflate = require('fflate');

const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'loomgate-page-'));
const corpus = path.join(temp, 'corpus');
execFileSync(makeCorpus, [corpus]);
const shots = process.env.LOOMGATE_WEB_SCREENSHOTS || path.join(temp, 'shots');
fs.mkdirSync(shots, { recursive: true });

// loomgate-cli's files and summary for a design with the default settings (the page's too).
const cliRuns = new Map();
function cliRun(design, format, config) {
    const key = `${design} ${format} ${config}`;
    if (cliRuns.has(key)) return cliRuns.get(key);
    const dir = fs.mkdtempSync(path.join(temp, 'cli-'));
    fs.copyFileSync(path.join(corpus, design), path.join(dir, design));
    const configArgs = config ? ['--config', config] : [];
    const run = spawnSync(cli, [...configArgs, '--json', '--no-preview', '--format', format, design], {
        cwd: dir, env: { ...process.env, HOME: dir, XDG_CONFIG_HOME: dir, SOURCE_DATE_EPOCH: '' },
        encoding: 'utf8', maxBuffer: 1 << 30,
    });
    const files = new Map();
    for (const f of fs.readdirSync(dir)) if (f !== design) files.set(f, fs.readFileSync(path.join(dir, f)));
    const out = { status: run.status, stdout: run.stdout, stderr: run.stderr, files };
    cliRuns.set(key, out);
    return out;
}
const cliMessage = (stderr) => stderr.split('\n').find((l) => l.startsWith('loomgate-cli: ')).slice(14);

// JEF headers carry the date of writing; the page writes today's, the CLI too. Two runs a
// second apart may differ there (bytes 0x0c..0x19 of a JEF file), nowhere else.
function sameFile(name, a, b) {
    if (!name.endsWith('.jef') || a.length !== b.length) return a.equals(b);
    return a.subarray(0, 12).equals(b.subarray(0, 12)) && a.subarray(26).equals(b.subarray(26));
}

const server = spawn(process.execPath, [path.join(path.dirname(dist), 'serve.mjs'), '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
        const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
        if (m) resolve(m[0]);
    });
    server.on('exit', () => reject(new Error('the server ended')));
});

const profile = fs.mkdtempSync(path.join(temp, 'profile-'));
const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1280, height: 860 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run', '--allow-file-access-from-files'],
});
const foreign = [];
await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(address) || url.startsWith('file://') || url.startsWith('blob:') || url.startsWith('data:')) {
        return route.continue();
    }
    foreign.push(url);
    return route.abort();
});
context.on('request', (r) => {
    const url = r.url();
    if (!(url.startsWith(address) || url.startsWith('file://') || url.startsWith('blob:') || url.startsWith('data:'))) {
        foreign.push(url);
    }
});

let failures = 0;
async function step(name, body) {
    try {
        await body();
        console.log(`ok   ${name}`);
    } catch (e) {
        failures++;
        console.error(`FAIL ${name}: ${e.stack || e.message}`);
    }
}

async function openDesign(page, design) {
    await page.setInputFiles('#file', path.join(corpus, design));
}

// A file dropped onto the page, as a file manager drops it.
async function dropDesign(page, design) {
    const dataTransfer = await page.evaluateHandle(({ name, bytes }) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], name));
        return transfer;
    }, { name: design, bytes: [...fs.readFileSync(path.join(corpus, design))] });
    await page.dispatchEvent('#drop', 'drop', { dataTransfer });
}

// flower.csd wrapped in XML, and a document refused for its file name.
function wrapInXml(fileName, design) {
    const base64 = fs.readFileSync(path.join(corpus, design)).toString('base64').replace(/.{76}/g, '$&\r\n');
    return `<?xml version="1.0" encoding="UTF-8"?>\n<DesignExport>\n  <Info><FileName>${fileName}</FileName></Info>\n` +
        `  <BinaryData>${base64}</BinaryData>\n</DesignExport>\n`;
}
fs.writeFileSync(path.join(corpus, 'wrapped.xml'), wrapInXml('flower.csd', 'flower.csd'));
fs.writeFileSync(path.join(corpus, 'refused.xml'), wrapInXml('flower.txt', 'flower.csd'));

async function runFormat(page, format) {
    const before = await page.evaluate(() => window.loomgateRunDone || 0);
    await page.click(`#create-${format}`);
    await page.waitForFunction((n) => (window.loomgateRunDone || 0) > n, before, { timeout: 600000 });
}

async function zipFiles(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-zip')]);
    const file = path.join(temp, `download-${Date.now()}.zip`);
    await download.saveAs(file);
    const entries = fflate.unzipSync(fs.readFileSync(file));
    return new Map(Object.entries(entries).map(([n, b]) => [n, Buffer.from(b)]));
}

// Every stitch file and colour document of the CLI in the ZIP, byte for byte, a preview PNG for
// each written piece, and the JSON summary as the CLI printed it.
// `stem`: the name the run's files start with (for an .xml document its design's).
function compareZip(zip, design, format, { stoppedAfter, config, stem } = {}) {
    const expected = cliRun(design, format, config);
    assert.equal(expected.status, 0, expected.stderr);
    const summaryName = `${stem || design.replace(/\.csd$/, '')}_${format}_summary.json`;
    const summary = JSON.parse(zip.get(summaryName).toString());
    const full = JSON.parse(expected.stdout);
    let written = full.pieces.filter((p) => p.written);
    if (stoppedAfter === undefined) {
        assert.deepEqual(summary, full);
    } else {
        assert.equal(summary.stopped, true);
        assert.deepEqual(summary.pieces, full.pieces.slice(0, summary.pieces.length));
        assert.ok(summary.pieces.length < full.piecesTotal, 'the stop came after the last piece');
        written = summary.pieces.filter((p) => p.written);
    }
    const names = new Set([summaryName]);
    for (const p of written) {
        for (const f of [p.files.stitchFile, p.files.colorDoc].filter(Boolean)) {
            names.add(f);
            assert.ok(zip.has(f), `${f} missing`);
            assert.ok(sameFile(f, zip.get(f), expected.files.get(f)), `${f} differs from the CLI's`);
        }
        const png = p.files.stitchFile.replace(/\.[^.]*$/, '_Preview.png');
        names.add(png);
        assert.ok(zip.get(png)?.subarray(1, 4).toString() === 'PNG', `${png} is no PNG`);
    }
    assert.deepEqual([...zip.keys()].sort(), [...names].sort(), 'files in the ZIP');
}

async function pageSuite(label, url, { full }) {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const t0 = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.loomgateReadyMs !== undefined);
    await step(`${label}: flower.csd, picture and colour table`, async () => {
        await openDesign(page, 'flower.csd');
        await page.waitForSelector('#design-section:not([hidden])');
        const footer = await page.textContent('#footer');
        const info = execFileSync(cli, ['--info', path.join(corpus, 'flower.csd')], { encoding: 'utf8' });
        assert.equal(footer, info.split('\n')[0]);
        const rows = await page.$$eval('#colors tbody tr', (trs) => trs.map((tr) => [...tr.cells].slice(1).map((c) => c.textContent).join('\t')));
        assert.deepEqual(rows, info.trim().split('\n').slice(2));
        await page.screenshot({ path: path.join(shots, `${label}-1-design.png`), fullPage: true });
    });
    for (const format of ['pes', 'jef', 'vp3']) {
        await step(`${label}: flower.csd ${format}, ZIP against the CLI`, async () => {
            await runFormat(page, format);
            if (format === 'pes') console.log(`     ${label}: page opened to first file of flower.csd in ${Date.now() - t0} ms`);
            compareZip(await zipFiles(page), 'flower.csd', format);
            await page.screenshot({ path: path.join(shots, `${label}-2-flower-${format}.png`), fullPage: true });
        });
    }
    await step(`${label}: a design of twelve pieces`, async () => {
        await openDesign(page, 'twelve.csd');
        await page.waitForFunction(() => document.querySelector('#design-title').textContent !== 'Flower');
        for (const format of full ? ['pes', 'jef', 'vp3'] : ['pes']) {
            await runFormat(page, format);
            const zip = await zipFiles(page);
            compareZip(zip, 'twelve.csd', format);
            assert.equal(await page.$$eval('#pieces tbody tr', (r) => r.length), 12);
        }
        await page.click('#pieces tbody tr:nth-child(5)');
        const title = await page.textContent('#threads-title');
        assert.ok(title.includes('twelve_04.'), title);  // the fifth row: piece 4
        await page.screenshot({ path: path.join(shots, `${label}-3-twelve.png`), fullPage: true });
        await page.setViewportSize({ width: 390, height: 844 });
        await page.screenshot({ path: path.join(shots, `${label}-4-twelve-phone.png`), fullPage: true });
        await page.setViewportSize({ width: 1024, height: 600 });
        await page.screenshot({ path: path.join(shots, `${label}-5-twelve-1024x600.png`) });
        await page.setViewportSize({ width: 1280, height: 860 });
    });
    await step(`${label}: a damaged design shows the CLI's message`, async () => {
        await openDesign(page, 'truncated.csd');
        await page.waitForSelector('#open-error:not([hidden])');
        const expected = cliMessage(cliRun('truncated.csd', 'pes').stderr);
        assert.equal(await page.textContent('#open-error'), expected);
        await page.$eval('#open-error', (e) => e.scrollIntoView());
        await page.screenshot({ path: path.join(shots, `${label}-6-damaged.png`) });
    });
    await step(`${label}: an XML-wrapped design, picked and run`, async () => {
        await openDesign(page, 'wrapped.xml');
        await page.waitForSelector('#open-error', { state: 'hidden' });
        await page.waitForFunction(() => document.querySelector('#footer').textContent.includes('flower_FromXML.csd'));
        await runFormat(page, 'pes');
        compareZip(await zipFiles(page), 'wrapped.xml', 'pes', { stem: 'flower_FromXML' });
        await page.screenshot({ path: path.join(shots, `${label}-6-xml.png`), fullPage: true });
    });
    await step(`${label}: a refused XML document, dropped, shows the CLI's message`, async () => {
        await dropDesign(page, 'refused.xml');
        await page.waitForSelector('#open-error:not([hidden])');
        const expected = cliMessage(cliRun('refused.xml', 'pes').stderr);
        assert.ok(expected.startsWith('Invalid XML: The file name "flower.txt"'), expected);
        assert.equal(await page.textContent('#open-error'), expected);
        await page.$eval('#open-error', (e) => e.scrollIntoView());
        await page.screenshot({ path: path.join(shots, `${label}-6-xml-refused.png`) });
    });
    if (full) {
        await step(`${label}: Stop during the run of the 500 x 500 design leaves whole pieces`, async () => {
            await openDesign(page, 'large.csd');
            await page.waitForFunction(() => document.querySelector('#footer').textContent.startsWith('large.csd'));
            const before = await page.evaluate(() => window.loomgateRunDone || 0);
            await page.click('#create-pes');
            await page.waitForFunction(() => {
                const m = /(\d+)\D+(\d+)/.exec(document.querySelector('#progress-text').textContent);
                return m && Number(m[1]) >= 3;
            }, null, { timeout: 300000, polling: 10 });
            await page.screenshot({ path: path.join(shots, `${label}-7-running.png`) });
            await page.click('#stop');
            await page.waitForFunction((n) => (window.loomgateRunDone || 0) > n, before, { timeout: 600000 });
            compareZip(await zipFiles(page), 'large.csd', 'pes', { stoppedAfter: true });
            await page.screenshot({ path: path.join(shots, `${label}-8-stopped.png`), fullPage: true });
        });
        await step(`${label}: German texts from the window's language file`, async () => {
            await page.selectOption('#language', 'de');
            const de = JSON.parse(fs.readFileSync(path.join(path.dirname(dist), '../resources/Languages/de.json'), 'utf8'));
            assert.equal(await page.textContent('#create-pes'), de['Create PES']);
            assert.equal(await page.textContent('#stop'), de.Stop);
            await page.screenshot({ path: path.join(shots, `${label}-9-german.png`), fullPage: true });
            await page.selectOption('#language', 'en');
            assert.equal(await page.textContent('#download-zip'), 'Download all (ZIP)');
        });
        await step(`${label}: settings from an imported Config.cfg change the files as the CLI's`, async () => {
            const config = path.join(temp, 'Config.cfg');
            fs.writeFileSync(config, JSON.stringify({
                languageCode: 'de', FMachineFrameSizeX: 100.0, machineFrameSizeY: 100.0, addFrameAround: true,
                tieStitches: true, pecThumbnails: true, machineSpeed: 900, maxStitchLengthGen: 42.0,
            }));
            await page.click('#settings summary');
            await page.setInputFiles('#config-import', config);
            await page.waitForSelector('#settings-note:not([hidden])');
            assert.match(await page.textContent('#settings-note'), /maxStitchLengthGen$/);
            assert.equal(await page.inputValue('#hoop-x'), '100');
            await openDesign(page, 'flower.csd');
            await page.waitForFunction(() => document.querySelector('#footer').textContent.startsWith('flower.csd'));
            await runFormat(page, 'pes');
            // The value out of bounds stays the page's, as the page said; the CLI gets the rest.
            const used = path.join(temp, 'Config-used.cfg');
            const file = JSON.parse(fs.readFileSync(config, 'utf8'));
            delete file.maxStitchLengthGen;
            fs.writeFileSync(used, JSON.stringify(file));
            compareZip(await zipFiles(page), 'flower.csd', 'pes', { config: used });
            const [download] = await Promise.all([page.waitForEvent('download'), page.click('#config-export')]);
            const exported = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
            assert.equal(download.suggestedFilename(), 'Config.cfg');
            assert.equal(exported.languageCode, 'de');
            assert.equal(exported.FMachineFrameSizeX, 100);
            assert.equal(exported.maxStitchLengthGen, 5.7);
            assert.equal(exported.machineSpeed, 900);
        });
    }
    assert.deepEqual(errors, [], 'errors in the page');
    await page.close();
}

try {
    await pageSuite('http', address, { full: true });
    await pageSuite('file', `file://${path.join(dist, 'loomgate.html')}`, { full: false });
} finally {
    await context.close();
    server.kill();
}
if (foreign.length) {
    failures++;
    console.error(`FAIL requests to other addresses: ${[...new Set(foreign)].join(', ')}`);
}
console.log(`screenshots in ${shots}`);
if (!process.env.LOOMGATE_WEB_SCREENSHOTS && failures === 0) fs.rmSync(temp, { recursive: true });
console.log(`${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
