// The client as VS Code runs it, with a stand-in for the vscode module
// (tests/fake_vscode.js; VS Code itself cannot run here): the bundle that
// is packed loads and wires up what package.json promises, and the source
// starts and restarts `rigcheck --lsp` as the setting says.
// (wasm_server.test.js runs the WebAssembly server through the real
// client.)
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const test = require('node:test');

const { fakeVscode } = require('./fake_vscode');
const { loadWith } = require('./load_with');
const manifest = require('../package.json');

const LANGUAGE = manifest.contributes.languages[0].id;
const context = (extensionPath) => ({ subscriptions: [], extensionPath });
const settle = () => new Promise((resolve) => setImmediate(resolve));

// A language client that records how it was made and whether it runs.
function recordingClient() {
    const started = [];
    class LanguageClient {
        constructor(id, name, server, options) {
            this.record = { id, server, selector: options.documentSelector, channel: options.outputChannel, running: false };
            started.push(this.record);
        }
        async start() {
            this.record.running = true;
        }
        async stop() {
            this.record.running = false;
        }
    }
    return { started, module: { LanguageClient, TransportKind: { stdio: 0 } } };
}

test('the packed bundle registers the commands package.json names, and the command sets the language', async (t) => {
    const oldPath = process.env.PATH;
    process.env.PATH = path.join(__dirname, 'no-such-folder');
    t.after(() => (process.env.PATH = oldPath));
    const { vscode, editor } = fakeVscode({ rigcheck: { path: '' } });
    editor.activeTextEditor = { document: { uri: 'file:///mods/coupe.txt' } };
    const extension = loadWith(path.join(__dirname, '..', 'dist', 'extension.js'), { vscode });
    const ctx = context(path.join(__dirname, 'no-such-extension'));
    extension.activate(ctx);
    await settle();

    assert.deepStrictEqual([...editor.commands.keys()].sort(), manifest.contributes.commands.map((c) => c.command).sort());
    // Disposed with the extension: the command, the setting's listener and
    // the server's output channel.
    assert.strictEqual(ctx.subscriptions.length, 3);
    for (const run of editor.commands.values())
        await run();
    assert.deepStrictEqual(editor.languageSet, [['file:///mods/coupe.txt', LANGUAGE]]);
    // No rigcheck anywhere, not even the WebAssembly one: one message,
    // which says how to give one.
    assert.strictEqual(editor.errors.length, 1);
    assert.match(editor.errors[0], /rigcheck was not found.*rigcheck\.path/);
    assert.ok(manifest.contributes.configuration.properties['rigcheck.path']);
    await extension.deactivate();
});

test('the client starts the set program with --lsp on car definitions, and again when the setting changes', async () => {
    const client = recordingClient();
    const settings = { rigcheck: { path: '/opt/carmod/rigcheck' } };
    const { vscode, editor } = fakeVscode(settings);
    const extension = loadWith(path.join(__dirname, '..', 'src', 'extension.js'), {
        vscode,
        'vscode-languageclient/node': client.module,
    });
    extension.activate(context(path.join(__dirname, 'no-such-extension')));
    await settle();
    const [channel] = editor.channels;
    assert.deepStrictEqual(client.started, [
        {
            id: 'rigcheck',
            server: { command: '/opt/carmod/rigcheck', args: ['--lsp'] },
            selector: [
                { scheme: 'file', language: LANGUAGE },
                { scheme: 'untitled', language: LANGUAGE },
            ],
            channel,
            running: true,
        },
    ]);

    const change = (section) => editor.configurationChanged.fire({ affectsConfiguration: (s) => s === section });
    change('editor.fontSize');
    await settle();
    assert.strictEqual(client.started.length, 1);

    settings.rigcheck.path = 'C:\\carmod\\rigcheck.exe';
    change('rigcheck.path');
    await settle();
    assert.strictEqual(client.started.length, 2);
    assert.strictEqual(client.started[0].running, false);
    assert.deepStrictEqual(client.started[1].server, { command: 'C:\\carmod\\rigcheck.exe', args: ['--lsp'] });
    assert.strictEqual(client.started[1].running, true);

    await extension.deactivate();
    assert.strictEqual(client.started[1].running, false);
    assert.deepStrictEqual(editor.errors, []);
    // One output channel for every client the setting's changes start.
    assert.deepStrictEqual(editor.channels, [channel]);
    assert.strictEqual(client.started[1].channel, channel);
});
