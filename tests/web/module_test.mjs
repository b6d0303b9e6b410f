// The WebAssembly module against loomgate-cli: every design of the corpus (make_web_corpus) in
// PES, JEF and VP3, with the default settings and with changed ones; every file written and the
// JSON summary must be the CLI's byte for byte, and a refused design or cross size must give the
// CLI's message.
//   node module_test.mjs LOOMGATE_CLI MAKE_WEB_CORPUS MODULE_DIR
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { strict as assert } from 'node:assert';

const [cli, makeCorpus, moduleDir] = process.argv.slice(2).map((a) => path.resolve(a));
const require = createRequire(import.meta.url);
const LoomgateModule = require(path.join(moduleDir, 'loomgate.js'));
const lg = await LoomgateModule({ wasmBinary: fs.readFileSync(path.join(moduleDir, 'loomgate.wasm')) });

const epoch = '1700000000';
const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'loomgate-web-'));
const corpus = path.join(temp, 'corpus');
execFileSync(makeCorpus, [corpus]);

let failures = 0;
let checkedFiles = 0;
function check(name, body) {
    try {
        body();
    } catch (e) {
        failures++;
        console.error(`FAIL ${name}: ${e.message}`);
    }
}

// loomgate-cli run in a folder of its own on a copy of the design, as `loomgate-cli NAME`.
function runCli(design, args, settings) {
    const dir = fs.mkdtempSync(path.join(temp, 'cli-'));
    const name = path.basename(design);
    fs.copyFileSync(design, path.join(dir, name));
    fs.writeFileSync(path.join(dir, 'Config.cfg'), lg.settingsText(settings));
    const run = spawnSync(cli, ['--config', 'Config.cfg', '--json', '--no-preview', ...args, name], {
        cwd: dir,
        env: { ...process.env, SOURCE_DATE_EPOCH: epoch, HOME: dir, XDG_CONFIG_HOME: dir },
        encoding: 'buffer',
        maxBuffer: 1 << 30,
    });
    const files = new Map();
    for (const file of fs.readdirSync(dir).sort()) {
        if (file !== name && file !== 'Config.cfg') files.set(file, fs.readFileSync(path.join(dir, file)));
    }
    fs.rmSync(dir, { recursive: true });
    return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString(), files };
}

// The message after "loomgate-cli: " on the CLI's first line of errors.
function cliMessage(stderr) {
    const line = stderr.split('\n').find((l) => l.startsWith('loomgate-cli: '));
    assert.ok(line, `no message in ${JSON.stringify(stderr)}`);
    return line.slice('loomgate-cli: '.length);
}

function runModule(design, options) {
    let opened;
    try {
        opened = lg.Design.open(path.basename(design), fs.readFileSync(design));
    } catch (e) {
        return { error: e.message };
    }
    try {
        const out = opened.generate({ sourceDateEpoch: epoch, ...options });
        const files = new Map();
        for (const file of out.files) files.set(path.basename(file), Buffer.from(lg.FS.readFile(file)));
        return { summary: out.summary, files };
    } catch (e) {
        return { error: e.message };
    } finally {
        opened.delete();
    }
}

// `unpacked`: the design the CLI unpacks beside an .xml document (no file of the run).
function compare(label, design, cliArgs, options, settings = {}, unpacked = null) {
    check(label, () => {
        const expected = runCli(design, cliArgs, settings);
        if (unpacked) assert.ok(expected.files.delete(unpacked), `the CLI did not unpack ${unpacked}`);
        const actual = runModule(design, { settings, ...options });
        if (expected.status !== 0) {
            assert.equal(actual.error, cliMessage(expected.stderr), 'refusal');
            return;
        }
        assert.equal(actual.error, undefined, 'the module failed');
        assert.equal(actual.summary, expected.stdout, 'JSON summary');
        assert.deepEqual([...actual.files.keys()].sort(), [...expected.files.keys()], 'file names');
        for (const [name, bytes] of expected.files) {
            assert.ok(bytes.equals(actual.files.get(name)), `${name} differs`);
            checkedFiles++;
        }
    });
}

const designs = fs.readdirSync(corpus).filter((f) => f.endsWith('.csd')).sort();
for (const file of designs) {
    for (const format of ['pes', 'jef', 'vp3']) {
        compare(`${file} ${format}`, path.join(corpus, file), ['--format', format], { format });
    }
}

