// Builds the page from web/src and the WebAssembly module (scripts/build-web.sh calls this):
//   node web/build.mjs MODULE_BUILD_DIR
// web/dist/ holds the folder any static host can serve (index.html, app.js, worker.js,
// loomgate.wasm, style.css) and loomgate.html, the same page in one file that works opened
// from disk: styles, scripts, the worker's source and the module (Base64) inlined. The languages
// come from the window's language files (resources/Languages), the ZIP writer from the pinned
// fflate package; nothing is fetched.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const web = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(web);
const moduleDir = path.resolve(process.argv[2] || path.join(root, 'build-web'), 'src/web');
const dist = path.join(web, 'dist');
const read = (p) => fs.readFileSync(p, 'utf8');

const languages = {};
for (const code of ['en', 'de', 'fr']) {
    languages[code] = JSON.parse(read(path.join(root, 'resources/Languages', `${code}.json`)));
}
const pageTexts = JSON.parse(read(path.join(web, 'src/page-texts.json')));
// Inline scripts must not close their own element.
const safe = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

const texts = `var LOOMGATE_LANGUAGES = ${JSON.stringify(languages)};\n` +
    `var LOOMGATE_PAGE_TEXTS = ${JSON.stringify(pageTexts)};\n`;
const fflate = read(path.join(web, 'node_modules/fflate/umd/index.js'));
const app = read(path.join(web, 'src/app.js'));
const worker = read(path.join(moduleDir, 'loomgate.js')) + '\n' + read(path.join(web, 'src/worker.js'));
const wasm = fs.readFileSync(path.join(moduleDir, 'loomgate.wasm'));
const style = read(path.join(web, 'src/style.css'));
const html = read(path.join(web, 'src/index.html'));

fs.rmSync(dist, { recursive: true, force: true });
fs.mkdirSync(dist, { recursive: true });
fs.writeFileSync(path.join(dist, 'style.css'), style);
fs.writeFileSync(path.join(dist, 'app.js'), `${texts}${fflate}\n${app}`);
fs.writeFileSync(path.join(dist, 'worker.js'), worker);
fs.writeFileSync(path.join(dist, 'loomgate.wasm'), wasm);
fs.writeFileSync(path.join(dist, 'index.html'), html
    .replace('<!--STYLE-->', '<link rel="stylesheet" href="style.css">')
    .replace('<!--SCRIPTS-->', '<script src="app.js"></script>'));

const single = html
    .replace('<!--STYLE-->', () => `<style>\n${style}</style>`)
    .replace('<!--SCRIPTS-->', () =>
        `<script type="text/plain" id="worker-source">${safe(worker)}</script>\n` +
        `<script type="application/octet-stream" id="wasm-base64">${wasm.toString('base64')}</script>\n` +
        `<script>\n${safe(texts + fflate + '\n' + app)}</script>`);
fs.writeFileSync(path.join(dist, 'loomgate.html'), single);
console.log(`web/dist: loomgate.html ${fs.statSync(path.join(dist, 'loomgate.html')).size} bytes`);
