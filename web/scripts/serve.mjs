// A static file server for the built page, on 127.0.0.1 only.
//
//   node scripts/serve.mjs [DIR] [--port N]     (default: ../build-web/page, 8080)
//
// The page needs nothing but its files; this is for a look at it, and for
// the browser tests, which start it on a free port.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { pageDir } from "./build.mjs";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// Serves `root` on 127.0.0.1:`port` (0 for any free port); resolves to the
// server once it listens.
export function serve(root, port = 0) {
  root = resolve(root);
  const server = createServer((request, response) => {
    let file = root;
    let found = false;
    try {
      const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      file = normalize(join(root, path.endsWith("/") ? `${path}index.html` : path));
      found = file.startsWith(root + sep) && statSync(file).isFile();
    } catch {} // a malformed address, or no such file: not found
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405).end();
    } else if (!found) {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
    } else {
      response.writeHead(200, {
        "content-type": TYPES[extname(file)] ?? "application/octet-stream",
        "cache-control": "no-cache",
      });
      if (request.method === "HEAD")
        response.end();
      else
        createReadStream(file).pipe(response);
    }
  });
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const at = args.indexOf("--port");
  const port = at >= 0 ? Number(args.splice(at, 2)[1]) : 8080;
  const root = args[0] ?? pageDir;
  const server = await serve(root, port);
  console.log(`serving ${root} on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