// Every setting that changes the files, away from its default, and a cross size chosen.
const changed = {
    machineFrameSizeX: 100,
    machineFrameSizeY: 120,
    addFrameAround: true,
    addFrameDistance: false,
    writeBackStitches: true,
    maxStitchLengthGen: 4.5,
    maxStitchLengthRho: 7,
    pecThumbnails: true,
    tieStitches: true,
    machineSpeed: 850,
};
for (const format of ['pes', 'jef', 'vp3']) {
    compare(`flower.csd ${format}, changed settings, 3.5 mm, turned left`, path.join(corpus, 'flower.csd'),
        ['--format', format, '--cross-size', '3.5', '--rotate-left'],
        { format, crossSize: 3.5, rotateLeft: true }, changed);
}
compare('twelve.csd without special stitches', path.join(corpus, 'twelve.csd'), [],
    { format: 'pes' }, { writeBackStitches: false });

// Designs wrapped in XML are unpacked in memory and named as the CLI names them; a refused
// document gives the CLI's message.
function xmlDocument(fileName, design) {
    return '<?xml version="1.0" encoding="UTF-8"?>\n<DesignExport>\n  <Info><FileName>' + fileName +
        '</FileName><DateTime>2025-01-31 14:05:09</DateTime></Info>\n  <BinaryData>' +
        (design ? fs.readFileSync(design).toString('base64').replace(/.{76}/g, '$&\r\n') : '') +
        '</BinaryData>\n</DesignExport>\n';
}
const wrapped = path.join(temp, 'wrapped.xml');
fs.writeFileSync(wrapped, xmlDocument('flower.csd', path.join(corpus, 'flower.csd')));
for (const format of ['pes', 'jef', 'vp3']) {
    compare(`wrapped.xml ${format}`, wrapped, ['--format', format], { format }, {}, 'flower_FromXML.csd');
}
for (const [name, xml] of [
    ['no Info', '<r><BinaryData>QUJD</BinaryData></r>'],
    ['not a design name', xmlDocument('flower.txt', path.join(corpus, 'flower.csd'))],
    ['not well-formed', '<r><Info><FileName>a.csd</FileName></Info><BinaryData>QQ=='],
    ['a damaged design inside', xmlDocument('broken.csd', null).replace('<BinaryData>', '<BinaryData>QUJDRA==')],
]) {
    const refused = path.join(temp, 'refused.xml');
    fs.writeFileSync(refused, xml);
    compare(`refused.xml: ${name}`, refused, [], { format: 'pes' });
}

// A cross size out of range: the same text after the name of the value.
check('cross size out of range', () => {
    const expected = cliMessage(runCli(path.join(corpus, 'flower.csd'), ['--cross-size', '2.5'], {}).stderr);
    const actual = runModule(path.join(corpus, 'flower.csd'), { crossSize: 2.5 });
    assert.equal(actual.error.replace(/^Cross size /, ''), expected.replace(/^--cross-size /, ''));
});

// A design too large is refused before it is read: the page asks for the text by the size alone.
check('design too large', () => {
    const big = path.join(temp, 'big.csd');
    fs.closeSync(fs.openSync(big, 'w'));
    fs.truncateSync(big, lg.maxDesignFileBytes + 1);
    const expected = cliMessage(runCli(big, [], {}).stderr);
    assert.equal(lg.designTooLargeText(lg.maxDesignFileBytes + 1), expected);
    const bigXml = path.join(temp, 'big.xml');
    fs.closeSync(fs.openSync(bigXml, 'w'));
    fs.truncateSync(bigXml, lg.maxXmlDocumentBytes + 1);
    assert.equal(lg.xmlDocumentTooLargeText(lg.maxXmlDocumentBytes + 1), cliMessage(runCli(bigXml, [], {}).stderr));
});

// What a run stopped after a piece reports: the summary the CLI prints for a run stopped there
// (its pieces, totals and threads), told with that piece's files.
check('summary of a run stopped after each piece', () => {
    const opened = lg.Design.open('twelve.csd', fs.readFileSync(path.join(corpus, 'twelve.csd')));
    const told = [];
    const out = opened.generate({
        format: 'pes', sourceDateEpoch: epoch,
        onPieceSaved: (piece) => told.push(piece),
    });
    opened.delete();
    const full = JSON.parse(out.summary);
    assert.equal(told.length, full.piecesTotal);
    told.forEach((piece, k) => {
        const sofar = JSON.parse(piece.summaryIfStopped);
        assert.equal(sofar.stopped, true);
        assert.equal(sofar.piecesTotal, full.piecesTotal);
        assert.deepEqual(sofar.pieces, full.pieces.slice(0, k + 1));
        assert.ok(piece.preview.length > 0 && piece.preview.length % 4 === 0);
    });
    const last = JSON.parse(told.at(-1).summaryIfStopped);
    assert.deepEqual({ ...last, stopped: false }, full);
});

fs.rmSync(temp, { recursive: true });
console.log(`${designs.length} designs, ${checkedFiles} files compared byte for byte, ${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
