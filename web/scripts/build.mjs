// Builds the page: the binding with emscripten through the project's CMake
// files, then one bundle of the page's script and style with esbuild, put
// inside the page itself.
//
//   node scripts/build.mjs [--out DIR]
//
// The CMake tree is ../build-web (WORKSHOP_BUILD_DIR to change it); a tree
// that is already configured, with the library's tests for instance, is
// used as it is. The page goes to DIR, by default the tree's page/ folder,
// as one file, workshop.html: the Windows zip and the Debian package carry
// that file as it is.
//
// One file, not a page with its script and style beside it, because it is
// opened from the disk: a browser gives a page opened from the disk no
// access to other files (modules, fetch), so nothing that the page might
// need later can break there; a user can copy, move or mail it alone and it
// still works; and the licences of the code inside it travel in it.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const repo = resolve(web, "..");
export const buildDir = resolve(process.env.WORKSHOP_BUILD_DIR ?? join(repo, "build-web"));
export const pageDir = join(buildDir, "page");
export const pageName = "workshop.html";

function run(command, args) {
  console.log(`$ ${command} ${args.join(" ")}`);
  try {
    execFileSync(command, args, { stdio: "inherit" });
  } catch (error) {
    if (error.code === "ENOENT")
      console.error(`${command} is not installed (on Debian: apt-get install cmake emscripten)`);
    process.exit(1);
  }
}

function buildBinding() {
  if (!existsSync(join(buildDir, "CMakeCache.txt")))
    run("emcmake", ["cmake", "-S", repo, "-B", buildDir, "-DBUILD_TESTING=OFF"]);
  run("cmake", ["--build", buildDir, "--target", "workshop", "-j2"]);
}

// The licences of the packages inside the bundle, which travel with it.
function thirdPartyLicences(metafile) {
  const packages = new Set();
  for (const input of Object.keys(metafile.inputs)) {
    const match = input.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//);
    if (match)
      packages.add(match[1]);
  }
  let text = "Third-party code in the script of this page, with its licences.\n";
  for (const name of [...packages].sort()) {
    const folder = join(web, "node_modules", name);
    const { version } = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
    const licence = readdirSync(folder).find((file) => /^licen[cs]e/i.test(file));
    text += `\n==== ${name} ${version} ====\n\n`;
    text += licence ? readFileSync(join(folder, licence), "utf8") : "(no licence file in the package)\n";
  }
  // The emscripten runtime and the C and C++ libraries compiled into
  // the WebAssembly inside the script: their notices as the system's
  // emscripten carries them.
  const emscripten = "/usr/share/doc/emscripten/copyright";
  text += "\n==== emscripten: its runtime, and the C and C++ libraries in the WebAssembly ====\n\n";
  text += existsSync(emscripten)
    ? readFileSync(emscripten, "utf8")
    : "(see the LICENSE files of the emscripten that built the page)\n";
  return text;
}

// Puts `text` in place of `marker` in `page`; a template that lost the
// marker fails the build rather than make a page without its script.
function replaceMarker(page, marker, text) {
  if (!page.includes(marker))
    throw new Error(`web/src/index.html has no ${marker}`);
  return page.replace(marker, () => text);
}

// The page as one file: the template with the style and the script inside,
// and the licences in a comment at its end. Each must stay inside its
// element: text that would end it early fails the build.
function onePage(template, css, js, licences) {
  for (const [text, end] of [[css, "</style"], [js, "</script"], [licences, "-->"]]) {
    if (text.toLowerCase().includes(end))
      throw new Error(`the page's ${end === "-->" ? "licences" : end.slice(2)} holds ${end}`);
  }
  let page = replaceMarker(template, '<link rel="stylesheet" href="workshop.css">', `<style>\n${css}</style>`);
  // At the end of the body, where a deferred script would run.
  page = replaceMarker(page, '<script src="workshop.js" defer></script>\n', "");
  page = replaceMarker(page, "</body>", `<script>\n${js}</script>\n</body>`);
  return `${page}<!--\n${licences}-->\n`;
}

export async function buildPage(out = pageDir) {
  buildBinding();
  mkdirSync(out, { recursive: true });
  const result = await esbuild.build({
    entryPoints: [join(web, "src", "main.js")],
    outdir: out,
    entryNames: "workshop",
    write: false,
    bundle: true,
    // A classic script, not a module: browsers refuse module scripts in a
    // page opened from the disk.
    format: "iife",
    target: "es2020",
    minify: true,
    metafile: true,
    // The WebAssembly goes into the script as base64; engine.js compiles it.
    loader: { ".txt": "text", ".wasm": "binary" },
    alias: {
      "workshop-module": join(buildDir, "web", "workshop.js"),
      "workshop-wasm": join(buildDir, "web", "workshop.wasm"),
    },
    logLevel: "warning",
  });
  const output = (extension) => result.outputFiles.find((file) => file.path.endsWith(extension)).text;
  const template = readFileSync(join(web, "src", "index.html"), "utf8");
  const page = join(out, pageName);
  writeFileSync(page, onePage(template, output(".css"), output(".js"), thirdPartyLicences(result.metafile)));
  console.log(`page built: ${relative(process.cwd(), page)}`);
  return page;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf("--out");
  await buildPage(at > 0 ? resolve(process.argv[at + 1]) : pageDir);
}
