// Builds the page: the binding with emscripten through the project's CMake
// files, then one bundle of the page's script with esbuild.
//
//   node scripts/build.mjs [--out DIR]
//
// The CMake tree is ../build-web (WORKSHOP_BUILD_DIR to change it); a tree
// that is already configured, with the library's tests for instance, is
// used as it is. The page goes to DIR, by default the tree's page/ folder.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const repo = resolve(web, "..");
export const buildDir = resolve(process.env.WORKSHOP_BUILD_DIR ?? join(repo, "build-web"));
export const pageDir = join(buildDir, "page");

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
  let text = "Third-party code in workshop.js, with its licences.\n";
  for (const name of [...packages].sort()) {
    const folder = join(web, "node_modules", name);
    const { version } = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
    const licence = readdirSync(folder).find((file) => /^licen[cs]e/i.test(file));
    text += `\n==== ${name} ${version} ====\n\n`;
    text += licence ? readFileSync(join(folder, licence), "utf8") : "(no licence file in the package)\n";
  }
  // The emscripten runtime and the C and C++ libraries compiled into
  // the WebAssembly inside workshop.js: their notices as the system's
  // emscripten carries them.
  const emscripten = "/usr/share/doc/emscripten/copyright";
  text += "\n==== emscripten: its runtime, and the C and C++ libraries in the WebAssembly ====\n\n";
  text += existsSync(emscripten)
    ? readFileSync(emscripten, "utf8")
    : "(see the LICENSE files of the emscripten that built the page)\n";
  return text;
}

export async function buildPage(out = pageDir) {
  buildBinding();
  mkdirSync(out, { recursive: true });
  const result = await esbuild.build({
    entryPoints: [join(web, "src", "main.js")],
    outfile: join(out, "workshop.js"),
    bundle: true,
    // A classic script, not a module: the page then also works opened
    // straight from the disk, where browsers refuse module scripts.
    format: "iife",
    target: "es2020",
    minify: true,
    metafile: true,
    loader: { ".txt": "text" },
    alias: { "workshop-module": join(buildDir, "web", "workshop.js") },
    logLevel: "warning",
  });
  copyFileSync(join(web, "src", "index.html"), join(out, "index.html"));
  writeFileSync(join(out, "third-party-licences.txt"), thirdPartyLicences(result.metafile));
  console.log(`page built in ${relative(process.cwd(), out) || "."}`);
  return out;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf("--out");
  await buildPage(at > 0 ? resolve(process.argv[at + 1]) : pageDir);
}
