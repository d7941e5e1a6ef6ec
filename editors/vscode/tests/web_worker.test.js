// The extension in VS Code for the Web, in a real browser: Debian's
// chromium, headless, driven by playwright-core. The page loads the packed
// web extension (dist/web_extension.js) with a stand-in for VS Code's API
// (tests/web_driver.js), and the extension's language client starts the
// packed worker (dist/server_worker.js), whose WebAssembly server must
// serve a definition as rigcheck --lsp does. The files come from a server
// on this machine, as a worker cannot start from a page opened from the
// disk; every request beyond them, and every error the page logs, fails
// the test.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { after, before, test } = require('node:test');
const esbuild = require('esbuild');
const { chromium } = require('playwright-core');

const { checkServed } = require('./check_served');

const here = path.join(__dirname, '..');
const example = fs.readFileSync(path.join(here, '..', '..', 'examples', 'coupe.txt'), 'utf8');

let server;
let origin;
let browser;

before(async () => {
    const driver = esbuild.buildSync({
        entryPoints: [path.join(__dirname, 'web_driver.js')], bundle: true, write: false,
        platform: 'browser', format: 'iife', logLevel: 'warning',
    }).outputFiles[0].text;
    const files = {
        '/': ['text/html', '<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>web extension</title>' +
            '<script src="/driver.js"></script>'],
        '/driver.js': ['text/javascript', driver],
        '/dist/web_extension.js': ['text/javascript', fs.readFileSync(path.join(here, 'dist', 'web_extension.js'))],
        '/dist/server_worker.js': ['text/javascript', fs.readFileSync(path.join(here, 'dist', 'server_worker.js'))],
    };
    server = http.createServer((request, response) => {
        const file = files[request.url];
        response.writeHead(file ? 200 : 404, { 'Content-Type': file ? file[0] : 'text/plain' });
        response.end(file ? file[1] : 'not here');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await chromium.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        // Chromium's sandbox cannot start as root (CI runs as root).
        args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
    });
});

after(async () => {
    await browser?.close();
    server?.close();
});

test('in a browser, the web extension starts the WebAssembly server in its worker, which serves a definition', async () => {
    const page = await browser.newPage();
    const problems = [];
    page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('request', (request) => {
        if (!request.url().startsWith(origin))
            problems.push(`a request for ${request.url()}`);
    });
    await page.goto(`${origin}/`);
    const { served, uri, errors } = await page.evaluate((text) => window.serveInBrowser(text), example);
    checkServed(served, uri);
    assert.deepStrictEqual(errors, []);
    assert.deepStrictEqual(problems, []);
    await page.close();
});
