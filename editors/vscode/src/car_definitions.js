// What the extension's two entries share, in VS Code (extension.js) and in
// VS Code for the Web (web_extension.js): the language of car definitions
// and the command that makes the open file one. Definitions are plain .txt
// files, so the extension claims none by their name but *.car.txt; the
// rest are made definitions by that command or by the files.associations
// setting.
'use strict';

const vscode = require('vscode');

const LANGUAGE = 'car-definition';
const USE_FOR_THIS_FILE = 'carDefinition.useForThisFile';

// Makes the active editor's file a car definition, whatever its name.
function useForThisFile() {
    const editor = vscode.window.activeTextEditor;
    if (editor === undefined) {
        vscode.window.showInformationMessage('Open the car definition first, then use this command on it.');
        return undefined;
    }
    return vscode.languages.setTextDocumentLanguage(editor.document, LANGUAGE);
}

// The command, and the output channel that every client of the extension's
// life writes the server's log to: each client would otherwise make its
// own, and one that fails to start cannot be stopped to close it again.
function setUp(context) {
    const output = vscode.window.createOutputChannel('rigcheck');
    context.subscriptions.push(output);
    context.subscriptions.push(vscode.commands.registerCommand(USE_FOR_THIS_FILE, useForThisFile));
    return output;
}

module.exports = { LANGUAGE, setUp };
