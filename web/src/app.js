// The Loomgate page: opens a design, shows its picture and colour table, runs the generation in
// a Web Worker (worker.js around the WebAssembly module) and offers the files it wrote. Nothing
// is sent anywhere: the design, the settings and the files stay in this browser.
/* global fflate, LOOMGATE_LANGUAGES, LOOMGATE_PAGE_TEXTS */
'use strict';
(() => {
    const $ = (id) => document.getElementById(id);

    // ---- Texts: the window's language files, and the page's own few texts.
    const languages = ['en', 'de', 'fr'];
    let language = localStorage.getItem('loomgate.language') ||
        (languages.includes(navigator.language.slice(0, 2)) ? navigator.language.slice(0, 2) : 'en');
    const tr = (text) => (LOOMGATE_LANGUAGES[language] || {})[text] ||
        (LOOMGATE_PAGE_TEXTS[language] || {})[text] || text;
    const fmt = (text, ...args) => tr(text).replace(/%(\d)/g, (m, n) => String(args[Number(n) - 1]));

    function applyTexts() {
        document.documentElement.lang = language;
        for (const el of document.querySelectorAll('[data-t]')) el.textContent = tr(el.dataset.t);
        $('language').value = language;
        if (state.design) showDesign();
        if (state.result) showResult();
    }

    // ---- Settings that change the files, kept in this browser (keys as in "Config.cfg").
    const defaults = {
        machineFrameSizeX: 130, machineFrameSizeY: 180, addFrameAround: false, addFrameDistance: true,
        maxStitchLengthGen: 5.7, maxStitchLengthRho: 9, writeBackStitches: true, pecThumbnails: false,
        tieStitches: false, machineSpeed: 600,
    };
    const bounds = {
        machineFrameSizeX: [20, 2000], machineFrameSizeY: [20, 2000], maxStitchLengthGen: [3, 10],
        maxStitchLengthRho: [3, 10], machineSpeed: [100, 1500],
    };
    const controls = {
        machineFrameSizeX: 'hoop-x', machineFrameSizeY: 'hoop-y', addFrameAround: 'frame',
        addFrameDistance: 'frame-distance', maxStitchLengthGen: 'max-stitch',
        maxStitchLengthRho: 'max-rhodes', writeBackStitches: 'special', pecThumbnails: 'pec-thumbnails',
        tieStitches: 'tie-stitches', machineSpeed: 'speed',
    };

    function validValue(key, value) {
        if (typeof defaults[key] === 'boolean') return typeof value === 'boolean';
        if (typeof value !== 'number' || !Number.isFinite(value)) return false;
        if (key === 'machineSpeed' && !Number.isInteger(value)) return false;
        const [lo, hi] = bounds[key];
        return value >= lo && value <= hi;
    }

    function loadSettings() {
        const settings = { ...defaults };
        try {
            const kept = JSON.parse(localStorage.getItem('loomgate.settings') || '{}');
            for (const key of Object.keys(defaults)) if (validValue(key, kept[key])) settings[key] = kept[key];
        } catch (e) { /* a damaged entry counts as none */ }
        return settings;
    }
    function saveSettings() {
        localStorage.setItem('loomgate.settings', JSON.stringify(state.settings));
    }
    function showSettings() {
        for (const [key, id] of Object.entries(controls)) {
            const el = $(id);
            if (el.type === 'checkbox') el.checked = state.settings[key];
            else el.value = String(state.settings[key]);
        }
    }
    function readSetting(key) {
        const el = $(controls[key]);
        const value = el.type === 'checkbox' ? el.checked : Number(el.value);
        if (validValue(key, value)) {
            state.settings[key] = value;
            saveSettings();
            forgetResult();
        } else {
            showSettings();  // a value out of bounds keeps the one before
        }
    }

    // A "Config.cfg" read: its keys found as the program finds them (letter case ignored, a
    // leading "F" optional); a value that cannot be used keeps the page's.
    function importConfig(text) {
        const object = JSON.parse(text);
        if (!object || typeof object !== 'object' || Array.isArray(object)) throw new Error('not a JSON object');
        const wanted = new Map(Object.keys(defaults).map((k) => [k.toLowerCase(), k]));
        const unusable = [];
        for (const [name, value] of Object.entries(object)) {
            let lower = name.toLowerCase();
            if (!wanted.has(lower) && lower.startsWith('f')) lower = lower.slice(1);
            const key = wanted.get(lower);
            if (!key) continue;
            if (validValue(key, value)) state.settings[key] = value;
            else unusable.push(name);
        }
        localStorage.setItem('loomgate.config', text);
        saveSettings();
        showSettings();
        forgetResult();
        return unusable;
    }

    // The file exported: the imported one with the page's values over its own, or the program's
    // defaults with them (as the module writes "Config.cfg").
    async function exportConfig() {
        let text;
        const imported = localStorage.getItem('loomgate.config');
        if (imported) {
            const object = JSON.parse(imported);
            const names = new Map(Object.keys(object).map((n) => [n.toLowerCase().replace(/^f(?=.)/, ''), n]));
            for (const key of Object.keys(defaults)) {
                object[names.get(key.toLowerCase()) || names.get(key.toLowerCase().replace(/^f/, '')) || key] =
                    state.settings[key];
            }
            text = JSON.stringify(object);
        } else {
            text = (await request({ type: 'settingsText', settings: state.settings }, 'settingsText')).text;
        }
        download('Config.cfg', new TextEncoder().encode(text));
    }

    // ---- The worker.
    const state = {
        settings: loadSettings(), worker: null, ready: null, design: null, bytes: null, name: '',
        crossSize: 3, running: false, stopRequested: false, result: null, selected: 0,
        maxDesignFileBytes: 268435456, maxXmlDocumentBytes: 536870912,
    };
    let waiting = null;  // {type, resolve, reject} of the one request under way

    function startWorker() {
        const source = document.getElementById('worker-source');
        state.worker = source
            ? new Worker(URL.createObjectURL(new Blob([source.textContent], { type: 'text/javascript' })))
            : new Worker('worker.js');
        state.worker.onmessage = (event) => onWorkerMessage(event.data);
        const wasm = document.getElementById('wasm-base64');
        const init = { type: 'ping' };
        if (wasm) init.wasm = Uint8Array.from(atob(wasm.textContent.trim()), (c) => c.charCodeAt(0)).buffer;
        state.ready = request(init, 'ready');
    }

    function request(message, answer) {
        return new Promise((resolve, reject) => {
            waiting = { type: answer, resolve, reject };
            state.worker.postMessage(message, message.wasm ? [message.wasm] : []);
        });
    }

    function onWorkerMessage(m) {
        if (m.type === 'pieceStarted') return onPieceStarted(m);
        if (m.type === 'progress') return onProgress(m.percent);
        if (m.type === 'pieceSaved') return onPieceSaved(m);
        const w = waiting;
        waiting = null;
        if (!w) return;
        if (m.type === 'error') w.reject(new Error(m.message));
        else w.resolve(m);
    }

    // ---- Opening a design.
    async function openFile(file) {
        if (state.running) return;
        hide('open-error');
        const ready = await state.ready;
        // An .xml document is unpacked by the module; its own limit holds for it.
        const xml = /\.xml$/i.test(file.name);
        if (file.size > (xml ? ready.maxXmlDocumentBytes : ready.maxDesignFileBytes)) {
            const answer = await request({ type: 'tooLarge', size: file.size, xml }, 'tooLarge');
            return showError('open-error', answer.message);
        }
        let bytes;
        try {
            bytes = await file.arrayBuffer();
        } catch (e) {
            return showError('open-error', `Cannot read the design file "${file.name}": ${e.message}`);
        }
        try {
            const opened = await request({ type: 'open', name: file.name, bytes: bytes.slice(0) }, 'opened');
            state.design = opened;
            state.bytes = bytes;
            state.name = file.name;
            state.crossSize = opened.info.crossSize.default;
            state.result = null;
            showDesign();
            show('design-section');
            show('generate-section');
            hide('result-section');
            hide('run-error');
        } catch (e) {
            showError('open-error', e.message);
        }
    }

    const hex = (argb) => '#' + ((argb >>> 0) & 0xFFFFFF).toString(16).padStart(6, '0');

    function showDesign() {
        const { info, picture, colors } = state.design;
        $('design-title').textContent = info.title || info.fileName;
        $('footer').textContent = info.footer;
        drawDesignPicture($('design-picture'), picture, 8);
        const body = $('colors').tBodies[0];
        body.replaceChildren(...colors.map((c) => row([
            swatch(c.color, c.symbolCode ? String.fromCharCode(c.symbolCode) : '', c.symbolColor),
            c.palette, c.number, c.count, c.name,
        ])));
        showCrossSize();
    }

    function drawDesignPicture(canvas, picture, maxCell) {
        const { width, height, cells, quarters } = picture;
        const image = new ImageData(Math.max(1, width * 2), Math.max(1, height * 2));
        const px = new Uint32Array(image.data.buffer);
        const abgr = (argb) => (((argb >>> 24) & 0xFF) << 24 | (argb & 0xFF) << 16 | (argb & 0xFF00) |
            ((argb >>> 16) & 0xFF)) >>> 0;
        for (let y = 0; y < height * 2; y++) {
            for (let x = 0; x < width * 2; x++) {
                let v = cells[(y >> 1) * width + (x >> 1)];
                if (quarters.length && quarters[y * width * 2 + x]) v = quarters[y * width * 2 + x];
                px[y * width * 2 + x] = abgr(v);
            }
        }
        const scale = Math.max(1, Math.min(maxCell / 2, Math.floor(900 / Math.max(width * 2, height * 2, 1))));
        canvas.width = width * 2 * scale;
        canvas.height = height * 2 * scale;
        const small = document.createElement('canvas');
        small.width = image.width;
        small.height = image.height;
        small.getContext('2d').putImageData(image, 0, 0);
        const ctx = canvas.getContext('2d');
        ctx.imageSmoothingEnabled = false;
        ctx.drawImage(small, 0, 0, canvas.width, canvas.height);
        return scale * 2;
    }

    // ---- Generation controls.
    function showCrossSize() {
        const { info } = state.design;
        $('cross-size').textContent = state.crossSize.toFixed(1);
        const turned = $('rotate-left').checked;
        const w = (turned ? info.height : info.width) * state.crossSize;
        const h = (turned ? info.width : info.height) * state.crossSize;
        $('final-size').textContent = `${w.toFixed(1)} x ${h.toFixed(1)}`;
        $('cross-minus').disabled = state.running || state.crossSize <= info.crossSize.min;
        $('cross-plus').disabled = state.running || state.crossSize >= info.crossSize.max;
    }
    function stepCrossSize(step) {
        const { min, max } = state.design.info.crossSize;
        state.crossSize = Math.min(max, Math.max(min, Math.round((state.crossSize + step) * 10) / 10));
        showCrossSize();
        forgetResult();
    }

    function lock(running) {
        state.running = running;
        for (const id of ['create-pes', 'create-jef', 'create-vp3', 'file', 'rotate-left', 'config-import',
            'config-export', 'hoop-preset', ...Object.values(controls)]) $(id).disabled = running;
        $('stop').disabled = !running;
        $('progress').hidden = !running;
        showCrossSize();
    }

    let run = null;  // the run under way: its format, pieces saved and their files

    function generate(format) {
        if (state.running || !state.design) return;
        hide('run-error');
        forgetResult();
        state.stopRequested = false;
        run = { format, pieces: [], files: [], total: 0, k: 0, started: performance.now() };
        lock(true);
        $('progress-text').textContent = tr('Preparing…');
        $('progress-bar').value = 0;
        request({
            type: 'generate',
            options: { format, crossSize: state.crossSize, rotateLeft: $('rotate-left').checked, settings: state.settings },
        }, 'done').then((m) => finish(m.summary), (e) => {
            lock(false);
            showError('run-error', `${tr('Error generating stitch plan')}:\n${e.message}`);
            if (run.pieces.length) finish(run.pieces.at(-1).summaryIfStopped);
        });
    }

    function onPieceStarted(m) {
        run.k = m.k;
        run.total = m.total;
        $('progress-text').textContent = fmt('File %1 of %2', m.k + 1, m.total);
        $('progress-bar').value = Math.round(1000 * m.k / m.total);
    }
    function onProgress(percent) {
        if (run.total) $('progress-bar').value = Math.round(1000 * (run.k + percent / 100) / run.total);
    }
    function onPieceSaved(m) {
        run.pieces.push(m);
        run.files.push(...m.files);
        if (run.pieces.length === 1) window.loomgateFirstFileMs = performance.now();
        if (state.stopRequested) {
            // The piece under way is saved: the run ends here, with the pieces saved so far.
            state.worker.terminate();
            waiting = null;
            startWorker();
            state.ready.then(() => request({ type: 'open', name: state.name, bytes: state.bytes.slice(0) }, 'opened'));
            finish(m.summaryIfStopped);
        }
    }
    function stop() {
        if (!state.running) return;
        state.stopRequested = true;
        $('stop').disabled = true;
        $('progress-text').textContent = tr('Stopping…');
    }

    function finish(summaryText) {
        const summary = JSON.parse(summaryText);
        const previews = new Map(run.pieces.map((p) => [p.index, p.preview]));
        state.result = { summary, summaryText, files: run.files, previews, format: run.format };
        state.selected = summary.pieces.findIndex((p) => p.written);
        lock(false);
        showResult();
        show('result-section');
        window.loomgateRunDone = (window.loomgateRunDone || 0) + 1;
    }

    function forgetResult() {
        if (state.running) return;
        state.result = null;
        hide('result-section');
    }

    // ---- The result.
    const duration = (s) => {
        const t = Math.round(s);
        return `${Math.floor(t / 3600)}:${String(Math.floor(t / 60) % 60).padStart(2, '0')}:${String(t % 60).padStart(2, '0')}`;
    };
    const baseName = (p) => p.slice(p.lastIndexOf('/') + 1);

    function showResult() {
        const { summary } = state.result;
        $('result-text').textContent = fmt('%1 of %2 pieces written', summary.piecesWritten, summary.piecesTotal);
        const body = $('pieces').tBodies[0];
        body.replaceChildren(...summary.pieces.map((p, i) => {
            const tr_ = row(p.written
                ? [baseName(p.files.stitchFile), `${p.sizeMm.width.toFixed(1)} x ${p.sizeMm.height.toFixed(1)}`,
                    p.stitches, p.colorChanges, p.trims, duration(p.estimatedSeconds)]
                : [`${tr('Piece')} ${p.index + 1}`, '', '', '', '', '']);
            if (i === state.selected) tr_.className = 'selected';
            if (p.written) tr_.onclick = () => select(i);
            return tr_;
        }));
        const t = summary.total;
        $('pieces').tFoot.replaceChildren(row([tr('Total'), '', t.stitches, t.colorChanges, t.trims,
            duration(t.estimatedSeconds)]));
        drawPieceMap();
        showPiece();
        const list = $('files');
        list.replaceChildren(...allFiles().map((f) => {
            const li = document.createElement('li');
            const a = document.createElement('a');
            a.href = '#';
            a.textContent = f.name;
            a.onclick = (e) => {
                e.preventDefault();
                download(f.name, typeof f.bytes === 'function' ? f.bytes() : f.bytes);
            };
            li.append(a);
            return li;
        }));
    }

    function select(i) {
        state.selected = i;
        showResult();
    }

    function drawPieceMap() {
        const { summary } = state.result;
        const canvas = $('piece-map');
        const cell = drawDesignPicture(canvas, state.design.picture, 4);
        const ctx = canvas.getContext('2d');
        ctx.font = `${Math.max(10, Math.min(22, cell * 6))}px sans-serif`;
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        summary.pieces.forEach((p, i) => {
            const { x, y, width, height } = p.cells;
            ctx.fillStyle = i === state.selected ? 'rgba(79,143,216,0.35)' : p.written ? 'rgba(0,0,0,0.08)' : 'rgba(0,0,0,0.45)';
            ctx.fillRect(x * cell, y * cell, width * cell, height * cell);
            ctx.strokeStyle = '#c00';
            ctx.lineWidth = 2;
            ctx.strokeRect(x * cell + 1, y * cell + 1, width * cell - 2, height * cell - 2);
            ctx.fillStyle = '#000';
            ctx.fillText(String(p.index), (x + width / 2) * cell, (y + height / 2) * cell);
        });
        canvas.onclick = (e) => {
            const r = canvas.getBoundingClientRect();
            const cx = (e.clientX - r.left) * canvas.width / r.width / cell;
            const cy = (e.clientY - r.top) * canvas.height / r.height / cell;
            const i = summary.pieces.findIndex((p) => p.written && cx >= p.cells.x && cx < p.cells.x + p.cells.width &&
                cy >= p.cells.y && cy < p.cells.y + p.cells.height);
            if (i >= 0) select(i);
        };
    }

    function showPiece() {
        const { summary, previews } = state.result;
        const piece = summary.pieces[state.selected];
        const name = piece ? baseName(piece.files.stitchFile || '') : '';
        $('threads-title').textContent = fmt('Threads of %1 in sewing order', name);
        const threads = summary.threads.filter((t) => piece && t.piece === piece.index);
        $('threads').tBodies[0].replaceChildren(...threads.map((t) => row([
            t.block + 1,
            [swatch(t.machineThread.color), `${t.machineThread.number} ${t.machineThread.name}`.trim()],
            [swatch(t.designThread.color), [t.designThread.palette, t.designThread.number, t.designThread.name].filter(Boolean).join(' ')],
        ])));
        const canvas = $('piece-preview');
        if (piece && previews.has(piece.index)) drawPreview(canvas, previews.get(piece.index), 560);
        else canvas.width = canvas.height = 1;
    }

    // The piece's preview drawn from the stitch routing's drawing calls (kind, x, y, colour per
    // call; points in sub-units, four to a cell) as the desktop draws it: stitches as wide
    // lines with round ends, jumps as thin translucent lines, a ring and a white dot where a
    // run starts and ends.
    function drawPreview(canvas, calls, maxSide) {
        let w = 1, h = 1, background = 0xFFFFFF;
        if (calls.length >= 4 && calls[0] === 0) {
            w = Math.max(1, calls[1] * 4);
            h = Math.max(1, calls[2] * 4);
            background = calls[3];
        }
        const scale = Math.min(8, maxSide / Math.max(w, h));
        canvas.width = Math.max(1, Math.round(w * scale));
        canvas.height = Math.max(1, Math.round(h * scale));
        const ctx = canvas.getContext('2d');
        ctx.fillStyle = hex(background);
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        ctx.lineCap = 'round';
        ctx.lineJoin = 'round';
        let lx = 0, ly = 0;
        const mark = (color) => {
            ctx.beginPath();
            ctx.arc(lx * scale, ly * scale, 0.5 * scale, 0, 2 * Math.PI);
            ctx.fillStyle = '#fff';
            ctx.fill();
            ctx.lineWidth = Math.max(0.5, 0.25 * scale);
            ctx.strokeStyle = hex(color);
            ctx.stroke();
        };
        for (let i = 0; i + 3 < calls.length; i += 4) {
            const [kind, x, y, color] = [calls[i], calls[i + 1], calls[i + 2], calls[i + 3]];
            if (kind === 2 || kind === 3) {
                ctx.beginPath();
                ctx.moveTo(lx * scale, ly * scale);
                ctx.lineTo(x * scale, y * scale);
                if (kind === 2) {
                    ctx.lineWidth = 1;
                    ctx.strokeStyle = 'rgba(0,0,0,0.094)';
                } else {
                    ctx.lineWidth = Math.max(1, 1.25 * scale);
                    ctx.strokeStyle = hex(color);
                }
                ctx.stroke();
                lx = x;
                ly = y;
            } else if (kind === 4 || kind === 5) {
                mark(color);
            } else if (kind === 1) {
                ctx.fillStyle = hex(color);
                ctx.fillRect(0, 0, canvas.width, canvas.height);
            }
        }
    }

    // Every file of the run: the stitch files and colour documents as the module wrote them,
    // the previews drawn by the page, and the run's JSON summary.
    function allFiles() {
        const { summary, summaryText, files, previews } = state.result;
        const out = files.map((f) => ({ name: f.name, bytes: f.bytes }));
        for (const p of summary.pieces) {
            if (!p.written || !previews.has(p.index)) continue;
            const stem = baseName(p.files.stitchFile).replace(/\.[^.]*$/, '');
            out.push({ name: `${stem}_Preview.png`, bytes: () => previewPng(previews.get(p.index)) });
        }
        const stem = state.design.info.fileName.replace(/\.[^.]*$/, '');
        out.push({ name: `${stem}_${state.result.format}_summary.json`, bytes: new TextEncoder().encode(summaryText) });
        return out;
    }

    function previewPng(calls) {
        const canvas = document.createElement('canvas');
        drawPreview(canvas, calls, 800);
        const data = atob(canvas.toDataURL('image/png').split(',')[1]);
        return Uint8Array.from(data, (c) => c.charCodeAt(0));
    }

    function downloadZip() {
        const entries = {};
        for (const f of allFiles()) entries[f.name] = [typeof f.bytes === 'function' ? f.bytes() : f.bytes, { mtime: new Date(1980, 0, 1) }];
        const zip = fflate.zipSync(entries, { level: 6 });
        download(`${state.design.info.fileName.replace(/\.[^.]*$/, '')}_${state.result.format}.zip`, zip);
    }

    function download(name, bytes) {
        const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        const a = document.createElement('a');
        a.href = url;
        a.download = name;
        document.body.append(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(url), 10000);
    }

    // ---- Small helpers.
    function row(cells) {
        const tr_ = document.createElement('tr');
        for (const c of cells) {
            const td = document.createElement('td');
            for (const part of Array.isArray(c) ? c : [c]) td.append(part instanceof Node ? part : String(part));
            tr_.append(td);
        }
        return tr_;
    }
    function swatch(color, symbol = '', symbolColor = '#000000') {
        const s = document.createElement('span');
        s.className = 'swatch';
        s.style.background = color;
        s.style.color = symbolColor;
        s.textContent = symbol;
        return s;
    }
    function show(id) { $(id).hidden = false; }
    function hide(id) { $(id).hidden = true; }
    function showError(id, message) {
        $(id).textContent = message;
        show(id);
    }

    // ---- Wiring.
    $('language').onchange = () => {
        language = $('language').value;
        localStorage.setItem('loomgate.language', language);
        applyTexts();
    };
    $('file').onchange = () => $('file').files[0] && openFile($('file').files[0]);
    const drop = $('drop');
    document.addEventListener('dragover', (e) => {
        e.preventDefault();
        drop.classList.add('over');
    });
    document.addEventListener('dragleave', () => drop.classList.remove('over'));
    document.addEventListener('drop', (e) => {
        e.preventDefault();
        drop.classList.remove('over');
        if (e.dataTransfer.files[0]) openFile(e.dataTransfer.files[0]);
    });
    $('cross-minus').onclick = () => stepCrossSize(-0.1);
    $('cross-plus').onclick = () => stepCrossSize(0.1);
    $('rotate-left').onchange = () => {
        showCrossSize();
        forgetResult();
    };
    for (const b of ['create-pes', 'create-jef', 'create-vp3']) $(b).onclick = () => generate($(b).dataset.format);
    $('stop').onclick = stop;
    for (const key of Object.keys(controls)) $(controls[key]).onchange = () => readSetting(key);
    $('hoop-preset').onchange = () => {
        const [x, y] = $('hoop-preset').value.split('x').map(Number);
        $('hoop-preset').value = '';
        if (!x) return;
        state.settings.machineFrameSizeX = x;
        state.settings.machineFrameSizeY = y;
        saveSettings();
        showSettings();
        forgetResult();
    };
    $('config-import').onchange = async () => {
        const file = $('config-import').files[0];
        $('config-import').value = '';
        if (!file) return;
        try {
            const unusable = importConfig(await file.text());
            $('settings-note').textContent = unusable.length
                ? `${tr('Some values of Config.cfg could not be used and were left as they were')}: ${unusable.join(', ')}` : '';
            $('settings-note').hidden = !unusable.length;
        } catch (e) {
            showError('settings-note', `${tr('Cannot read Config.cfg')}: ${e.message}`);
        }
    };
    $('config-export').onclick = exportConfig;
    $('download-zip').onclick = downloadZip;

    showSettings();
    applyTexts();
    startWorker();
    state.ready.then((m) => {
        state.maxDesignFileBytes = m.maxDesignFileBytes;
        state.maxXmlDocumentBytes = m.maxXmlDocumentBytes;
        window.loomgateReadyMs = performance.now();
    });
})();
