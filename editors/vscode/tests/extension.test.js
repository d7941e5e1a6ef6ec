// The client as VS Code runs it, with a stand-in for the vscode module
// (VS Code itself cannot run here): the bundle that is packed loads and
// wires up what package.json promises, and the source starts and restarts
// `rigcheck --lsp` as the setting says.
'use strict';

const assert = require('node:assert');
const Module = require('node:module');
const path = require('node:path');
const test = require('node:test');

const manifest = require('../package.json');
const LANGUAGE = manifest.contributes.languages[0].id;

// A vscode module that records what the extension asks of it. `setting` is
// rigcheck.path.
function fakeVscode(setting) {
    const calls = { commands: new Map(), errors: [], languageSet: [], configurationListeners: [], channels: [] };
    const vscode = {
        commands: {
            registerCommand: (id, run) => {
                calls.commands.set(id, run);
                return { dispose() {} };
            },
            executeCommand: async () => undefined,
        },
        workspace: {
            getConfiguration: (section) => ({ get: (key, fallback) => (section === 'rigcheck' && key === 'path' ? setting.value : fallback) }),
            onDidChangeConfiguration: (listener) => {
                calls.configurationListeners.push(listener);
                return { dispose() {} };
            },
        },
        window: {
            activeTextEditor: { document: { uri: 'file:///mods/coupe.txt' } },
            showErrorMessage: async (message) => {
                calls.errors.push(message);
                return undefined;
            },
            showInformationMessage: async () => undefined,
            createOutputChannel: (name) => {
                const channel = { name, dispose() {} };
                calls.channels.push(channel);
                return channel;
            },
        },
        languages: {
            setTextDocumentLanguage: async (document, language) => {
                calls.languageSet.push([document.uri, language]);
                return document;
            },
        },
    };
    // What the language client's library takes from vscode as it loads:
    // classes it extends, enums it reads. Whatever else it asks for is
    // left empty, since nothing of it runs before a server starts.
    const stub = new Proxy(vscode, {
        get: (target, name) => (name in target ? target[name] : class {}),
    });
    return { stub, calls };
}

// Loads `file` afresh with `replacements` standing in for the modules they
// name.
function loadWith(file, replacements) {
    const original = Module._load;
    Module._load = function (request, ...rest) {
        if (Object.hasOwn(replacements, request))
            return replacements[request];
        return original.call(this, request, ...rest);
    };
    try {
        for (const key of Object.keys(require.cache))
            if (key.startsWith(path.join(__dirname, '..', 'src')) || key.startsWith(path.join(__dirname, '..', 'dist')))
                delete require.cache[key];
        return require(file);
    } finally {
        Module._load = original;
    }
}

const context = () => ({ subscriptions: [], extensionPath: path.join(__dirname, 'no-such-extension') });
const settle = () => new Promise((resolve) => setImmediate(resolve));

test('the packed bundle registers the commands package.json names, and the command sets the language', async (t) => {
    const oldPath = process.env.PATH;
    process.env.PATH = path.join(__dirname, 'no-such-folder');
    t.after(() => (process.env.PATH = oldPath));
    const { stub, calls } = fakeVscode({ value: '' });
    const extension = loadWith(path.join(__dirname, '..', 'dist', 'extension.js'), { vscode: stub });
    const ctx = context();
    extension.activate(ctx);
    await settle();

    assert.deepStrictEqual([...calls.commands.keys()].sort(), manifest.contributes.commands.map((c) => c.command).sort());
    // Disposed with the extension: the command, the setting's listener and
    // the server's output channel.
    assert.strictEqual(ctx.subscriptions.length, 3);
    for (const run of calls.commands.values())
        await run();
    assert.deepStrictEqual(calls.languageSet, [['file:///mods/coupe.txt', LANGUAGE]]);
    // No rigcheck anywhere: one message, which says how to give one.
    assert.strictEqual(calls.errors.length, 1);
    assert.match(calls.errors[0], /rigcheck was not found.*rigcheck\.path/);
    assert.ok(manifest.contributes.configuration.properties['rigcheck.path']);
    await extension.deactivate();
});

test('the client starts the set program with --lsp on car definitions, and again when the setting changes', async () => {
    const started = [];
    const channels = [];
    class LanguageClient {
        constructor(id, name, server, options) {
            this.record = { id, server, selector: options.documentSelector, running: false };
            channels.push(options.outputChannel);
            started.push(this.record);
        }
        async start() {
            this.record.running = true;
        }
        async stop() {
            this.record.running = false;
        }
    }
    const setting = { value: '/opt/carmod/rigcheck' };
    const { stub, calls } = fakeVscode(setting);
    const extension = loadWith(path.join(__dirname, '..', 'src', 'extension.js'), {
        vscode: stub,
        'vscode-languageclient/node': { LanguageClient },
    });
    extension.activate(context());
    await settle();
    assert.deepStrictEqual(started, [
        {
            id: 'rigcheck',
            server: { command: '/opt/carmod/rigcheck', args: ['--lsp'] },
            selector: [
                { scheme: 'file', language: LANGUAGE },
                { scheme: 'untitled', language: LANGUAGE },
            ],
            running: true,
        },
    ]);

    const change = (section) => calls.configurationListeners.forEach((listen) => listen({ affectsConfiguration: (s) => s === section }));
    change('editor.fontSize');
    await settle();
    assert.strictEqual(started.length, 1);

    setting.value = 'C:\\carmod\\rigcheck.exe';
    change('rigcheck.path');
    await settle();
    assert.strictEqual(started.length, 2);
    assert.strictEqual(started[0].running, false);
    assert.deepStrictEqual(started[1].server, { command: 'C:\\carmod\\rigcheck.exe', args: ['--lsp'] });
    assert.strictEqual(started[1].running, true);

    await extension.deactivate();
    assert.strictEqual(started[1].running, false);
    assert.deepStrictEqual(calls.errors, []);
    // One output channel for every client the setting's changes start.
    assert.strictEqual(calls.channels.length, 1);
    assert.deepStrictEqual(channels, [calls.channels[0], calls.channels[0]]);
});
