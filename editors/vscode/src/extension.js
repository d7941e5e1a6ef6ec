// Car definitions in VS Code: the language client that has `rigcheck --lsp`
// check every car definition open in the editor, and the command that makes
// the open file one. Definitions are plain .txt files, so the extension
// claims none by their name but *.car.txt; the rest are made definitions
// by that command or by the files.associations setting.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');
const { serverProgram } = require('./server_program');

const LANGUAGE = 'car-definition';
const USE_FOR_THIS_FILE = 'carDefinition.useForThisFile';

let client = null;
// One channel for the server's log, whichever client writes it: each
// client would otherwise make its own, and one that fails to start
// cannot be stopped to close it again.
let output = null;
// Starts and stops one after the other, so that a change of the setting
// while the server starts cannot leave two running.
let queue = Promise.resolve();

function openSettingWhenAsked(choice) {
    if (choice !== undefined)
        vscode.commands.executeCommand('workbench.action.openSettings', 'rigcheck.path');
}

async function startClient(context) {
    const setting = vscode.workspace.getConfiguration('rigcheck').get('path', '');
    const found = serverProgram({
        setting,
        env: process.env,
        platform: process.platform,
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
    const started = new LanguageClient(
        'rigcheck',
        'rigcheck',
        { command: found.program, args: ['--lsp'] },
        {
            documentSelector: [
                { scheme: 'file', language: LANGUAGE },
                { scheme: 'untitled', language: LANGUAGE },
            ],
            outputChannel: output,
        }
    );
    try {
        await started.start();
        client = started;
    } catch (error) {
        const where = { setting: 'set in rigcheck.path', path: 'found on the PATH', packed: 'packed with the extension' };
        vscode.window
            .showErrorMessage(`rigcheck (${found.program}, ${where[found.from]}) did not start: ${error.message}`,
                'Open the setting')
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

// Makes the active editor's file a car definition, whatever its name.
function useForThisFile() {
    const editor = vscode.window.activeTextEditor;
    if (editor === undefined) {
        vscode.window.showInformationMessage('Open the car definition first, then use this command on it.');
        return undefined;
    }
    return vscode.languages.setTextDocumentLanguage(editor.document, LANGUAGE);
}

function activate(context) {
    output = vscode.window.createOutputChannel('rigcheck');
    context.subscriptions.push(output);
    context.subscriptions.push(vscode.commands.registerCommand(USE_FOR_THIS_FILE, useForThisFile));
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
