#!/usr/bin/env bash
# Packs the VS Code extension, with the rigcheck programs it starts when
# none is set or on the PATH and the language server compiled to
# WebAssembly that it runs on the other platforms and on the web, and
# checks what the package holds:
#
#   editors/vscode/pack.sh LINUX-BUILD [WINDOWS-BUILD] [OUT-DIR]
#
# LINUX-BUILD holds rigcheck/rigcheck (linked statically, as the project
# builds it, so that it runs on any Linux); WINDOWS-BUILD, when given,
# rigcheck/rigcheck.exe. The WebAssembly servers come from the extension's
# build (npm run build, with emscripten: see scripts/build.mjs). Writes
# OUT-DIR/carmod-tools-VERSION.vsix (OUT-DIR is build-vscode unless given),
# from a copy of what the package holds in OUT-DIR/extension. Needs
# `npm ci` in editors/vscode first.
set -euo pipefail
if [[ $# -lt 1 || $# -gt 3 ]]; then
    echo "Usage: $0 LINUX-BUILD [WINDOWS-BUILD] [OUT-DIR]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
linux_program=$(realpath "$1")/rigcheck/rigcheck
windows_program=
if [[ -n ${2:-} ]]; then
    windows_program=$(realpath "$2")/rigcheck/rigcheck.exe
fi
out=$(realpath -m "${3:-build-vscode}")

fail() {
    echo "pack.sh: $*" >&2
    exit 1
}

# One version for the programs and the extension that carries them.
version=$(node -p "require('$here/package.json').version")
project_version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ $version == "$project_version" ]] ||
    fail "editors/vscode/package.json has version $version, CMakeLists.txt $project_version: make them one"
for program in "$linux_program" ${windows_program:+"$windows_program"}; do
    [[ -f $program ]] || fail "no $program: build rigcheck there first"
done

(cd "$here" && npm run --silent build)

stage=$out/extension
rm -rf "$stage"
mkdir -p "$stage/dist" "$stage/syntaxes" "$stage/server"
cp "$here/package.json" "$here/README.md" "$here/language-configuration.json" "$stage/"
cp "$root/LICENSE" "$stage/LICENSE"
built=(extension.js web_extension.js server_worker.js rigcheck-lsp.js)
for file in "${built[@]}"; do
    cp "$here/dist/$file" "$stage/dist/"
done
cp "$here/syntaxes/car-definition.tmLanguage.json" "$stage/syntaxes/"
install -m 755 "$linux_program" "$stage/server/rigcheck"
# Every server carries the JSON library's code, whose licence goes with it.
cp "$root/third_party/nlohmann_json/LICENSE.MIT" "$stage/server/LICENSE-nlohmann-json.txt"
if [[ -n $windows_program ]]; then
    install -m 644 "$windows_program" "$stage/server/rigcheck.exe"
fi

# vsce is run where no network can be reached, so that packing is known to
# need none: anything it tried to fetch would fail here, and the package
# with it.
offline=()
if unshare -n true 2>/dev/null; then
    offline=(unshare -n)
elif unshare -rn true 2>/dev/null; then
    offline=(unshare -rn)
else
    fail "cannot make a network namespace (unshare -n) to pack without the network; run as root"
fi
vsix=$out/carmod-tools-$version.vsix
rm -f "$vsix"
(cd "$stage" && "${offline[@]}" node "$here/node_modules/@vscode/vsce/vsce" package --no-dependencies \
    --allow-missing-repository --out "$vsix")

# Each file the package holds besides vsce's own two, with the file it
# must be byte for byte: as built or written.
same_as=(
    "extension/LICENSE.txt:$root/LICENSE"
    "extension/language-configuration.json:$here/language-configuration.json"
    "extension/package.json:$here/package.json"
    "extension/readme.md:$here/README.md"
    "extension/server/rigcheck:$linux_program"
    "extension/server/LICENSE-nlohmann-json.txt:$root/third_party/nlohmann_json/LICENSE.MIT"
    "extension/syntaxes/car-definition.tmLanguage.json:$here/syntaxes/car-definition.tmLanguage.json"
)
for file in "${built[@]}"; do
    same_as+=("extension/dist/$file:$here/dist/$file")
done
if [[ -n $windows_program ]]; then
    same_as+=("extension/server/rigcheck.exe:$windows_program")
fi
# What the package holds: exactly these files, and so no node_modules, no
# sources, no tests; each as built, and the Linux program executable and
# working once unpacked.
expected=('[Content_Types].xml' extension.vsixmanifest "${same_as[@]%%:*}")
held=$(cmake -E tar tf "$vsix" | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ $held != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$held") >&2 || true
    fail "$vsix does not hold what it should (< wanted, > held)"
fi
listing=$(cmake -E tar tvf "$vsix")
grep -q '^-rwxr-xr-x .* extension/server/rigcheck$' <<<"$listing" ||
    fail "extension/server/rigcheck is not executable in $vsix"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$vsix")
for pair in "${same_as[@]}"; do
    cmp "$unpacked/${pair%%:*}" "${pair#*:}" || fail "${pair%%:*} in $vsix is not ${pair#*:}"
done
"$unpacked/extension/server/rigcheck" "$root/examples/coupe.txt" ||
    fail "the packed Linux rigcheck does not check the example car"
# The packed WebAssembly server, run by node as the extension runs it where
# no program is packed: a session that opens a definition with a misspelt
# key gets the error published, and the server ends with status 0.
message() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
answer=$({
    message '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
    message '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///car.txt","languageId":"car-definition","version":1,"text":"redlin 7400\n"}}}'
    message '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    message '{"jsonrpc":"2.0","method":"exit"}'
} | node "$unpacked/extension/dist/rigcheck-lsp.js" --lsp) ||
    fail "the packed WebAssembly server ended with a failure under node"
grep -q "did you mean 'redline'" <<<"$answer" ||
    fail "the packed WebAssembly server did not publish the misspelt key's error"
echo "$vsix: $(wc -c <"$vsix") bytes, checked"
