// rigcheck's language server in a web worker: the server of lsp-wasm/,
// compiled to WebAssembly, behind the worker's messages. The language
// client posts each message of the protocol as an object; the server takes
// its JSON, and each of its answers is posted back as an object. The
// WebAssembly comes inside this script (see scripts/build.mjs), so the
// worker fetches nothing.
import createRigcheckServer from 'rigcheck-lsp-worker';
import wasmBinary from 'rigcheck-lsp-worker-wasm';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// What the client posts while the WebAssembly is compiled waits here, in
// order.
const waiting = [];
let serve = null;

self.onmessage = (event) => {
    if (serve === null)
        waiting.push(event.data);
    else
        serve(event.data);
};

createRigcheckServer({ wasmBinary }).then((server) => {
    serve = (message) => {
        const body = encoder.encode(JSON.stringify(message));
        server.HEAPU8.set(body, server._lsp_input(body.length));
        const answers = server._lsp_handle(body.length);
        for (let i = 0; i < answers; ++i) {
            const at = server._lsp_reply(i);
            self.postMessage(JSON.parse(decoder.decode(server.HEAPU8.subarray(at, at + server._lsp_reply_size(i)))));
        }
        if (server._lsp_exited())
            self.close();
    };
    for (const message of waiting.splice(0))
        serve(message);
}, (error) => {
    // Every request, initialize first, is answered with why: the client
    // then says that the server did not start.
    serve = (message) => {
        if (message.id !== undefined && message.method !== undefined)
            self.postMessage({
                jsonrpc: '2.0',
                id: message.id,
                error: { code: -32603, message: `rigcheck's WebAssembly did not load: ${error}` },
            });
    };
    for (const message of waiting.splice(0))
        serve(message);
});
