// Which server the extension starts: the setting, else the PATH, else the
// program packed for the platform, else the WebAssembly server.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const { PLATFORM_SERVERS, platformName, serverFor, serverProgram } = require('../src/server_program');

// A scratch folder with a packed extension and two PATH folders.
function scratch(t) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'rigcheck-choice-'));
    t.after(() => fs.rmSync(root, { recursive: true, force: true }));
    const made = (relative, mode) => {
        const file = path.join(root, relative);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, '');
        fs.chmodSync(file, mode);
        return file;
    };
    const choose = (setting, env, platform, arch = 'x64') =>
        serverProgram({ setting, env, platform, arch, extensionDir: path.join(root, 'extension') });
    return { root, made, choose };
}

test('each platform VS Code names runs the program packed for it, else the WebAssembly server', (t) => {
    // VS Code's platform, node's platform and arch for it (Alpine's are
    // Linux's to node), and what runs there.
    const platforms = [
        ['win32-x64', 'win32', 'x64', 'rigcheck.exe'],
        ['win32-arm64', 'win32', 'arm64', 'wasm'],
        ['linux-x64', 'linux', 'x64', 'rigcheck'],
        ['linux-arm64', 'linux', 'arm64', 'wasm'],
        ['linux-armhf', 'linux', 'arm', 'wasm'],
        ['alpine-x64', 'linux', 'x64', 'rigcheck'],
        ['alpine-arm64', 'linux', 'arm64', 'wasm'],
        ['darwin-x64', 'darwin', 'x64', 'wasm'],
        ['darwin-arm64', 'darwin', 'arm64', 'wasm'],
        ['web', null, null, 'worker'],
    ];
    assert.deepStrictEqual(platforms.map(([name]) => name).sort(), Object.keys(PLATFORM_SERVERS).sort());
    assert.strictEqual(serverFor('freebsd-x64'), 'wasm');

    // As the extension finds them, in a package with both programs and the
    // WebAssembly server.
    const { root, made, choose } = scratch(t);
    const packed = {
        rigcheck: made('extension/server/rigcheck', 0o755),
        'rigcheck.exe': made('extension/server/rigcheck.exe', 0o644),
    };
    const wasm = made('extension/dist/rigcheck-lsp.js', 0o644);
    const nothingOnPath = { PATH: path.join(root, 'nowhere') };
    for (const [name, platform, arch, server] of platforms) {
        assert.strictEqual(serverFor(name), server, name);
        if (platform === null)
            continue;
        if (!name.startsWith('alpine'))
            assert.strictEqual(platformName(platform, arch), name);
        const expected = server === 'wasm' ? { wasm, from: 'packed' } : { program: packed[server], from: 'packed' };
        assert.deepStrictEqual(choose('', nothingOnPath, platform, arch), expected, name);
    }
});

test('a program packed for the platform but missing from the package gives way to the WebAssembly server', (t) => {
    const { made, choose } = scratch(t);
    const wasm = made('extension/dist/rigcheck-lsp.js', 0o644);
    assert.deepStrictEqual(choose('', { PATH: '' }, 'win32', 'x64'), { wasm, from: 'packed' });
});

test('a setting wins over the PATH and the packed servers, and is taken as written', (t) => {
    const { root, made, choose } = scratch(t);
    made('bin/rigcheck', 0o755);
    made('extension/server/rigcheck', 0o755);
    made('extension/dist/rigcheck-lsp.js', 0o644);
    const found = choose(' /opt/no/such/rigcheck ', { PATH: path.join(root, 'bin') }, 'linux');
    assert.deepStrictEqual(found, { program: '/opt/no/such/rigcheck', from: 'setting' });
});

test('the PATH is searched in order for an executable file, before the WebAssembly server too', (t) => {
    const { root, made, choose } = scratch(t);
    made('first/rigcheck', 0o644); // not executable: passed over
    fs.mkdirSync(path.join(root, 'second/rigcheck'), { recursive: true }); // a folder: passed over
    const wanted = made('third/rigcheck', 0o755);
    made('fourth/rigcheck', 0o755);
    made('extension/server/rigcheck', 0o755);
    made('extension/dist/rigcheck-lsp.js', 0o644);
    const PATH = ['first', 'second', '', 'third', 'fourth'].map((f) => (f ? path.join(root, f) : f)).join(':');
    assert.deepStrictEqual(choose('', { PATH }, 'linux'), { program: wanted, from: 'path' });
    assert.deepStrictEqual(choose('', { PATH }, 'darwin', 'arm64'), { program: wanted, from: 'path' });
});

test('on Windows the PATH is split at semicolons and tried with PATHEXT, its name in any case', (t) => {
    const { root, made, choose } = scratch(t);
    made('a/rigcheck', 0o755); // no extension: Windows would not start it
    const wanted = made('b/rigcheck.EXE', 0o644);
    const env = { Path: `${path.join(root, 'a')};${path.join(root, 'b')}`, PathExt: '.COM;.EXE' };
    const found = choose(undefined, env, 'win32');
    assert.deepStrictEqual(found, { program: wanted, from: 'path' });
});

test('a packed program that lost its executable bit has it put back', (t) => {
    const { made, choose } = scratch(t);
    const linux = made('extension/server/rigcheck', 0o644);
    assert.deepStrictEqual(choose('', {}, 'linux'), { program: linux, from: 'packed' });
    assert.notStrictEqual(fs.statSync(linux).mode & 0o111, 0);
});

test('no server anywhere: none, and no program packed for another platform is taken', (t) => {
    const { root, made, choose } = scratch(t);
    made('extension/server/rigcheck.exe', 0o755);
    assert.strictEqual(choose('', { PATH: path.join(root, 'nowhere') }, 'linux'), null);
    assert.strictEqual(choose('', { PATH: path.join(root, 'nowhere') }, 'darwin', 'arm64'), null);
});
