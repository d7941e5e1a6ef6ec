# Shared by the tests that run an editor on a setup copied from
# docs/editors.md (neovim_test.sh, emacs_test.sh); sourced, with DOC set
# to the page and WORK to an empty scratch folder.
#
# The setups name the server `rigcheck --lsp` and take the .txt files in a
# folder named cars for definitions, so the scratch folder gets a bin/
# folder with rigcheck in it, to put first on the PATH, and a mod/cars/
# folder with two definitions: car.txt, the example with its redline key
# misspelt, and other.txt, the example as it is.

# The first fenced block of LANGUAGE under the heading line HEADING, before
# the next heading; status 1, with a message, where there is none.
snippet() {
    awk -v heading="$1" -v fence="\`\`\`$2" '
        $0 == heading { under = 1; next }
        under && /^#/ { exit }
        under && !inside && $0 == fence { inside = 1; next }
        inside && $0 == "```" { found = 1; exit }
        inside { print }
        END { exit found ? 0 : 1 }' "$DOC" && return 0
    echo "$DOC has no \`\`\`$2 block under the heading '$1'" >&2
    return 1
}

# make_mod RIGCHECK EXAMPLE
make_mod() {
    mkdir -p "$WORK/bin" "$WORK/mod/cars"
    ln -s "$1" "$WORK/bin/rigcheck"
    sed 's/^redline /redlin /' "$2" >"$WORK/mod/cars/car.txt"
    cp "$2" "$WORK/mod/cars/other.txt"
    if cmp -s "$2" "$WORK/mod/cars/car.txt"; then
        echo "$2 sets no redline to misspell" >&2
        return 1
    fi
}
