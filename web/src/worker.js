// The page's Web Worker: the WebAssembly module (loomgate.js, put before this file by
// web/build.mjs) opens the design and runs the generation, so that the page never waits.
// Messages in: "ping", {type: "open", name, bytes}, {type: "generate", options}, {type: "tooLarge", size, xml}
// (size), "settingsText" (settings); the first one may carry `wasm` (the module's bytes, for
// the single-file page). Messages out: "ready", "opened",
// "pieceStarted", "progress", "pieceSaved" (with the piece's files and drawing calls), "done",
// "error" (the message in the program's words).
/* global LoomgateModule */
'use strict';

let modulePromise = null;
let design = null;

function loadModule(wasm) {
    if (!modulePromise) {
        const bytes = wasm ? Promise.resolve(wasm)
            : fetch('loomgate.wasm').then((r) => r.arrayBuffer());
        modulePromise = bytes.then((wasmBinary) => LoomgateModule({ wasmBinary }));
    }
    return modulePromise;
}

function fileEntry(lg, path) {
    const bytes = lg.FS.readFile(path);
    return { name: path.slice(path.lastIndexOf('/') + 1), bytes };
}

self.onmessage = async (event) => {
    const message = event.data;
    let lg;
    try {
        lg = await loadModule(message.wasm);
    } catch (e) {
        self.postMessage({ type: 'error', message: String(e && e.message || e) });
        return;
    }
    try {
        if (message.type === 'open') {
            if (design) design.delete();
            design = null;
            design = lg.Design.open(message.name, new Uint8Array(message.bytes));
            self.postMessage({
                type: 'opened', info: design.info(), picture: design.picture(), colors: design.colors(),
            });
        } else if (message.type === 'generate') {
            let lastProgress = 0;
            const out = design.generate({
                ...message.options,
                onPieceStarted: (k, total) => self.postMessage({ type: 'pieceStarted', k, total }),
                onProgress: (percent) => {
                    const now = Date.now();
                    if (now - lastProgress < 50) return;
                    lastProgress = now;
                    self.postMessage({ type: 'progress', percent });
                },
                onPieceSaved: (piece) => {
                    const files = piece.files.map((path) => fileEntry(lg, path));
                    for (const path of piece.files) lg.FS.unlink(path);
                    self.postMessage({
                        type: 'pieceSaved', index: piece.index, written: piece.written, files,
                        preview: piece.preview, summaryIfStopped: piece.summaryIfStopped,
                    }, [piece.preview.buffer, ...files.map((f) => f.bytes.buffer)]);
                },
            });
            self.postMessage({ type: 'done', summary: out.summary, resultText: out.resultText });
        } else if (message.type === 'ping') {
            self.postMessage({
                type: 'ready', maxDesignFileBytes: lg.maxDesignFileBytes,
                maxXmlDocumentBytes: lg.maxXmlDocumentBytes,
            });
        } else if (message.type === 'tooLarge') {
            self.postMessage({ type: 'tooLarge', message: message.xml ? lg.xmlDocumentTooLargeText(message.size)
                : lg.designTooLargeText(message.size) });
        } else if (message.type === 'settingsText') {
            self.postMessage({ type: 'settingsText', text: lg.settingsText(message.settings) });
        }
    } catch (e) {
        self.postMessage({ type: 'error', message: String(e && e.message || e) });
    }
};
