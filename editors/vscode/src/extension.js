// Car definitions in VS Code: the language client that has rigcheck's
// language server check every car definition open in the editor. The
// server is a rigcheck program (`rigcheck --lsp`) where there is one for
// the platform, else the same server compiled to WebAssembly, run by VS
// Code's own node (see server_program.js).
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const { LANGUAGE, setUp } = require('./car_definitions');
const { serverProgram } = require('./server_program');

let client = null;
let output = null;
// Starts and stops one after the other, so that a change of the setting
// while the server starts cannot leave two running.
let queue = Promise.resolve();

function openSettingWhenAsked(choice) {
    if (choice !== undefined)
        vscode.commands.executeCommand('workbench.action.openSettings', 'rigcheck.path');
}

// How vscode-languageclient starts what serverProgram found: a program
// with --lsp, or the WebAssembly server's script in a node of VS Code's
// own, on its standard streams.
function serverOptions(found) {
    if (found.wasm !== undefined)
        return { module: found.wasm, transport: TransportKind.stdio, args: ['--lsp'] };
    return { command: found.program, args: ['--lsp'] };
}

async function startClient(context) {
    const setting = vscode.workspace.getConfiguration('rigcheck').get('path', '');
    const found = serverProgram({
        setting,
        env: process.env,
        platform: process.platform,
        arch: process.arch,
        extensionDir: context.extensionPath,
    });
    if (found === null) {
        vscode.window
            .showErrorMessage(
                'rigcheck was not found, so car definitions are highlighted but not checked: ' +
                    'put rigcheck on the PATH, or set rigcheck.path to the program.',
                'Open the setting'
            )
            .then(openSettingWhenAsked);
        return;
    }
    const started = new LanguageClient('rigcheck', 'rigcheck', serverOptions(found), {
        documentSelector: [
            { scheme: 'file', language: LANGUAGE },
            { scheme: 'untitled', language: LANGUAGE },
        ],
        outputChannel: output,
    });
    try {
        await started.start();
        client = started;
    } catch (error) {
        const what =
            found.wasm !== undefined
                ? 'the WebAssembly server packed with the extension'
                : `${found.program}, ${{ setting: 'set in rigcheck.path', path: 'found on the PATH', packed: 'packed with the extension' }[found.from]}`;
        vscode.window
            .showErrorMessage(`rigcheck (${what}) did not start: ${error.message}`, 'Open the setting')
            .then(openSettingWhenAsked);
    }
}

async function stopClient() {
    const running = client;
    client = null;
    if (running !== null)
        await running.stop();
}

function restart(context) {
    queue = queue.then(stopClient).then(() => startClient(context)).catch(() => {});
    return queue;
}

function activate(context) {
    output = setUp(context);
    context.subscriptions.push(
        vscode.workspace.onDidChangeConfiguration((event) => {
            if (event.affectsConfiguration('rigcheck.path'))
                restart(context);
        })
    );
    // Not awaited: the command and the highlighting work while the server
    // starts, and whether or not it does.
    restart(context);
}

function deactivate() {
    queue = queue.then(stopClient).catch(() => {});
    return queue;
}

module.exports = { activate, deactivate };
