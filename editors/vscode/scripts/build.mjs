// Builds what the extension runs, into dist/:
//
// - extension.js, the extension in VS Code (node), and web_extension.js,
//   the extension in VS Code for the Web, each one bundle with the
//   language client, as VS Code loads them;
// - server_worker.js, the language server's web worker for VS Code for
//   the Web, with its WebAssembly inside;
// - rigcheck-lsp.js, the language server for node, as emscripten made it
//   (its WebAssembly inside too).
//
//   node scripts/build.mjs
//
// The two servers are built with emscripten through the project's CMake
// files, in the tree ../../build-web (WASM_BUILD_DIR to change it), which
// the workshop page's build uses too; a tree that is already configured is
// used as it is.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const here = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const repo = resolve(here, "..", "..");
export const buildDir = resolve(process.env.WASM_BUILD_DIR ?? join(repo, "build-web"));
const dist = join(here, "dist");

function run(command, args) {
  try {
    execFileSync(command, args, { stdio: ["ignore", "ignore", "inherit"] });
  } catch (error) {
    if (error.code === "ENOENT")
      console.error(`${command} is not installed (on Debian: apt-get install cmake emscripten)`);
    process.exit(1);
  }
}

function buildServers() {
  if (!existsSync(join(buildDir, "CMakeCache.txt")))
    run("emcmake", ["cmake", "-S", repo, "-B", buildDir, "-DBUILD_TESTING=OFF"]);
  run("cmake", ["--build", buildDir, "--target", "rigcheck_lsp_node", "rigcheck_lsp_worker", "-j2"]);
}

const common = { bundle: true, logLevel: "warning", target: "es2020" };

buildServers();
mkdirSync(dist, { recursive: true });
await Promise.all([
  esbuild.build({
    ...common, entryPoints: [join(here, "src", "extension.js")], outfile: join(dist, "extension.js"),
    platform: "node", format: "cjs", target: "node18", external: ["vscode"],
  }),
  esbuild.build({
    ...common, entryPoints: [join(here, "src", "web_extension.js")], outfile: join(dist, "web_extension.js"),
    platform: "browser", format: "cjs", external: ["vscode"],
  }),
  esbuild.build({
    ...common, entryPoints: [join(here, "src", "server_worker.js")], outfile: join(dist, "server_worker.js"),
    platform: "browser", format: "iife",
    loader: { ".wasm": "binary" },
    alias: {
      "rigcheck-lsp-worker": join(buildDir, "lsp-wasm", "rigcheck-lsp-worker.js"),
      "rigcheck-lsp-worker-wasm": join(buildDir, "lsp-wasm", "rigcheck-lsp-worker.wasm"),
    },
  }),
]);
copyFileSync(join(buildDir, "lsp-wasm", "rigcheck-lsp.js"), join(dist, "rigcheck-lsp.js"));
