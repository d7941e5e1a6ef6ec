// Car definitions in VS Code for the Web (vscode.dev, github.dev), where no
// program can run: the language client with rigcheck's language server
// compiled to WebAssembly in a web worker of its own (server_worker.js),
// which gives the same diagnostics, hovers, completions and fixes as
// rigcheck --lsp.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/browser');
const { LANGUAGE, setUp } = require('./car_definitions');

let client = null;
let worker = null;

async function activate(context) {
    const output = setUp(context);
    worker = new Worker(vscode.Uri.joinPath(context.extensionUri, 'dist', 'server_worker.js').toString(true));
    client = new LanguageClient('rigcheck', 'rigcheck', worker, {
        // Files of any scheme: the web's workspaces are not on a disk, and
        // the server reads nothing but what the editor sends it.
        documentSelector: [{ language: LANGUAGE }],
        outputChannel: output,
    });
    try {
        await client.start();
    } catch (error) {
        vscode.window.showErrorMessage(`rigcheck's language server did not start: ${error.message}`);
    }
}

async function deactivate() {
    try {
        await client?.stop();
    } finally {
        worker?.terminate();
    }
}

module.exports = { activate, deactivate };
