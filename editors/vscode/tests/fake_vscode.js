// A stand-in for VS Code's API, enough for the extension and the real
// language client (vscode-languageclient) to start a server, keep it told
// of the open documents, and take what it publishes; VS Code itself cannot
// run here. It records what the extension does, and lets a test act as the
// editor: open a document, ask the providers the client registered, as VS
// Code asks them, and read the diagnostics. Plain JavaScript, so that the
// browser test can bundle it too.
//
// What the client only touches (features the server does not offer,
// enums it reads once) is left to a few generic stand-ins below.
'use strict';

const disposable = { dispose() {} };

class EventEmitter {
    constructor() {
        this.listeners = new Set();
        this.event = (listener, thisArg) => {
            const bound = thisArg === undefined ? listener : listener.bind(thisArg);
            this.listeners.add(bound);
            return { dispose: () => this.listeners.delete(bound) };
        };
    }
    fire(value) {
        for (const listener of [...this.listeners])
            listener(value);
    }
    dispose() {
        this.listeners.clear();
    }
}

class Disposable {
    constructor(dispose) {
        this.dispose = dispose ?? (() => {});
    }
    static from(...items) {
        return new Disposable(() => items.forEach((item) => item?.dispose()));
    }
}

class Uri {
    constructor(scheme, path) {
        this.scheme = scheme;
        this.path = path;
        this.fsPath = path;
        this.authority = '';
        this.query = '';
        this.fragment = '';
    }
    static parse(text) {
        const colon = text.indexOf(':');
        return new Uri(text.slice(0, colon), decodeURIComponent(text.slice(colon + 1).replace(/^\/\//, '')));
    }
    static file(path) {
        return new Uri('file', path);
    }
    static joinPath(base, ...parts) {
        return new Uri(base.scheme, [base.path, ...parts].join('/'));
    }
    with(change) {
        return new Uri(change.scheme ?? this.scheme, change.path ?? this.path);
    }
    toString() {
        return `${this.scheme}://${encodeURI(this.path)}`;
    }
    toJSON() {
        return this.toString();
    }
}

class Position {
    constructor(line, character) {
        this.line = line;
        this.character = character;
    }
}

class Range {
    constructor(start, end, endLine, endCharacter) {
        if (typeof start === 'number') {
            this.start = new Position(start, end);
            this.end = new Position(endLine, endCharacter);
        } else {
            this.start = start;
            this.end = end;
        }
    }
}

class Diagnostic {
    constructor(range, message, severity) {
        this.range = range;
        this.message = message;
        this.severity = severity;
    }
}

class CodeActionKind {
    constructor(value) {
        this.value = value;
    }
    append(part) {
        return new CodeActionKind(this.value ? `${this.value}.${part}` : part);
    }
    contains(other) {
        return this.value === '' || other.value === this.value || other.value.startsWith(`${this.value}.`);
    }
    intersects(other) {
        return this.contains(other) || other.contains(this);
    }
}
for (const [name, value] of Object.entries({
    Empty: '', QuickFix: 'quickfix', Refactor: 'refactor', RefactorExtract: 'refactor.extract',
    RefactorInline: 'refactor.inline', RefactorRewrite: 'refactor.rewrite', Source: 'source',
    SourceOrganizeImports: 'source.organizeImports', SourceFixAll: 'source.fixAll',
}))
    CodeActionKind[name] = new CodeActionKind(value);

// A value class of the API: its constructor's arguments under the names
// given, in order.
const valueClass = (...names) =>
    class {
        constructor(...args) {
            names.forEach((name, i) => (this[name] = args[i]));
        }
    };

class WorkspaceEdit {
    constructor() {
        this.edits = new Map();
    }
    set(uri, edits) {
        this.edits.set(uri.toString(), edits.map((edit) => (Array.isArray(edit) ? edit[0] : edit)));
    }
    replace(uri, range, newText) {
        const key = uri.toString();
        this.edits.set(key, [...(this.edits.get(key) ?? []), { range, newText }]);
    }
    entries() {
        return [...this.edits].map(([uri, edits]) => [Uri.parse(uri), edits]);
    }
}

// A text document as the client reads one: its text by lines, its version.
class TextDocument {
    constructor(uri, languageId, text) {
        this.uri = uri;
        this.fileName = uri.fsPath;
        this.languageId = languageId;
        this.version = 1;
        this.isClosed = false;
        this.isDirty = false;
        this.isUntitled = uri.scheme === 'untitled';
        this.eol = 1;
        this.text = text;
    }
    get lineCount() {
        return this.text.split('\n').length;
    }
    offsetAt(position) {
        const lines = this.text.split('\n');
        let offset = 0;
        for (let i = 0; i < position.line; ++i)
            offset += lines[i].length + 1;
        return offset + position.character;
    }
    positionAt(offset) {
        const before = this.text.slice(0, offset).split('\n');
        return new Position(before.length - 1, before[before.length - 1].length);
    }
    getText(range) {
        return range === undefined ? this.text : this.text.slice(this.offsetAt(range.start), this.offsetAt(range.end));
    }
    lineAt(line) {
        const text = this.text.split('\n')[typeof line === 'number' ? line : line.line];
        return { text, range: new Range(line, 0, line, text.length) };
    }
}

// A namespace of the API: the members given, and for any other an event
// or registration that is never fired, or nothing.
function namespace(members) {
    return new Proxy(members, {
        get(target, name) {
            if (name in target)
                return target[name];
            if (typeof name === 'string' && /^(on[A-Z]|register|create)/.test(name))
                return () => disposable;
            return undefined;
        },
    });
}

// A class or enum the client only names: constructible, and any member of
// it a string.
const generic = new Proxy(class {}, { get: (target, name) => (name in target ? target[name] : String(name)) });

// The API, and the editor around it. `settings` holds the configuration
// by section and key, e.g. { rigcheck: { path: '' } }.
function fakeVscode(settings = {}) {
    const editor = {
        documents: [],
        diagnostics: new Map(), // uri text -> the diagnostics published
        providers: {}, // 'Hover' -> the provider the client registered
        commands: new Map(),
        errors: [],
        channels: [],
        languageSet: [],
        opened: new EventEmitter(),
        changed: new EventEmitter(),
        configurationChanged: new EventEmitter(),
        diagnosticsChanged: new EventEmitter(),
        activeTextEditor: undefined,
    };

    const outputChannel = (name) => {
        const channel = {
            name, logLevel: 0, lines: [],
            append: (text) => channel.lines.push(text), appendLine: (text) => channel.lines.push(text),
            info: (text) => channel.lines.push(text), warn: (text) => channel.lines.push(text),
            error: (text) => channel.lines.push(text), trace() {}, debug() {},
            replace() {}, clear() {}, show() {}, hide() {}, dispose() {},
            onDidChangeLogLevel: () => disposable,
        };
        editor.channels.push(channel);
        return channel;
    };

    const vscode = {
        version: '1.91.0',
        EventEmitter, Disposable, Uri, Position, Range, Diagnostic, CodeActionKind, WorkspaceEdit,
        Location: valueClass('uri', 'range'),
        DiagnosticRelatedInformation: valueClass('location', 'message'),
        MarkdownString: valueClass('value', 'supportThemeIcons'),
        Hover: valueClass('contents', 'range'),
        CompletionItem: valueClass('label', 'kind'),
        CompletionList: valueClass('items', 'isIncomplete'),
        SnippetString: valueClass('value'),
        TextEdit: valueClass('range', 'newText'),
        CodeAction: valueClass('title', 'kind'),
        DocumentSymbol: valueClass('name', 'detail', 'kind', 'range', 'selectionRange'),
        SymbolInformation: valueClass('name', 'kind', 'containerName', 'location'),
        CancellationError: class extends Error {},
        CancellationTokenSource: class {
            constructor() {
                this.token = { isCancellationRequested: false, onCancellationRequested: () => disposable };
            }
            cancel() {}
            dispose() {}
        },
        DiagnosticSeverity: { Error: 0, Warning: 1, Information: 2, Hint: 3 },
        LogLevel: { Off: 0, Trace: 1, Debug: 2, Info: 3, Warning: 4, Error: 5 },
        env: { language: 'en', appName: 'Fake Code', openExternal: async () => true },
        commands: namespace({
            registerCommand: (id, run) => {
                editor.commands.set(id, run);
                return { dispose: () => editor.commands.delete(id) };
            },
            executeCommand: async () => undefined,
        }),
        workspace: namespace({
            workspaceFolders: undefined,
            notebookDocuments: [],
            get textDocuments() {
                return editor.documents;
            },
            getConfiguration: (section) => ({
                get: (key, fallback) => settings[section]?.[key] ?? fallback,
                has: (key) => settings[section]?.[key] !== undefined,
            }),
            onDidOpenTextDocument: editor.opened.event,
            onDidChangeTextDocument: editor.changed.event,
            onDidChangeConfiguration: editor.configurationChanged.event,
            applyEdit: async () => true,
        }),
        window: namespace({
            get activeTextEditor() {
                return editor.activeTextEditor;
            },
            visibleTextEditors: [],
            tabGroups: { all: [], onDidChangeTabs: () => disposable },
            createOutputChannel: outputChannel,
            showErrorMessage: async (message) => {
                editor.errors.push(message);
                return undefined;
            },
            showWarningMessage: async () => undefined,
            showInformationMessage: async () => undefined,
            withProgress: async (options, task) => task({ report() {} }, { isCancellationRequested: false }),
        }),
        languages: namespace({
            match: (selector, document) =>
                [].concat(selector).some((filter) =>
                    (typeof filter === 'string' ? filter === document.languageId
                        : (filter.language === undefined || filter.language === document.languageId) &&
                          (filter.scheme === undefined || filter.scheme === document.uri.scheme))) ? 10 : 0,
            createDiagnosticCollection: () => ({
                set(uri, diagnostics) {
                    editor.diagnostics.set(uri.toString(), diagnostics);
                    editor.diagnosticsChanged.fire(uri.toString());
                },
                delete(uri) {
                    editor.diagnostics.delete(uri.toString());
                },
                get: (uri) => editor.diagnostics.get(uri.toString()),
                has: (uri) => editor.diagnostics.has(uri.toString()),
                forEach() {},
                clear() {},
                dispose() {},
            }),
            setTextDocumentLanguage: async (document, language) => {
                editor.languageSet.push([document.uri, language]);
                return document;
            },
        }),
    };
    // Every provider the client registers, by what it provides.
    vscode.languages = new Proxy(vscode.languages, {
        get(target, name) {
            if (typeof name === 'string' && name.startsWith('register') && name.endsWith('Provider'))
                return (selector, provider) => {
                    editor.providers[name.slice('register'.length, -'Provider'.length)] = provider;
                    return disposable;
                };
            return target[name];
        },
    });

    // Opens a document as VS Code does when the user opens a file.
    editor.open = (uri, languageId, text) => {
        const document = new TextDocument(uri, languageId, text);
        editor.documents.push(document);
        editor.opened.fire(document);
        return document;
    };

    // The API with a generic stand-in for whatever else the client names.
    const api = new Proxy(vscode, { get: (target, name) => (name in target ? target[name] : generic) });
    return { vscode: api, editor };
}

module.exports = { fakeVscode };
