// Which rigcheck language server serves car definitions: the program the
// rigcheck.path setting names, else the first `rigcheck` on the PATH, else
// the one packed into the extension for this platform, else the server
// compiled to WebAssembly, which runs in VS Code's own node wherever no
// program is packed. Kept apart from the vscode API so that the choice can
// be tested in plain node.
'use strict';

const fs = require('fs');
const path = require('path');

// Each platform VS Code names (its targets for platform-specific
// packages), and the server the extension runs there unless told
// otherwise: the program packed for it, or the WebAssembly server, in node
// ('wasm') or, in VS Code for the Web, in a web worker ('worker'). The
// packed Linux program is linked statically, so it needs no C library and
// runs on Alpine as on any Linux.
const PLATFORM_SERVERS = {
    'win32-x64': 'rigcheck.exe',
    'win32-arm64': 'wasm',
    'linux-x64': 'rigcheck',
    'linux-arm64': 'wasm',
    'linux-armhf': 'wasm',
    'alpine-x64': 'rigcheck',
    'alpine-arm64': 'wasm',
    'darwin-x64': 'wasm',
    'darwin-arm64': 'wasm',
    web: 'worker',
};

// Where the WebAssembly server for node lies in the extension.
const WASM_SERVER = path.join('dist', 'rigcheck-lsp.js');

// VS Code's name for the platform of node's `platform` and `arch`. Alpine
// is not told from another Linux: the same server runs on both.
function platformName(platform, arch) {
    return `${platform}-${arch === 'arm' ? 'armhf' : arch}`;
}

// The server for the platform called `name`: a packed program's file
// name, 'wasm' or 'worker'. A platform VS Code may name later runs the
// WebAssembly server, which runs wherever node does.
function serverFor(name) {
    return PLATFORM_SERVERS[name] ?? 'wasm';
}

// Whether `file` is a program that can be started: an executable regular
// file on POSIX, any regular file on Windows (which goes by the extension).
function isProgram(file, platform) {
    try {
        if (!fs.statSync(file).isFile())
            return false;
        if (platform !== 'win32')
            fs.accessSync(file, fs.constants.X_OK);
        return true;
    } catch {
        return false;
    }
}

// The first `name` on the PATH of `env`, or null. On Windows the PATH's
// folders are separated by ';' and a program is found with any of the
// PATHEXT extensions; its variables may be spelt in any case there.
function findOnPath(name, env, platform) {
    const get = (variable) => {
        const found = Object.keys(env).find((key) => (platform === 'win32' ? key.toUpperCase() : key) === variable);
        return found === undefined ? '' : env[found];
    };
    const folders = get('PATH').split(platform === 'win32' ? ';' : ':').filter((folder) => folder !== '');
    const extensions = platform === 'win32' ? (get('PATHEXT') || '.EXE').split(';').filter((e) => e !== '') : [''];
    for (const folder of folders)
        for (const extension of extensions) {
            const candidate = path.join(folder, name + extension);
            if (isProgram(candidate, platform))
                return candidate;
        }
    return null;
}

// The program packed into the extension for `platform`, or null when the
// platform has none or the package lacks it.
function packedProgram(extensionDir, platform, arch) {
    const server = serverFor(platformName(platform, arch));
    if (server === 'wasm' || server === 'worker')
        return null;
    const packed = path.join(extensionDir, 'server', server);
    if (platform !== 'win32' && fs.existsSync(packed) && !isProgram(packed, platform)) {
        // An unpacker that dropped the executable bit: put it back, as the
        // extension's folder is its own.
        try {
            fs.chmodSync(packed, 0o755);
        } catch {
            // Passed over below.
        }
    }
    return isProgram(packed, platform) ? packed : null;
}

// What to start, with `from` one of 'setting', 'path', 'packed':
// { program, from } for a program, { wasm, from: 'packed' } for the
// WebAssembly server's script, to be run by node; or null when no server
// is to be had. A setting is taken as it is, so that a wrong one is
// reported by the client rather than silently passed over.
function serverProgram({ setting, env, platform, arch, extensionDir }) {
    if (setting && setting.trim() !== '')
        return { program: setting.trim(), from: 'setting' };
    const onPath = findOnPath('rigcheck', env, platform);
    if (onPath !== null)
        return { program: onPath, from: 'path' };
    const packed = packedProgram(extensionDir, platform, arch);
    if (packed !== null)
        return { program: packed, from: 'packed' };
    const wasm = path.join(extensionDir, WASM_SERVER);
    if (fs.existsSync(wasm))
        return { wasm, from: 'packed' };
    return null;
}

module.exports = { PLATFORM_SERVERS, platformName, serverFor, serverProgram };
