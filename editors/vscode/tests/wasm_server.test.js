// The extension where no rigcheck program is packed for the platform
// (macOS, ARM): it runs the language server compiled to WebAssembly under
// node, through the real language client, and the server serves a
// definition as rigcheck --lsp does. The packed bundle runs against a
// stand-in for VS Code's API (tests/fake_vscode.js), which acts as the
// editor (tests/serve_definition.js).
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const { fakeVscode } = require('./fake_vscode');
const { loadWith } = require('./load_with');
const { checkServed } = require('./check_served');
const { serveDefinition } = require('./serve_definition');

const here = path.join(__dirname, '..');
const example = fs.readFileSync(path.join(here, '..', '..', 'examples', 'coupe.txt'), 'utf8');

// Has node report another platform until the test ends, as on that
// machine.
function asIf(t, platform, arch) {
    const saved = { platform: process.platform, arch: process.arch };
    Object.defineProperty(process, 'platform', { value: platform });
    Object.defineProperty(process, 'arch', { value: arch });
    t.after(() => {
        Object.defineProperty(process, 'platform', { value: saved.platform });
        Object.defineProperty(process, 'arch', { value: saved.arch });
    });
}

for (const [platform, arch] of [['darwin', 'arm64'], ['linux', 'arm64'], ['win32', 'arm64']])
    test(`on ${platform}-${arch} the WebAssembly server starts under node and serves a definition`, async (t) => {
        const oldPath = process.env.PATH;
        process.env.PATH = path.join(__dirname, 'no-such-folder');
        t.after(() => (process.env.PATH = oldPath));
        asIf(t, platform, arch);
        const { vscode, editor } = fakeVscode({ rigcheck: { path: '' } });
        const extension = loadWith(path.join(here, 'dist', 'extension.js'), { vscode });
        extension.activate({ subscriptions: [], extensionPath: here });
        t.after(() => extension.deactivate());

        const uri = vscode.Uri.file('/mods/cars/coupe.car.txt');
        checkServed(await serveDefinition(vscode, editor, uri, example), uri.toString());
        assert.deepStrictEqual(editor.errors, []);
    });
